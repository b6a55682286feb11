#include "text.h"

namespace veltrix {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of character n (0-based), or s.size() when s has fewer characters.
std::size_t byteOffset(const std::string& s, std::size_t n) {
    std::size_t i = 0;
    while (i < s.size() && n > 0) {
        ++i;
        while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i])))
            ++i;
        --n;
    }
    return i;
}

} // namespace

std::string leftChars(const std::string& s, std::size_t n) { return s.substr(0, byteOffset(s, n)); }

std::string charsFrom(const std::string& s, std::size_t from) {
    if (from == 0)
        from = 1;
    return s.substr(byteOffset(s, from - 1));
}

std::string dropLastChar(const std::string& s) {
    if (s.empty())
        return s;
    std::size_t i = s.size() - 1;
    while (i > 0 && isContinuation(static_cast<unsigned char>(s[i])))
        --i;
    return s.substr(0, i);
}

std::size_t charCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += isContinuation(c) ? 0 : 1;
    return n;
}

} // namespace veltrix
