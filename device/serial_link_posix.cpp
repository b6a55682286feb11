// The serial link on POSIX systems: termios for the line, poll for the time-outs,
// CLOCK_MONOTONIC for the millisecond clock.
//
// Port names. The device name of a port text is looked up in the device folder, /dev, by
// the rules in port_names.h: "COM4:" is /dev/ttyS3, "USB0:" /dev/ttyUSB0.
//
// A port is held exclusively: TIOCEXCL keeps out other openers, and an advisory lock
// (flock) also keeps out those that TIOCEXCL lets through (root).
//
// Nothing here raises or signals. Only character devices are opened, and a terminal
// whose other side is gone answers EIO rather than SIGPIPE.

#include "serial_link_posix.h"
#include "serial_link.h"
#include "serial_link_detail.h"

#include "line_mode.h"
#include "port_names.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

namespace SerialLink {
namespace {

int PortHandle = -1;

detail::Timeouts timeouts = detail::TimeoutsFor(DefaultTimeoutMs);

std::string& deviceFolder() {
    static std::string folder = "/dev";
    return folder;
}

// The counter is CLOCK_MONOTONIC in nanoseconds. The factor starts at its true value, so
// that waits before StartTimeBase last as long as asked too.
double MsPerTick = 1e-6;
std::int64_t TimeBaseStart = 0;

std::int64_t counterValue() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double nowMs() {
    return static_cast<double>(counterValue()) * 1e-6;
}

// Milliseconds left until `deadline` (nowMs scale), rounded up for poll.
int msUntil(double deadline) {
    const double left = deadline - nowMs();
    return left <= 0 ? 0 : static_cast<int>(std::ceil(left));
}

speed_t speedFor(long baud) {
    switch (baud) {
    case 50:
        return B50;
    case 75:
        return B75;
    case 110:
        return B110;
    case 134:
        return B134;
    case 150:
        return B150;
    case 200:
        return B200;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 1800:
        return B1800;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
#ifdef B460800
    case 460800:
        return B460800;
#endif
#ifdef B500000
    case 500000:
        return B500000;
#endif
#ifdef B576000
    case 576000:
        return B576000;
#endif
#ifdef B921600
    case 921600:
        return B921600;
#endif
#ifdef B1000000
    case 1000000:
        return B1000000;
#endif
#ifdef B1152000
    case 1152000:
        return B1152000;
#endif
#ifdef B1500000
    case 1500000:
        return B1500000;
#endif
#ifdef B2000000
    case 2000000:
        return B2000000;
#endif
    default:
        return B0;
    }
}

// The settings of the mode text plus the fixed line configuration: bytes pass unchanged,
// no parity checking, no flow control of any kind, NUL bytes kept, the modem lines left
// to SetDtr and SetRts.
bool applyMode(termios& tio, const veltrix::LineMode& mode) {
    const speed_t speed = speedFor(mode.baud);
    if (speed == B0 || mode.stopBits == veltrix::LineMode::StopBits::OnePointFive)
        return false;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        return false;

    tio.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL |
                     IXON | IXOFF | IXANY);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
#ifdef CRTSCTS
    tio.c_cflag &= ~CRTSCTS;
#endif
#ifdef CMSPAR
    tio.c_cflag &= ~CMSPAR;
#endif
    tio.c_cflag |= CLOCAL | CREAD;
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= sizes[mode.dataBits - 5];
    if (mode.stopBits == veltrix::LineMode::StopBits::Two)
        tio.c_cflag |= CSTOPB;

    using Parity = veltrix::LineMode::Parity;
    switch (mode.parity) {
    case Parity::None:
        break;
    case Parity::Even:
        tio.c_cflag |= PARENB;
        break;
    case Parity::Odd:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case Parity::Mark:
    case Parity::Space:
#ifdef CMSPAR
        tio.c_cflag |= PARENB | CMSPAR | (mode.parity == Parity::Mark ? PARODD : 0);
        break;
#else
        return false;
#endif
    }
    // Reads are paced by poll, never by the terminal.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return true;
}

// Empty when the line took the settings, else why not. tcsetattr succeeds when any part
// of the request was taken, so the parts that matter are read back.
std::string configureLine(int fd, const std::string& settings) {
    const auto mode = veltrix::ParseLineMode(settings);
    if (!mode)
        return "the line settings \"" + settings + "\" are no valid settings text";
    const std::string refused = "the port refused the line settings \"" + settings + "\"";
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return refused;
    if (speedFor(mode->baud) == B0)
        return refused + ": it cannot run at " + std::to_string(mode->baud) + " baud";
    if (!applyMode(tio, *mode) || tcsetattr(fd, TCSANOW, &tio) != 0)
        return refused;
    termios check{};
    if (tcgetattr(fd, &check) != 0)
        return refused;
    if (cfgetospeed(&check) != cfgetospeed(&tio))
        return refused + ": it cannot run at " + std::to_string(mode->baud) + " baud";
    const tcflag_t frame = CSIZE | PARENB | PARODD | CSTOPB;
    if ((check.c_cflag & frame) != (tio.c_cflag & frame))
        return refused + ": it cannot take that frame";
    return {};
}

// open() raises DTR and RTS, and so does leaving speed 0; a board that resets on DTR must
// see them low again at once.
void lowerModemLines(int fd) {
    detail::NotifyModemLine("DTR", false);
    detail::NotifyModemLine("RTS", false);
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &lines);
}

