// The serial port over its platform's primitives: the open sequence, the modem-line
// seam, the clock and the delay, written once for every platform.

#include "serial_link.h"
#include "serial_ports.h"

#include "line_mode.h"

#include "platform/serial_port.h"

#include <cstring>
#include <utility>

namespace SerialLink {
namespace {

// The time-outs of a port whose read constant is `constantMs` and whose write constant
// follows from its line speed (WriteTimeoutMs).
constexpr platform::Timeouts TimeoutsFor(std::int32_t constantMs, std::int32_t writeConstantMs) {
    return {1, 1, constantMs, WriteTimeoutPerByteMs, writeConstantMs};
}

// The reason for a port text whose device name (as SplitPortSpec gives it) names no device.
std::string UnnamedPortReason(const std::string& deviceName) {
    if (deviceName.empty())
        return "the port text names no device: it ends in a colon at character 5, 6 or 7, "
               "like \"COM4:\" or \"USB0:\"; " +
               veltrix::PresentPortsReason();
    return "\"" + deviceName + "\" names no serial device; " + veltrix::PresentPortsReason();
}

// The wording of a failed open's reason; the core lists the ports present now.
platform::ReasonWords reasonWords(bool commandLine) {
    return {commandLine ? platform::Wording::CommandLine : platform::Wording::Window,
            veltrix::PresentPortsReason};
}

// What follows the system's words for a write that failed: a port refuses a write only when
// its device is gone.
constexpr char UnpluggedRemedy[] = ": the board was unplugged; plug it in, then send again";

} // namespace

SplitSpec SplitPortSpec(const std::string& spec) {
    SplitSpec split;
    // A later colon wins: "COM1::..." is the five-character name "COM1:".
    if (spec.size() >= 5 && spec[4] == ':')
        split = {spec.substr(0, 4), spec.substr(5)};
    if (spec.size() >= 6 && spec[5] == ':')
        split = {DevicePrefix + spec.substr(0, 5), spec.substr(6)};
    if (spec.size() >= 7 && spec[6] == ':')
        split = {DevicePrefix + spec.substr(0, 6), spec.substr(7)};
    return split;
}

std::int32_t WriteTimeoutMs(long baud) {
    constexpr long long BoardBaud = 1000000;
    constexpr long long AtBoardBaudMs = 100;
    if (baud <= 0 || baud >= BoardBaud)
        return AtBoardBaudMs;
    return static_cast<std::int32_t>((AtBoardBaudMs * BoardBaud + baud - 1) / baud);
}

bool DevicesAreFiles() {
    return platform::DevicesAreFiles;
}

std::string DeviceFileFor(const std::string& deviceName, const std::string& folder) {
    return platform::DevicesAreFiles ? platform::devicePath(deviceName, folder) : std::string();
}

SerialPort::SerialPort() : handle_(platform::NoHandle), msPerTick_(platform::InitialMsPerTick) {}

SerialPort::~SerialPort() {
    ClosePort();
}

bool SerialPort::held() const {
    return handle_ != platform::NoHandle;
}

std::int32_t SerialPort::failOpen(std::string reason) {
    failureReason_ = std::move(reason);
    return 0;
}

std::int32_t SerialPort::OpenPort(const std::string& spec) {
    ClosePort();
    const SplitSpec split = SplitPortSpec(spec);
    const std::string path = platform::devicePath(split.deviceName, deviceFolder_);
    if (path.empty())
        return failOpen(UnnamedPortReason(split.deviceName));
    return openPath(path, split.settings);
}

std::int32_t SerialPort::OpenDevice(const std::string& path, const std::string& settings) {
    ClosePort();
    return openPath(path, settings);
}

std::int32_t SerialPort::openPath(const std::string& path, const std::string& settings) {
    writeFailed_ = false;
    unsigned long error = 0;
    const std::intptr_t handle = platform::openDevice(path, error);
    if (handle == platform::NoHandle)
        return failOpen(platform::explainOpenError(path, error, reasonWords(commandLineWording_)));
    // The lock first: a port that another process holds is not ours to touch, neither its
    // modem lines (they would drop a board's DTR in the middle of its holder's transfer)
    // nor its exclusive mode.
    if (const unsigned long lockError = platform::lockDevice(handle)) {
        platform::closeUnlocked(handle);
        return failOpen(
            platform::explainOpenError(path, lockError, reasonWords(commandLineWording_)));
    }
    handle_ = handle;
    path_ = path;
    // Opening may raise DTR and RTS; a board that resets on DTR must see them low at once.
    lowerModemLines();

    const std::string refused =
        platform::configureLine(handle, settings, reasonWords(commandLineWording_));
    lowerModemLines(); // whether or not the settings were taken
    const auto mode = veltrix::ParseLineMode(settings);
    writeTimeoutMs_ = WriteTimeoutMs(mode ? mode->baud : 0);
    SetPortTimeouts(DefaultTimeoutMs);
    if (!refused.empty())
        return failOpen(path + ": " + refused);
    failureReason_.clear();
    return 1;
}

void SerialPort::SetCommandLineWording(bool on) {
    commandLineWording_ = on;
}

bool SerialPort::SetPortTimeouts(std::int32_t constantMs) {
    timeoutMs_ = constantMs;
    return held() && platform::applyTimeouts(handle_, TimeoutsFor(constantMs, writeTimeoutMs_));
}

void SerialPort::ClosePort() {
    if (!held())
        return;
    platform::closeDevice(handle_);
    handle_ = platform::NoHandle;
}

std::int32_t SerialPort::ReadByte() {
    return held() ? platform::readByte(handle_, TimeoutsFor(timeoutMs_, writeTimeoutMs_)) : -1;
}

std::int32_t SerialPort::ReadAvailable(char* buffer, std::int32_t size, std::int32_t waitMs) {
    return held() ? platform::readAvailable(handle_, buffer, size, waitMs) : -1;
}

bool SerialPort::SendText(const std::string& text) {
    writeFailed_ = false;
    if (!held())
        return false;
    const std::size_t length = std::strlen(text.c_str());
    unsigned long error = 0;
    if (platform::write(handle_, text.c_str(), length, TimeoutsFor(timeoutMs_, writeTimeoutMs_),
                        error))
        return true;
    // Whatever follows would fail the same way, each write after its own time-out: the
    // port counts as closed until it is opened again.
    const std::int32_t waitedMs =
        writeTimeoutMs_ + WriteTimeoutPerByteMs * static_cast<std::int32_t>(length);
    failureReason_ = error != 0
                         ? path_ + ": " + platform::writeErrorReason(error) + UnpluggedRemedy
                         : path_ + ": the board took nothing within the write's time-out of " +
                               std::to_string(waitedMs) +
                               " ms: the board does not read; check that it is switched on and "
                               "runs, then send again";
    writeFailed_ = true;
    ClosePort();
    return false;
}

void SerialPort::PurgePort() {
    if (held())
        platform::purge(handle_);
}

void SerialPort::PurgeTransmit() {
    if (held())
        platform::purgeTransmit(handle_);
}

std::int32_t SerialPort::BytesWaiting() {
    return held() ? platform::bytesWaiting(handle_) : 0;
}

std::uint64_t SerialPort::TakeBytesLost() {
    return held() ? platform::takeBytesLost(handle_) : 0;
}

bool SerialPort::setModemLine(bool dtr, bool on) {
    if (modemLineObserver_)
        modemLineObserver_(dtr ? "DTR" : "RTS", on);
    return held() && platform::setModemLine(handle_, dtr, on);
}

bool SerialPort::SetDtr(bool on) {
    return setModemLine(true, on);
}

bool SerialPort::SetRts(bool on) {
    return setModemLine(false, on);
}

void SerialPort::lowerModemLines() {
    setModemLine(true, false);
    setModemLine(false, false);
}

void SerialPort::SetModemLineObserver(ModemLineObserver observer) {
    modemLineObserver_ = std::move(observer);
}

void SerialPort::StartTimeBase() {
    msPerTick_ = platform::msPerTick();
    timeBaseStart_ = platform::counter();
    timeBaseStarted_ = true;
}

double SerialPort::ElapsedMs() const {
    return static_cast<double>(platform::counter() - timeBaseStart_) * msPerTick_;
}

void SerialPort::DelayMs(double ms) const {
    // Before StartTimeBase the clock's factor may be a guess: a millisecond of the clock is
    // then no millisecond of a sleep, and the whole wait is spun.
    const bool sleeps = timeBaseStarted_ || platform::SleepsBeforeTimeBase;
    const double t0 = ElapsedMs();
    double t = ElapsedMs();
    // Most of a wait is slept, so it leaves the processor free; the last stretch is spun,
    // as a wake-up comes a little late, so the wait ends as exactly as a pure spin would.
    // Written so that a NaN wait ends at once: the comparisons are then false.
    while (sleeps && t0 + ms - t > platform::SpinMarginMs) {
        platform::sleepMs(t0 + ms - t - platform::SpinMarginMs);
        t = ElapsedMs();
    }
    while (t0 + ms > t)
        t = ElapsedMs();
}

} // namespace SerialLink
