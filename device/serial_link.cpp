// The parts of the serial link that are the same on every platform: taking a port text
// apart, the busy-wait delay and the modem-line seam.

#include "serial_link.h"
#include "serial_link_detail.h"
#include "serial_ports.h"

#include <utility>
#include <vector>

namespace SerialLink {

namespace {
ModemLineObserver& modemLineObserver() {
    static ModemLineObserver observer;
    return observer;
}

std::string& openFailureReason() {
    static std::string reason;
    return reason;
}

bool& commandLineWording() {
    static bool on = false;
    return on;
}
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

void DelayMs(double ms) {
    const double t0 = ElapsedMs();
    double t = ElapsedMs();
    // Most of a wait is slept, so it leaves the processor free; the last stretch is spun,
    // as a wake-up comes a little late, so the wait ends as exactly as a pure spin would.
    // Written so that a NaN wait ends at once: the comparisons are then false.
    while (t0 + ms - t > detail::SpinMarginMs) {
        detail::SleepMs(t0 + ms - t - detail::SpinMarginMs);
        t = ElapsedMs();
    }
    while (t0 + ms > t)
        t = ElapsedMs();
}

std::string OpenFailureReason() {
    return openFailureReason();
}

void SetCommandLineWording(bool on) {
    commandLineWording() = on;
}

void SetModemLineObserver(ModemLineObserver observer) {
    modemLineObserver() = std::move(observer);
}

namespace detail {
void NotifyModemLine(const char* line, bool on) {
    if (modemLineObserver())
        modemLineObserver()(line, on);
}

void SetOpenFailureReason(std::string reason) {
    openFailureReason() = std::move(reason);
}

std::string Cause(const std::string& windowWords, const std::string& systemWords) {
    return commandLineWording() ? systemWords : windowWords;
}

std::string TryAgain() {
    return commandLineWording() ? "try again" : "choose the port again";
}

std::string PresentPorts() {
    const std::vector<std::string> texts = veltrix::PresentPortTexts();
    if (texts.empty())
        return "no serial port is present now (is the adapter plugged in?)";
    std::string list = "serial ports present now: ";
    for (std::size_t i = 0; i < texts.size(); ++i)
        list += (i ? ", " : "") + texts[i];
    return list;
}

std::string UnnamedPortReason(const std::string& deviceName) {
    if (deviceName.empty())
        return "the port text names no device: it ends in a colon at character 5, 6 or 7, "
               "like \"COM4:\" or \"USB0:\"; " +
               PresentPorts();
    return "\"" + deviceName + "\" names no serial device; " + PresentPorts();
}
} // namespace detail

} // namespace SerialLink
