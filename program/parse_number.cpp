/*
 * Turns text into numbers through one digit loop, ParseDigits, which refuses an empty text, a
 * foreign digit or a value above its limit. TryStrToInt and ParseWholeNumber strip a prefix,
 * choose base and limit and hand it the rest. StrToIntDef0 and StrToIntStrict differ only in what
 * they make of a refusal: 0 or a ConversionError. ParseNumber picks between them by prefix, and
 * sends binary to ParseBinaryDigits, which refuses nothing.
 */
#include "parse_number.h"

#include "errors.h"

namespace veltrix {
namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    // 99 lies above the largest letter value, 35 for Z, so the test against the base in
    // ParseDigits refuses such a character without a case of its own.
    return 99;
}

bool startsWith(const std::string& s, std::size_t at, const char* prefix) {
    return s.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

std::optional<std::uint64_t> ParseDigits(std::string_view digits, unsigned base,
                                         std::uint64_t limit) {
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const auto d = static_cast<unsigned>(digitValue(c));
        // Tests value * base + d <= limit without computing it, so nothing can overflow. With
        // limit 2147483647 and value 214748364, digit 7 gives (limit - 7) / 10 = 214748364 and
        // passes; digit 8 gives 214748363 and is refused. d > limit comes first, or limit - d
        // would wrap.
        if (d >= base || d > limit || value > (limit - d) / base)
            return std::nullopt;
        value = value * base + d;
    }
    return value;
}

std::optional<std::uint64_t> ParseWholeNumber(std::string_view text) {
    const auto begins = [&](std::string_view prefix) {
        return text.substr(0, prefix.size()) == prefix;
    };
    if (begins("0x") || begins("0X"))
        return ParseDigits(text.substr(2), 16, UINT64_MAX);
    if (begins("$"))
        return ParseDigits(text.substr(1), 16, UINT64_MAX);
    if (begins("0b") || begins("0B"))
        return ParseDigits(text.substr(2), 2, UINT64_MAX);
    return ParseDigits(text, 10, UINT64_MAX);
}

std::optional<std::int32_t> TryStrToInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    // Must come before the switch, which has no case for '0': "0x1F" would be read as decimal and
    // fail at the x. At the end of the text i equals its size, which compare still accepts.
    if (startsWith(text, i, "0x") || startsWith(text, i, "0X")) {
        base = 16;
        i += 2;
    } else if (i < text.size()) {
        switch (text[i]) {
        case '$':
        case 'x':
        case 'X':
            base = 16;
            ++i;
            break;
        case '%':
            base = 2;
            ++i;
            break;
        case '&':
            base = 8;
            ++i;
            break;
        default:
            break;
        }
    }
    // Decimal allows 2147483648 only when negated; the other bases take any 32-bit pattern.
    const std::uint64_t limit = base == 10 ? (negative ? 2147483648u : 2147483647u) : 0xFFFFFFFFu;
    const auto value = ParseDigits(std::string_view(text).substr(i), base, limit);
    if (!value)
        return std::nullopt;
    auto bits = static_cast<std::uint32_t>(*value);
    // Negating as unsigned is defined for every pattern: "-2147483648" stays 0x80000000, the
    // lowest int32, and "-$FFFFFFFF" becomes 1.
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

std::int32_t StrToIntDef0(const std::string& text) {
    return TryStrToInt(text).value_or(0);
}

std::int32_t StrToIntStrict(const std::string& text) {
    if (auto v = TryStrToInt(text))
        return *v;
    throw ConversionError(text);
}

std::uint32_t ParseBinaryDigits(const std::string& digits) {
    std::uint32_t value = 0;
    for (char c : digits) {
        // A character of several UTF-8 bytes is one digit: skip its continuation bytes.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
            continue;
        value = (value << 1) + (c == '1' ? 1u : 0u);
    }
    return value;
}

std::int32_t ParseNumber(const std::string& text) {
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // A bare "0x" is too short for this branch and ends as 0 in the lenient form, while "0x1G"
    // throws. A blank before the prefix also leads to the lenient form.
    if (upper.size() > 2 && upper[0] == '0' && upper[1] == 'X')
        return StrToIntStrict("$" + upper.substr(2));
    if (upper.size() > 2 && upper[0] == '0' && upper[1] == 'B')
        return static_cast<std::int32_t>(ParseBinaryDigits(upper.substr(2)));
    return StrToIntDef0(upper);
}

} // namespace veltrix