bool setModemLine(int bit, bool on) {
    if (PortHandle < 0)
        return false;
    return ioctl(PortHandle, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

// True when poll reported that the device is gone or broken and nothing is left to read.
bool deviceGone(const pollfd& p) {
    return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (p.revents & POLLIN) == 0;
}

// A read or write that moved nothing, would block or was cut short by a signal is worth
// another try; any other error ends the operation.
bool worthRetrying(ssize_t n) {
    return n >= 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// Waits with poll until the port is ready for `events` or `deadline` (nowMs scale) passes.
// False when the time is up or the device is gone.
bool waitForPort(short events, double deadline) {
    const int waitMs = msUntil(deadline);
    if (waitMs == 0)
        return false;
    pollfd p{PortHandle, events, 0};
    const int ready = poll(&p, 1, waitMs);
    if (ready < 0 && errno != EINTR)
        return false;
    return !(ready > 0 && deviceGone(p));
}

} // namespace

void SetDeviceFolder(const std::string& folder) {
    deviceFolder() = folder;
}

const std::string& DeviceFolder() {
    return deviceFolder();
}

std::int32_t OpenPort(const std::string& spec) {
    ClosePort();
    const SplitSpec split = SplitPortSpec(spec);
    const std::string path = veltrix::DevicePath(split.deviceName, deviceFolder());
    if (path.empty()) {
        detail::SetOpenFailureReason(detail::UnnamedPortReason(split.deviceName));
        return 0;
    }

    // O_NONBLOCK: a port without carrier must not hold up the open.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        detail::SetOpenFailureReason(ExplainOpenError(path, errno));
        return 0;
    }
    struct stat info {};
    const bool isDevice = fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && isatty(fd);
    if (isDevice)
        lowerModemLines(fd);
    if (!isDevice || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = isDevice ? errno : ENOTTY;
        ::close(fd);
        detail::SetOpenFailureReason(ExplainOpenError(path, error));
        return 0;
    }
    ioctl(fd, TIOCEXCL);
    PortHandle = fd;

    const std::string refused = configureLine(fd, split.settings);
    lowerModemLines(fd); // whether or not the settings were taken
    detail::SetOpenFailureReason(refused.empty() ? std::string() : path + ": " + refused);
    SetPortTimeouts(DefaultTimeoutMs);
    return refused.empty() ? 1 : 0;
}

bool SetPortTimeouts(std::int32_t constantMs) {
    timeouts = detail::TimeoutsFor(constantMs);
    return PortHandle >= 0;
}

void ClosePort() {
    if (PortHandle < 0)
        return;
    ioctl(PortHandle, TIOCNXCL);
    ::close(PortHandle); // also releases the lock
    PortHandle = -1;
}

std::int32_t ReadByte() {
    if (PortHandle < 0)
        return -1;
    const double deadline = nowMs() + timeouts.readConstantMs + timeouts.readMultiplierMs;
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(PortHandle, &byte, 1);
        if (n == 1)
            return byte;
        if (!worthRetrying(n) || !waitForPort(POLLIN, deadline))
            return -1;
    }
}

std::int32_t ReadAvailable(char* buffer, std::int32_t size, std::int32_t waitMs) {
    if (PortHandle < 0)
        return -1;
    // A read first: while the board sends, it finds bytes and costs no poll.
    ssize_t n = ::read(PortHandle, buffer, static_cast<std::size_t>(size));
    if (n > 0)
        return static_cast<std::int32_t>(n);
    pollfd p{PortHandle, POLLIN, 0};
    const int ready = poll(&p, 1, waitMs);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    if (deviceGone(p))
        return -1;
    n = ::read(PortHandle, buffer, static_cast<std::size_t>(size));
    if (n > 0)
        return static_cast<std::int32_t>(n);
    // Readable yet nothing to read: the other side hung up.
    return n < 0 && worthRetrying(n) ? 0 : -1;
}

bool SendText(const std::string& text) {
    if (PortHandle < 0)
        return false;
    const char* bytes = text.c_str();
    const std::size_t length = std::strlen(bytes);
    const double deadline = nowMs() + timeouts.writeConstantMs +
                            static_cast<double>(timeouts.writeMultiplierMs) * length;
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(PortHandle, bytes + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (!worthRetrying(n) || !waitForPort(POLLOUT, deadline))
            return false;
    }
    return true;
}

void PurgePort() {
    if (PortHandle < 0)
        return;
    tcflush(PortHandle, TCOFLUSH);
    tcflush(PortHandle, TCIFLUSH);
}

std::int32_t BytesWaiting() {
    int count = 0;
    if (PortHandle < 0 || ioctl(PortHandle, FIONREAD, &count) != 0 || count < 0)
        return 0;
    return count;
}

bool SetDtr(bool on) {
    detail::NotifyModemLine("DTR", on);
    return setModemLine(TIOCM_DTR, on);
}

bool SetRts(bool on) {
    detail::NotifyModemLine("RTS", on);
    return setModemLine(TIOCM_RTS, on);
}

void StartTimeBase() {
    const long double frequency = 1e9L; // ticks per second of the nanosecond counter
    MsPerTick = static_cast<double>(1000.0L / frequency);
    TimeBaseStart = counterValue();
}

double ElapsedMs() {
    return static_cast<double>(counterValue() - TimeBaseStart) * MsPerTick;
}

namespace detail {
// With the timer slack at 1 ns a sleep wakes some tens of microseconds late; the margin
// leaves room for a loaded machine too.
const double SpinMarginMs = 0.2;

void SleepMs(double ms) {
#ifdef __linux__
    // The default slack (50 us) would let the kernel wake us later still; set it low for
    // this sleep only, so the thread's other timers keep theirs.
    const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
    const auto ns = static_cast<long long>(ms * 1e6);
    timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    nanosleep(&wait, nullptr); // a signal that cuts it short only makes DelayMs sleep again
#ifdef __linux__
    if (slack > 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack), 0, 0, 0);
#endif
}
} // namespace detail

} // namespace SerialLink
