#pragma once
// Shared by the platform backends of the serial link; not for its callers.

#include <cstdint>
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

// A port's time-outs: a read waits up to readConstantMs + readMultiplierMs per byte and
// readIntervalMs between bytes, a write up to writeConstantMs + writeMultiplierMs per byte.
struct Timeouts {
    std::int32_t readIntervalMs;
    std::int32_t readMultiplierMs;
    std::int32_t readConstantMs;
    std::int32_t writeMultiplierMs;
    std::int32_t writeConstantMs;
};
// The time-outs SetPortTimeouts(constantMs) gives a port.
constexpr Timeouts TimeoutsFor(std::int32_t constantMs) {
    return {1, 1, constantMs, 10, constantMs};
}

// The backends record here why OpenPort failed, and clear it when an open succeeds.
void SetOpenFailureReason(std::string reason);

// The cause of a failed open: `windowWords`, or the system's `systemWords` when the
// command line's wording is on.
std::string Cause(const std::string& windowWords, const std::string& systemWords);
// How the user tries again after closing what holds the port.
std::string TryAgain();

// The serial ports present now, as the end of a reason: "serial ports present now: ACM0:".
std::string PresentPorts();
// The reason for a port text whose device name (as SplitPortSpec gives it) names no device.
std::string UnnamedPortReason(const std::string& deviceName);

} // namespace SerialLink::detail
