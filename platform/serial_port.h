#pragma once
// The serial port's primitives, one file set per platform (platform/<name>/); SerialPort
// (device/serial_link.cpp) composes them into the open sequence, the clock and the delay.
// Not for SerialPort's callers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A handle is the platform's own (a file descriptor, a HANDLE) held in an integer.
namespace SerialLink::platform {

constexpr std::intptr_t NoHandle = -1;

// A port's time-outs: a read waits up to readConstantMs + readMultiplierMs per byte and
// readIntervalMs between bytes, a write up to writeConstantMs + writeMultiplierMs per byte.
struct Timeouts {
    std::int32_t readIntervalMs;
    std::int32_t readMultiplierMs;
    std::int32_t readConstantMs;
    std::int32_t writeMultiplierMs;
    std::int32_t writeConstantMs;
};

// How the reason for a failed open is worded: for the window, or for a command line (the
// cause in the system's own words, remedies that name no window control).
enum class Wording { Window, CommandLine };

// What the reason for a failed open is told with besides the system's error.
struct ReasonWords {
    Wording wording = Wording::Window;
    // The serial ports present now, as the end of a reason ("serial ports present now:
    // ACM0:"); the core lists them, and only a reason that ends so asks.
    std::function<std::string()> presentPorts;

    // `windowWords`, or the system's `systemWords` when the command line's wording is on.
    std::string cause(const std::string& windowWords, const std::string& systemWords) const {
        return wording == Wording::CommandLine ? systemWords : windowWords;
    }
    // How the user tries again after closing what holds the port.
    std::string tryAgain() const {
        return wording == Wording::CommandLine ? "try again" : "choose the port again";
    }
    std::string ports() const { return presentPorts ? presentPorts() : std::string(); }
};

// Whether the system's devices are files that a path names (a terminal such as
// /dev/serial/by-id/...), which OpenDevice opens and devicePath looks names up among.
extern const bool DevicesAreFiles;

// The port-name rule: the device that a port text's device name opens, looked up in
// `folder` where the platform has device files; empty when the name names none.
std::string devicePath(const std::string& deviceName, const std::string& folder);
// Opens the device for reading and writing without waiting for a carrier; NoHandle and
// the system's error in `error` when it cannot, or when it is no serial device.
std::intptr_t openDevice(const std::string& path, unsigned long& error);
// The error of an open that found the terminal the program itself runs in (its
// controlling terminal, /dev/tty): the user's screen and keyboard, never a board.
constexpr unsigned long OwnTerminalError = 0x10000; // above every errno value
// Keeps every other opener out; 0, or the system's error.
unsigned long lockDevice(std::intptr_t handle);
// Closes a device that lockDevice locked, lifting what it set.
void closeDevice(std::intptr_t handle);
// Closes a device whose lock another opener holds, touching nothing of what that holder
// set (its exclusive mode, its modem lines).
void closeUnlocked(std::intptr_t handle);
// Applies the settings text with the fixed line configuration (bytes unchanged, no flow
// control, the modem lines left to setModemLine); empty when taken, else why not.
std::string configureLine(std::intptr_t handle, const std::string& settings,
                          const ReasonWords& words);
// The one-line reason for an open of `path` that failed with the system's `error`: the
// path, the cause and the remedy.
std::string explainOpenError(const std::string& path, unsigned long error,
                             const ReasonWords& words);

bool setModemLine(std::intptr_t handle, bool dtr, bool on);
bool applyTimeouts(std::intptr_t handle, const Timeouts& timeouts);
std::int32_t readByte(std::intptr_t handle, const Timeouts& timeouts);
std::int32_t readAvailable(std::intptr_t handle, char* buffer, std::int32_t size,
                           std::int32_t waitMs);
// False when not every byte was written: `error` is then the system's error, or 0 when
// the time-out passed (the board did not take the bytes).
bool write(std::intptr_t handle, const char* bytes, std::size_t length, const Timeouts& timeouts,
           unsigned long& error);
// The system's words for a write that failed with its `error` (not 0), which the core
// follows with the remedy: a port refuses a write only when its device is gone.
std::string writeErrorReason(unsigned long error);
void purge(std::intptr_t handle); // transmit buffer, then receive buffer
void purgeTransmit(std::intptr_t handle);
std::int32_t bytesWaiting(std::intptr_t handle);
// The received bytes that the platform's own buffer dropped (the oldest first) since the
// last call; 0 where the driver keeps no count.
std::uint64_t takeBytesLost(std::intptr_t handle);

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
