#pragma once
// The system's reason for an error, as the program's messages quote it: in English whatever
// the user's language, since the program's own words around it are English.

#include <string>

namespace veltrix {

// The reason for the C library's error number `error` (an errno value).
std::string systemReason(int error);

} // namespace veltrix
