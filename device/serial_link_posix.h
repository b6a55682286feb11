#pragma once
// What the POSIX backend of the serial link adds to serial_link.h.

#include <string>

namespace SerialLink {

// The folder in which device names are looked up; "/dev" unless set. Tests point it at a
// folder of links to pseudo-terminals.
void SetDeviceFolder(const std::string& folder);
const std::string& DeviceFolder();

} // namespace SerialLink
