#pragma once
// Listing lines are UTF-8; the line rules count characters, not bytes
// (the micro sign of "Delay µs = " is two bytes but one character).

#include <cstddef>
#include <string>

namespace veltrix {

// The first n characters of s (all of s when it is shorter).
std::string leftChars(const std::string& s, std::size_t n);

// s from character position `from` (1-based) on; empty when s is shorter.
std::string charsFrom(const std::string& s, std::size_t from);

// s without its last character.
std::string dropLastChar(const std::string& s);

// Number of characters in s.
std::size_t charCount(const std::string& s);

} // namespace veltrix
