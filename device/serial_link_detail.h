#pragma once
// Shared by SerialPort (serial_link.cpp) and the platform files; not for its callers.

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

// The primitives each platform file defines; SerialPort composes them. A handle is the
// platform's own (a file descriptor, a HANDLE) held in an integer.
namespace SerialLink::platform {

constexpr std::intptr_t NoHandle = -1;

// The port-name rule: the device that a port text's device name opens, looked up in
// `folder` where the platform has device files; empty when the name names none.
std::string devicePath(const std::string& deviceName, const std::string& folder);
// Opens the device for reading and writing without waiting for a carrier; NoHandle and
// the system's error in `error` when it cannot, or when it is no serial device.
std::intptr_t openDevice(const std::string& path, unsigned long& error);
// Keeps every other opener out; 0, or the system's error.
unsigned long lockDevice(std::intptr_t handle);
void closeDevice(std::intptr_t handle);
// Applies the settings text with the fixed line configuration (bytes unchanged, no flow
// control, the modem lines left to setModemLine); empty when taken, else why not.
std::string configureLine(std::intptr_t handle, const std::string& settings);
// The one-line reason for an open of `path` that failed with the system's `error`.
std::string explainOpenError(const std::string& path, unsigned long error, Wording wording);

bool setModemLine(std::intptr_t handle, bool dtr, bool on);
bool applyTimeouts(std::intptr_t handle, const detail::Timeouts& timeouts);
std::int32_t readByte(std::intptr_t handle, const detail::Timeouts& timeouts);
std::int32_t readAvailable(std::intptr_t handle, char* buffer, std::int32_t size,
                           std::int32_t waitMs);
// False when not every byte was written: `error` is then the system's error, or 0 when
// the time-out passed (the board did not take the bytes).
bool write(std::intptr_t handle, const char* bytes, std::size_t length,
           const detail::Timeouts& timeouts, unsigned long& error);
// The one-line reason for a write to `path` that failed with the system's `error` (not 0).
std::string explainWriteError(const std::string& path, unsigned long error);
void purge(std::intptr_t handle); // transmit buffer, then receive buffer
std::int32_t bytesWaiting(std::intptr_t handle);

// The clock's counter and its true milliseconds per tick; the factor a port's clock uses
// before StartTimeBase, and whether sleeping is right then (the factor may be a guess).
std::int64_t counter();
double msPerTick();
extern const double InitialMsPerTick;
extern const bool SleepsBeforeTimeBase;
// DelayMs sleeps until this many milliseconds before its end, then spins; set from how
// late the platform's sleeps wake up.
extern const double SpinMarginMs;
// Sleeps about `ms` milliseconds (less, or not at all, is allowed).
void sleepMs(double ms);

} // namespace SerialLink::platform
