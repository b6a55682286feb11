#pragma once
// What the Windows backend of the serial link adds to serial_link.h.

#include <string>

namespace SerialLink {

// The one-line reason for an open of `device` that failed with the system error `error`
// (GetLastError): the device, the cause and the remedy.
std::string ExplainOpenError(const std::string& device, unsigned long error);

} // namespace SerialLink
