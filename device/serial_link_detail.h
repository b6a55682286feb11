#pragma once
// Shared by the platform backends of the serial link; not for its callers.

#include <string>

namespace SerialLink::detail {

// Tells the test seam about a DTR or RTS request; every backend calls it first in
// SetDtr and SetRts.
void NotifyModemLine(const char* line, bool on);

// DelayMs sleeps until this many milliseconds before its end, then spins. Each backend
// sets it from how late its sleeps wake up.
extern const double SpinMarginMs;
// Sleeps about `ms` milliseconds of ElapsedMs (less, or not at all, is allowed).
void SleepMs(double ms);

// The backends record here why OpenPort failed, and clear it when an open succeeds.
void SetOpenFailureReason(std::string reason);

// The serial ports present now, as the end of a reason: "serial ports present now: ACM0:".
std::string PresentPorts();
// The reason for a port text whose device name (as SplitPortSpec gives it) names no device.
std::string UnnamedPortReason(const std::string& deviceName);

} // namespace SerialLink::detail
