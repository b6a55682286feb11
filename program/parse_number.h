#pragma once
// The text-to-number conversion used for operands, label numbers and instruction words.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrix {

// The standard integer conversion: blanks, sign, base prefix ($ X x 0X 0x % &), digits.
// Decimal must fit in signed 32 bits; other bases in 0..4294967295, taken as the same bits.
std::optional<std::int32_t> TryStrToInt(const std::string& text);

// Digits of `base` (2 to 16, letters in either case) as a value of at most `limit`; empty
// when there are none, when one is no digit of the base, or when the value is larger.
std::optional<std::uint64_t> ParseDigits(std::string_view digits, unsigned base,
                                         std::uint64_t limit);

// A whole number as the command line takes it: decimal, or hexadecimal after 0x or $, or
// binary after 0b (either case); no sign, no blanks, at most 64 bits.
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text);

// Lenient form: 0 when the text is no number.
std::int32_t StrToIntDef0(const std::string& text);

// Strict form: throws ConversionError naming the text.
std::int32_t StrToIntStrict(const std::string& text);

// Binary digits, left to right; anything but '1' counts as 0; the last 32 digits count.
std::uint32_t ParseBinaryDigits(const std::string& digits);

// "0x.." strictly as hexadecimal (ConversionError names "$.."), "0b.." as binary,
// anything else leniently. Case-insensitive prefixes.
std::int32_t ParseNumber(const std::string& text);

} // namespace veltrix
