#pragma once
// Listing lines are UTF-8; the line rules count characters, not bytes
// (the micro sign of "Delay µs = " is two bytes but one character).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix {

// The first n characters of s (all of s when it is shorter).
std::string leftChars(const std::string& s, std::size_t n);

// s from character position `from` (1-based) on; empty when s is shorter.
std::string charsFrom(const std::string& s, std::size_t from);

// s without its last character.
std::string dropLastChar(const std::string& s);

// Number of characters in s.
std::size_t charCount(const std::string& s);

// True when s is well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool isValidUtf8(std::string_view s);

// The lines of `text` without their ends: CR LF, LF and CR alone each end a line, and the
// last line needs no end (a text that ends in a line end has no empty last line).
std::vector<std::string_view> splitLines(std::string_view text);

// Each byte of s taken as the Latin-1 character of that code, in UTF-8.
std::string latin1ToUtf8(std::string_view s);

} // namespace veltrix
