#pragma once
// The serial ports present on the machine, read from what the system publishes about its
// devices: no port is opened to find them (an open raises the modem lines of a board).
//   Linux: /sys/class/tty, the terminals with a device and a driver behind them; the
//          ttyS placeholders that the kernel keeps without hardware (type 0) are left out.
//   Windows: the registry's list of serial devices (HARDWARE\DEVICEMAP\SERIALCOMM).

#include <string>
#include <vector>

namespace veltrix {

// System names ("ttyUSB0", "ttyS0", "COM3"), in natural order ("ttyS2" before "ttyS10").
std::vector<std::string> PresentSerialPorts();

// The port texts that open the present ports ("USB0:", "COM1:"), in the same order.
std::vector<std::string> PresentPortTexts();

// The folder read on Linux; "/sys/class/tty" unless a test points it at a fake tree.
void SetSysClassTtyFolder(const std::string& folder);

} // namespace veltrix
