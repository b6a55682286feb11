#pragma once
// Why a serial port did not open on a POSIX system, as every such system can tell it.
// explain_open_error.cpp gives these reasons as the platform's; a system that knows more
// names its own file instead and refines them (linux/open_failure.cpp).

#include "platform/serial_port.h"

#include <string>

namespace SerialLink::posix {

// The one-line reason for an open of `path` that failed with `error` (an errno value, or
// platform::OwnTerminalError): the path, the cause and the remedy.
std::string openFailureReason(const std::string& path, int error,
                              const platform::ReasonWords& words);

} // namespace SerialLink::posix
