#pragma once
// How port texts relate to the devices of the machine. Pure text rules, no system calls.
//
// On POSIX systems the device name of a port text (without its DevicePrefix, serial_link.h)
// names a terminal device in the device folder:
//   COMn (n = 1, 2, ..., no leading zero; "COM" in any case)  -> ttyS(n-1)
//   a name that begins with "tty"                              -> the name itself
//   any other name of letters and digits, e.g. USB0 or ACM0    -> "tty" and the name
// Other names beginning with "COM" (COM0, COM01, COMX) and names with characters other
// than letters and digits name no device.

#include <string>

namespace veltrix {

// The path of the device that `deviceName` (as SplitPortSpec gives it) names in `folder`;
// empty when the name names none.
std::string DevicePath(const std::string& deviceName, const std::string& folder);

// The port text under which the port selector offers a port found on the machine, given
// its system name ("ttyUSB0", "ttyS2", "COM7"): "USB0:", "COM3:", "COM7:". Empty when the
// port cannot be named by a port text (the name must be 4 to 6 characters and map back).
std::string PortTextForSystemPort(const std::string& systemName);

} // namespace veltrix
