/*
 * Cuts a settings text at its commas, strips blanks and checks the four parts from left to right.
 * The first bad part ends the parse with an empty result, so a half-filled LineMode never reaches
 * the caller.
 */
#include "line_mode.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace veltrix {
namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        // For the last part comma is npos, and substr clamps the huge count to the end of the
        // text. A trailing comma thus yields an empty last part.
        result.push_back(trimmed(text.substr(start, comma - start)));
        if (comma == std::string::npos)
            return result;
        start = comma + 1;
    }
}

bool isDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

std::optional<LineMode> ParseLineMode(const std::string& text) {
    const auto f = fields(text);
    // At most 8 digits, so stol gets no more than 99999999 and cannot overflow a 32-bit long.
    if (f.size() != 4 || !isDigits(f[0]) || f[0].size() > 8 || f[1].size() != 1)
        return std::nullopt;

    LineMode mode;
    mode.baud = std::stol(f[0]);
    // Catches zero only, as isDigits lets no sign through.
    if (mode.baud <= 0)
        return std::nullopt;

    // In the order of LineMode::Parity.
    static const std::string parityLetters = "NEOMS";
    // The index is the enum value: 'e' becomes 'E', found at 1, Parity::Even.
    const auto parity =
        parityLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(f[1][0]))));
    if (parity == std::string::npos)
        return std::nullopt;
    mode.parity = static_cast<LineMode::Parity>(parity);

    if (f[2].size() != 1 || f[2][0] < '5' || f[2][0] > '8')
        return std::nullopt;
    mode.dataBits = f[2][0] - '0';

    if (f[3] == "1")
        mode.stopBits = LineMode::StopBits::One;
    else if (f[3] == "1.5")
        mode.stopBits = LineMode::StopBits::OnePointFive;
    else if (f[3] == "2")
        mode.stopBits = LineMode::StopBits::Two;
    else
        return std::nullopt;
    return mode;
}

} // namespace veltrix
