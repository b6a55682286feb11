#pragma once
// A serial port as an object: its handle, its millisecond clock with a delay that ends on
// that clock, and why its last open failed. Nothing here raises or shows a message:
// failures show only in the results. The window and the command line each make one port
// and hand it to what uses it (DeviceLink).
//
// Port texts: a PortSpec is the port text, whose colon stands at character 5, 6 or 7,
// followed directly by the line settings, e.g. "COM4:1000000,N,8,1". Device names of five
// or six characters get the DevicePrefix "\\.\", without which Windows does not open COM10
// and above. On POSIX systems port_names.h maps device names to terminal devices.
//
// Platforms. serial_link.cpp holds everything that is the same everywhere, the open
// sequence above all: lock, lower the modem lines, configure, lower them again, explain a
// failure. Each platform's file set (platform/<name>/, docs/platforms.md) adds the
// primitives of platform/serial_port.h: open, lock and close a device, configure its line,
// a modem line, read, write, purge, count waiting bytes, the counter of the clock, a sleep,
// why an open failed, and the port-name rule that maps a device name to the device it opens.

#include <cstdint>
#include <functional>
#include <string>

namespace SerialLink {

// Windows' device-namespace prefix, which SplitPortSpec puts before names of five or six
// characters.
constexpr char DevicePrefix[] = "\\\\.\\";

// The read time-out constant of a freshly opened port.
constexpr std::int32_t DefaultTimeoutMs = 300;

// A write gives up when the board has taken nothing for this long. At the line speed of
// the board, 1,000,000 baud, a full transmit queue of the driver (4 KB) leaves in 41 ms,
// so a board that has taken nothing in 100 ms does not read; slower lines get
// proportionally longer. Plus 1 ms per byte written (ten times what a byte needs at
// 1,000 baud). So a transfer to a board that stops reading ends after one such wait.
std::int32_t WriteTimeoutMs(long baud);
constexpr std::int32_t WriteTimeoutPerByteMs = 1;

// The device name and settings text taken apart from a PortSpec; both empty when the
// colon stands at none of the positions 5, 6 or 7.
struct SplitSpec {
    std::string deviceName;
    std::string settings;
};
SplitSpec SplitPortSpec(const std::string& spec);

// Whether devices are files on this system, so that a path (/dev/serial/by-id/...,
// /dev/pts/3) names one for OpenDevice.
bool DevicesAreFiles();
// The device file that a device name too long for a port text names in `folder`
// ("ttyUSB10" -> /dev/ttyUSB10) by the port-name rule; empty where devices are no files,
// and for a name that names none.
std::string DeviceFileFor(const std::string& deviceName, const std::string& folder);

// Test seam: sees every modem-line request, whether or not the device has the line.
// `line` is "DTR" or "RTS".
using ModemLineObserver = std::function<void(const char* line, bool on)>;

class SerialPort {
public:
    SerialPort();
    ~SerialPort(); // closes the port
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // 1 when the device is open and its line settings were applied, else 0. A device that
    // opened but refused the settings stays held.
    std::int32_t OpenPort(const std::string& spec);
    // The same for a device given by its path (a terminal such as /dev/serial/by-id/...,
    // /dev/pts/3) rather than by a port text; `settings` is a line-settings text.
    std::int32_t OpenDevice(const std::string& path, const std::string& settings);
    // Why the port is not usable, in one line for the user: the device, the cause and the
    // remedy. Set by an OpenPort that gave 0 and by a write that failed; empty after an
    // open that succeeded.
    const std::string& FailureReason() const { return failureReason_; }
    // The last SendText failed on a held port (the device went away, or the board took
    // nothing within the write's time-out). The port is closed then: until the next open
    // every operation acts as with no port held.
    bool WriteFailed() const { return writeFailed_; }
    // Reasons worded for a command line from now on (the cause in the system's own words,
    // remedies that name no window control); the window's wording unless set.
    void SetCommandLineWording(bool on);
    // Sets the read time-out constant; see TimeoutsFor (serial_link.cpp) for the rest.
    // Writes keep the time-out of the line speed (WriteTimeoutMs).
    bool SetPortTimeouts(std::int32_t constantMs);
    void ClosePort();
    // The byte 0..255, or -1 when none arrived within the time-outs (or no port is held).
    std::int32_t ReadByte();
    // Waits up to `waitMs` for received bytes and reads as many as are there, up to `size`.
    // The count read (0 when none came), or -1 when the device is gone or broke.
    std::int32_t ReadAvailable(char* buffer, std::int32_t size, std::int32_t waitMs);
    // Writes the bytes before the first zero byte in one write. False when no port is held
    // or the write failed or timed out (see WriteFailed).
    bool SendText(const std::string& text);
    void PurgePort(); // transmit buffer, then receive buffer
    void PurgeTransmit();
    std::int32_t BytesWaiting();
    // The received bytes lost before they could be read since the last call, where the
    // platform counts them (the browser does; a desktop driver drops without a count).
    std::uint64_t TakeBytesLost();
    bool SetDtr(bool on);
    bool SetRts(bool on);

    void StartTimeBase();
    double ElapsedMs() const;
    // Sleeps most of the wait and spins on the clock for the last fraction of a millisecond,
    // so it ends as exactly as a pure spin and leaves the processor free meanwhile.
    void DelayMs(double ms) const;

    void SetModemLineObserver(ModemLineObserver observer);

    // The folder in which the port-name rule looks device names up: "/dev" unless set
    // (tests point it at a folder of links to pseudo-terminals). Unused on Windows.
    void SetDeviceFolder(const std::string& folder) { deviceFolder_ = folder; }
    const std::string& DeviceFolder() const { return deviceFolder_; }

private:
    bool held() const;
    bool setModemLine(bool dtr, bool on);
    void lowerModemLines();
    std::int32_t failOpen(std::string reason);
    std::int32_t openPath(const std::string& path, const std::string& settings);

    std::intptr_t handle_;
    std::string path_; // of the held device, for the reasons
    std::string failureReason_;
    bool writeFailed_ = false;
    bool commandLineWording_ = false;
    std::string deviceFolder_ = "/dev";
    ModemLineObserver modemLineObserver_;
    std::int32_t timeoutMs_ = DefaultTimeoutMs;
    std::int32_t writeTimeoutMs_ = WriteTimeoutMs(1000000);
    // The clock: counter ticks since timeBaseStart_, times msPerTick_.
    double msPerTick_;
    std::int64_t timeBaseStart_ = 0;
    bool timeBaseStarted_ = false;
};

} // namespace SerialLink
