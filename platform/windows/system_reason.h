#pragma once
// What Windows adds to platform/system_reason.h: the reason for a Windows error code.

#include <string>

namespace veltrix {

// "Windows error 5: Access is denied": the code, then the system's text in English where
// Windows has its English texts, else in the language Windows picks. The code always
// stands first, so a reason in another language can still be looked up.
std::string windowsReason(unsigned long error);

} // namespace veltrix
