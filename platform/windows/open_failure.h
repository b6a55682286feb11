#pragma once
// What Windows adds to the serial port (platform/serial_port.h): why an open failed.

#include "platform/serial_port.h"

#include <string>

namespace SerialLink {

// The one-line reason for an open of `device` that failed with the system error `error`
// (GetLastError): the device, the cause and the remedy.
std::string ExplainOpenError(const std::string& device, unsigned long error,
                             const platform::ReasonWords& words = {});

} // namespace SerialLink
