#pragma once
// Shared by the platform backends of the serial link; not for its callers.

namespace SerialLink::detail {

// Tells the test seam about a DTR or RTS request; every backend calls it first in
// SetDtr and SetRts.
void NotifyModemLine(const char* line, bool on);

} // namespace SerialLink::detail
