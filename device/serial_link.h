#pragma once
// One serial port at a time and a millisecond clock with a delay that ends on the clock.
// Plain functions over module-wide state; nothing here raises or shows a message:
// failures show only in the results.
//
// Port texts: a PortSpec is the port text, whose colon stands at character 5, 6 or 7,
// followed directly by the line settings, e.g. "COM4:1000000,N,8,1". Device names of five
// or six characters get the DevicePrefix "\\.\", without which Windows does not open COM10
// and above. On POSIX systems port_names.h maps device names to terminal devices.

#include <cstdint>
#include <functional>
#include <string>

namespace SerialLink {

// Windows' device-namespace prefix, which SplitPortSpec puts before names of five or six
// characters.
constexpr char DevicePrefix[] = "\\\\.\\";

// The read and write time-out constant of a freshly opened port.
constexpr std::int32_t DefaultTimeoutMs = 300;

// The device name and settings text taken apart from a PortSpec; both empty when the
// colon stands at none of the positions 5, 6 or 7.
struct SplitSpec {
    std::string deviceName;
    std::string settings;
};
SplitSpec SplitPortSpec(const std::string& spec);

// 1 when the device is open and its line settings were applied, else 0.
std::int32_t OpenPort(const std::string& spec);
// Why the last OpenPort gave 0, in one line for the user: the device the port text maps
// to, the cause and the remedy. Empty after an open that succeeded.
std::string OpenFailureReason();
// Reasons for a command line: the cause in the system's own words, and remedies that
// name no window control. Off (the window's wording) unless set.
void SetCommandLineWording(bool on);
// Sets the read and the write time-out constant; see detail::TimeoutsFor for the rest.
bool SetPortTimeouts(std::int32_t constantMs);
void ClosePort();
// The byte 0..255, or -1 when none arrived within the time-outs (or no port is held).
std::int32_t ReadByte();
// Waits up to `waitMs` for received bytes and reads as many as are there, up to `size`.
// The count read (0 when none came), or -1 when the device is gone or broke.
std::int32_t ReadAvailable(char* buffer, std::int32_t size, std::int32_t waitMs);
// Writes the bytes before the first zero byte in one write.
bool SendText(const std::string& text);
void PurgePort(); // transmit buffer, then receive buffer
std::int32_t BytesWaiting();
bool SetDtr(bool on);
bool SetRts(bool on);

void StartTimeBase();
double ElapsedMs();
// Sleeps most of the wait and spins on the clock for the last fraction of a millisecond,
// so it ends as exactly as a pure spin and leaves the processor free meanwhile.
void DelayMs(double ms);

// Test seam: sees every modem-line request, whether or not the device has the line.
// `line` is "DTR" or "RTS".
using ModemLineObserver = std::function<void(const char* line, bool on)>;
void SetModemLineObserver(ModemLineObserver observer);

} // namespace SerialLink
