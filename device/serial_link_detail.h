#pragma once
// Shared by the platform backends of the serial link; not for its callers.

#include <string>

namespace SerialLink::detail {

// Tells the test seam about a DTR or RTS request; every backend calls it first in
// SetDtr and SetRts.
void NotifyModemLine(const char* line, bool on);

// The backends record here why OpenPort failed, and clear it when an open succeeds.
void SetOpenFailureReason(std::string reason);

} // namespace SerialLink::detail
