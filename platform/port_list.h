#pragma once
// The serial ports the system publishes, one file set per platform; device/serial_ports.cpp
// sorts them and makes them port texts (PresentSerialPorts, PresentPortTexts). No port is
// opened to find them: an open raises the modem lines of a board.

#include <string>
#include <vector>

namespace veltrix::platform {

// The system names of the ports present now ("ttyUSB0", "COM3", "WEB1"), in any order.
std::vector<std::string> systemPorts();

// The port text that opens the port of system name `name` ("USB0:"); empty when no port
// text opens it.
std::string portText(const std::string& name);

} // namespace veltrix::platform
