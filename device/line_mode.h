#pragma once
// The line-settings text of a port in the mode syntax, "1000000,N,8,1": baud rate,
// parity letter, data bits and stop bits, separated by commas (blanks around them allowed).

#include <optional>
#include <string>

namespace veltrix {

struct LineMode {
    enum class Parity { None, Even, Odd, Mark, Space };
    enum class StopBits { One, OnePointFive, Two };

    long baud = 0;
    Parity parity = Parity::None;
    int dataBits = 8; // 5 to 8
    StopBits stopBits = StopBits::One;
};

// Empty when the text is not a complete settings text.
std::optional<LineMode> ParseLineMode(const std::string& text);

} // namespace veltrix
