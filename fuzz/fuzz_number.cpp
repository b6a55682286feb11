// Number conversion: any text, checked against std::from_chars.
#include "fuzz_targets.h"

#include "program/errors.h"
#include "program/parse_number.h"

#include <charconv>
#include <optional>
#include <string>

namespace veltrix::fuzz {
namespace {

// The conversion written a second way: blanks, sign, base prefix, then only digits.
std::optional<std::int32_t> expectedValue(const std::string& text) {
    // Only leading blanks are skipped. A blank after the digits stays in the range and fails the
    // end check below, so " 12" is 12 but "12 " is no number.
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return std::nullopt;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+')
        ++i;
    int base = 10;
    const std::string rest = text.substr(i);
    // The prefix is looked for after the sign, so "-$10" is read as minus hexadecimal 10, which is
    // -16.
    for (const char* prefix : {"0x", "0X", "$", "x", "X", "%", "&"}) {
        const std::string p(prefix);
        if (rest.compare(0, p.size(), p) == 0) {
            base = p == "%" ? 2 : p == "&" ? 8 : 16;
            i += p.size();
            break;
        }
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // Refuses a prefix with nothing behind it ("$") and a second sign ("--5", "$-5").
    if (first == last || *first == '+' || *first == '-')
        return std::nullopt;
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value, base);
    if (error != std::errc() || end != last)
        return std::nullopt;
    // Decimal text must fit a signed 32-bit value, with one more allowed below zero; the other
    // bases may fill all 32 bits.
    const unsigned long long limit =
        base == 10 ? (negative ? 2147483648ull : 2147483647ull) : 0xFFFFFFFFull;
    if (value > limit)
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(value);
    // Negating as unsigned avoids signed overflow: "-2147483648" keeps its bits 0x80000000.
    // Likewise "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

int number(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::optional<std::int32_t> value = TryStrToInt(text);
    // Compares optionals, so both sides must refuse the text or both must give the same value.
    VELTRIX_FUZZ_CHECK(value == expectedValue(text));
    VELTRIX_FUZZ_CHECK(StrToIntDef0(text) == value.value_or(0));
    try {
        const std::int32_t strict = StrToIntStrict(text);
        VELTRIX_FUZZ_CHECK(value && strict == *value);
    } catch (const ConversionError& e) {
        VELTRIX_FUZZ_CHECK(!value && e.offendingText() == text);
        // what() is a C string: a NUL typed into the text ends the message there.
        const std::string message = "\"" + text + "\" is an invalid integer";
        VELTRIX_FUZZ_CHECK(e.what() == std::string(message.c_str()));
    }

    // "0x" is strict hexadecimal, "0b" binary, everything else lenient.
    const std::string up = upper(text);
    // A bare "0x" has no digits to pass on and counts as lenient, as does a prefix behind a blank
    // or sign.
    const bool hex = up.size() > 2 && up.compare(0, 2, "0X") == 0;
    const bool binary = up.size() > 2 && up.compare(0, 2, "0B") == 0;
    try {
        const std::int32_t parsed = ParseNumber(text);
        // "0x1f" is compared as "$1F". An empty optional equals no number, so this also fails if
        // ParseNumber takes digits that TryStrToInt refuses.
        if (hex)
            VELTRIX_FUZZ_CHECK(TryStrToInt("$" + up.substr(2)) == parsed);
        else if (binary)
            VELTRIX_FUZZ_CHECK(static_cast<std::int32_t>(ParseBinaryDigits(up.substr(2))) ==
                               parsed);
        else
            VELTRIX_FUZZ_CHECK(StrToIntDef0(up) == parsed);
    } catch (const ConversionError& e) {
        // Only the hexadecimal form may throw, and it reports the rewritten text: "0xzz" gives
        // "$ZZ".
        VELTRIX_FUZZ_CHECK(hex && e.offendingText() == "$" + up.substr(2));
    }
    return 0;
}

} // namespace veltrix::fuzz
