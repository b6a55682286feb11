#pragma once
// Shared by SerialPort (serial_link.cpp) and the platforms' serial primitives
// (platform/serial_port.h); not for its callers.

#include "serial_link.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace SerialLink::detail {

// A port's time-outs: a read waits up to readConstantMs + readMultiplierMs per byte and
// readIntervalMs between bytes, a write up to writeConstantMs + writeMultiplierMs per byte.
struct Timeouts {
    std::int32_t readIntervalMs;
    std::int32_t readMultiplierMs;
    std::int32_t readConstantMs;
    std::int32_t writeMultiplierMs;
    std::int32_t writeConstantMs;
};
// The time-outs of a port whose read constant is `constantMs` and whose write constant
// follows from its line speed (WriteTimeoutMs).
constexpr Timeouts TimeoutsFor(std::int32_t constantMs, std::int32_t writeConstantMs) {
    return {1, 1, constantMs, WriteTimeoutPerByteMs, writeConstantMs};
}

// The cause of a failed open: `windowWords`, or the system's `systemWords` when the
// command line's wording is on.
std::string Cause(Wording wording, const std::string& windowWords, const std::string& systemWords);
// How the user tries again after closing what holds the port.
std::string TryAgain(Wording wording);

// The serial ports present now, as the end of a reason: "serial ports present now: ACM0:".
std::string PresentPorts();
// The reason for a port text whose device name (as SplitPortSpec gives it) names no device.
std::string UnnamedPortReason(const std::string& deviceName);

} // namespace SerialLink::detail
