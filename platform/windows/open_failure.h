#pragma once
// What Windows adds to the serial port (device/serial_link.h): why an open failed.

#include "device/serial_link.h"

#include <string>

namespace SerialLink {

// The one-line reason for an open of `device` that failed with the system error `error`
// (GetLastError): the device, the cause and the remedy.
std::string ExplainOpenError(const std::string& device, unsigned long error,
                             Wording wording = Wording::Window);

} // namespace SerialLink
