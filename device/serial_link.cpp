// The parts of the serial link that are the same on every platform: taking a port text
// apart, the busy-wait delay and the modem-line seam.

#include "serial_link.h"
#include "serial_link_detail.h"

#include <utility>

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
} // namespace

SplitSpec SplitPortSpec(const std::string& spec) {
    static const std::string devicePrefix = "\\\\.\\";
    SplitSpec split;
    // A later colon wins: "COM1::..." is the five-character name "COM1:".
    if (spec.size() >= 5 && spec[4] == ':')
        split = {spec.substr(0, 4), spec.substr(5)};
    if (spec.size() >= 6 && spec[5] == ':')
        split = {devicePrefix + spec.substr(0, 5), spec.substr(6)};
    if (spec.size() >= 7 && spec[6] == ':')
        split = {devicePrefix + spec.substr(0, 6), spec.substr(7)};
    return split;
}

void DelayMs(double ms) {
    const double t0 = ElapsedMs();
    double t;
    // Written so that a NaN wait ends at once: the comparison is then false.
    do {
        t = ElapsedMs();
    } while (t0 + ms > t);
}

std::string OpenFailureReason() {
    return openFailureReason();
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
} // namespace detail

} // namespace SerialLink
