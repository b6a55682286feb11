// The serial port's primitives on POSIX systems: termios for the line, poll for the
// time-outs, CLOCK_MONOTONIC for the millisecond clock. Why an open failed: open_failure.cpp,
// which a system may refine (linux/open_failure.cpp).
//
// Port names. The device name of a port text is looked up in the device folder, /dev, by
// the rules in port_names.h: "COM4:" is /dev/ttyS3, "USB0:" /dev/ttyUSB0.
//
// A port is held exclusively: TIOCEXCL keeps out other openers, and an advisory lock
// (flock) also keeps out those that TIOCEXCL lets through (root).
//
// Nothing here raises or signals. Only character devices are opened, and a terminal
// whose other side is gone answers EIO rather than SIGPIPE.

#include "platform/serial_port.h"
#include "platform/system_reason.h"

#include "device/line_mode.h"
#include "device/port_names.h"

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

namespace SerialLink::platform {
namespace {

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

int fd(std::intptr_t handle) {
    return static_cast<int>(handle);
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
std::string configureTerminal(int fd, const std::string& settings) {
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
bool waitForPort(int port, short events, double deadline) {
    const int waitMs = msUntil(deadline);
    if (waitMs == 0)
        return false;
    pollfd p{port, events, 0};
    const int ready = poll(&p, 1, waitMs);
    if (ready < 0 && errno != EINTR)
        return false;
    return !(ready > 0 && deviceGone(p));
}

} // namespace

const bool DevicesAreFiles = true;

std::string devicePath(const std::string& deviceName, const std::string& folder) {
    return veltrix::DevicePath(deviceName, folder);
}

std::intptr_t openDevice(const std::string& path, unsigned long& error) {
    // O_NONBLOCK: a port without carrier must not hold up the open.
    const int port = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (port < 0) {
        error = static_cast<unsigned long>(errno);
        return NoHandle;
    }
    struct stat info {};
    if (fstat(port, &info) != 0 || !S_ISCHR(info.st_mode) || !isatty(port)) {
        ::close(port);
        error = ENOTTY;
        return NoHandle;
    }
    // Only the terminal that is ours tells its session; raw mode at 1,000,000 baud would
    // leave the user's terminal unusable.
    if (tcgetsid(port) != static_cast<pid_t>(-1)) {
        ::close(port);
        error = OwnTerminalError;
        return NoHandle;
    }
    return port;
}

unsigned long lockDevice(std::intptr_t handle) {
    // TIOCEXCL keeps out other openers; the advisory lock also those it lets through (root).
    if (flock(fd(handle), LOCK_EX | LOCK_NB) != 0)
        return static_cast<unsigned long>(errno);
    ioctl(fd(handle), TIOCEXCL);
    return 0;
}

void closeDevice(std::intptr_t handle) {
    ioctl(fd(handle), TIOCNXCL);
    ::close(fd(handle)); // also releases the lock
}

void closeUnlocked(std::intptr_t handle) {
    ::close(fd(handle)); // the holder's TIOCEXCL stays
}

std::string configureLine(std::intptr_t handle, const std::string& settings, const ReasonWords&) {
    return configureTerminal(fd(handle), settings);
}

bool setModemLine(std::intptr_t handle, bool dtr, bool on) {
    int bit = dtr ? TIOCM_DTR : TIOCM_RTS;
    return ioctl(fd(handle), on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

bool applyTimeouts(std::intptr_t, const Timeouts&) {
    return true; // poll applies them to each read and write
}

std::int32_t readByte(std::intptr_t handle, const Timeouts& timeouts) {
    const double deadline = nowMs() + timeouts.readConstantMs + timeouts.readMultiplierMs;
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(fd(handle), &byte, 1);
        if (n == 1)
            return byte;
        if (!worthRetrying(n) || !waitForPort(fd(handle), POLLIN, deadline))
            return -1;
    }
}

std::int32_t readAvailable(std::intptr_t handle, char* buffer, std::int32_t size,
                           std::int32_t waitMs) {
    // A read first: while the board sends, it finds bytes and costs no poll.
    ssize_t n = ::read(fd(handle), buffer, static_cast<std::size_t>(size));
    if (n > 0)
        return static_cast<std::int32_t>(n);
    pollfd p{fd(handle), POLLIN, 0};
    const int ready = poll(&p, 1, waitMs);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    if (deviceGone(p))
        return -1;
    n = ::read(fd(handle), buffer, static_cast<std::size_t>(size));
    if (n > 0)
        return static_cast<std::int32_t>(n);
    // Readable yet nothing to read: the other side hung up.
    return n < 0 && worthRetrying(n) ? 0 : -1;
}

bool write(std::intptr_t handle, const char* bytes, std::size_t length, const Timeouts& timeouts,
           unsigned long& error) {
    const double deadline = nowMs() + timeouts.writeConstantMs +
                            static_cast<double>(timeouts.writeMultiplierMs) * length;
    std::size_t written = 0;
    error = 0;
    while (written < length) {
        const ssize_t n = ::write(fd(handle), bytes + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (!worthRetrying(n)) {
            error = static_cast<unsigned long>(errno);
            return false;
        }
        if (!waitForPort(fd(handle), POLLOUT, deadline)) {
            if (msUntil(deadline) > 0)
                error = EIO; // before its time: poll found the device gone
            return false;
        }
    }
    return true;
}

std::string writeErrorReason(unsigned long error) {
    return veltrix::systemReason(static_cast<int>(error)); // EIO, ENXIO: the device is gone
}

void purge(std::intptr_t handle) {
    tcflush(fd(handle), TCOFLUSH);
    tcflush(fd(handle), TCIFLUSH);
}

void purgeTransmit(std::intptr_t handle) {
    tcflush(fd(handle), TCOFLUSH);
}

std::int32_t bytesWaiting(std::intptr_t handle) {
    int count = 0;
    if (ioctl(fd(handle), FIONREAD, &count) != 0 || count < 0)
        return 0;
    return count;
}

std::uint64_t takeBytesLost(std::intptr_t) {
    return 0; // the driver drops without a count
}

std::int64_t counter() {
    return counterValue();
}

double msPerTick() {
    const long double frequency = 1e9L; // ticks per second of the nanosecond counter
    return static_cast<double>(1000.0L / frequency);
}

// The counter is CLOCK_MONOTONIC in nanoseconds: the factor is right from the start, so
// that waits before StartTimeBase last as long as asked too.
const double InitialMsPerTick = 1e-6;
const bool SleepsBeforeTimeBase = true;

// With the timer slack at 1 ns a sleep wakes some tens of microseconds late; the margin
// leaves room for a loaded machine too.
const double SpinMarginMs = 0.2;

void sleepMs(double ms) {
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

} // namespace SerialLink::platform
