#include "serial_ports.h"

#include "platform/port_list.h"

#include <algorithm>
#include <cctype>

namespace veltrix {
namespace {

// "ttyS2" before "ttyS10": runs of digits compare by value.
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The cast matters: isdigit is undefined for a negative char.
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (da && db) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            const auto strip = [](const std::string& s) {
                const auto first = s.find_first_not_of('0');
                return first == std::string::npos ? std::string() : s.substr(first);
            };
            // Without leading zeros the longer run is the larger number, and equal lengths compare
            // as text, so no run can overflow an integer: "2" against "10" is decided by 1 < 2
            // digits.
            const std::string sa = strip(na), sb = strip(nb);
            if (sa.size() != sb.size())
                return sa.size() < sb.size();
            if (sa != sb)
                return sa < sb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // Compares what is left, not whole lengths, since skipped zeros can set i and j apart. Equal
    // names give false, as std::sort requires.
    return a.size() - i < b.size() - j;
}

} // namespace

std::vector<std::string> PresentSerialPorts() {
    std::vector<std::string> ports = platform::systemPorts();
    std::sort(ports.begin(), ports.end(), naturalLess);
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

std::vector<std::string> PresentPortTexts() {
    std::vector<std::string> texts;
    for (const std::string& port : PresentSerialPorts()) {
        std::string text = platform::portText(port);
        // A port without a text is left out, so indexes may not match PresentSerialPorts.
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    return texts;
}

std::string PresentPortsReason() {
    const std::vector<std::string> texts = PresentPortTexts();
    if (texts.empty())
        return "no serial port is present now (is the adapter plugged in?)";
    std::string list = "serial ports present now: ";
    for (std::size_t i = 0; i < texts.size(); ++i)
        list += (i ? ", " : "") + texts[i];
    return list;
}

} // namespace veltrix
