#pragma once
// The serial ports present on the machine, read from what the system publishes about its
// devices (platform/port_list.h): no port is opened to find them (an open raises the modem
// lines of a board).

#include <string>
#include <vector>

namespace veltrix {

// System names ("ttyUSB0", "ttyS0", "COM3"), in natural order ("ttyS2" before "ttyS10").
std::vector<std::string> PresentSerialPorts();

// The port texts that open the present ports ("USB0:", "COM1:"), in the same order.
std::vector<std::string> PresentPortTexts();

// The same as the end of a reason: "serial ports present now: ACM0:, USB0:", or that none
// is present.
std::string PresentPortsReason();

} // namespace veltrix
