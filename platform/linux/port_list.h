#pragma once
// What Linux adds to platform/port_list.h: the test seam of the folder it reads.

#include <string>

namespace veltrix {

// The folder of the terminals, "/sys/class/tty" unless a test points it at a fake tree.
void SetSysClassTtyFolder(const std::string& folder);

} // namespace veltrix
