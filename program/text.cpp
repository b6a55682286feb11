/*
 * Cuts and counts text by UTF-8 character, taking each continuation byte (10xxxxxx) as part of the
 * character before it. The cutting functions do not check the encoding; isValidUtf8 does, and
 * latin1ToUtf8 converts text that fails it. splitLines returns views, which are valid only as long
 * as the text they were cut from.
 */
#include "text.h"

namespace veltrix {
namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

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

std::string leftChars(const std::string& s, std::size_t n) {
    return s.substr(0, byteOffset(s, n));
}

std::string charsFrom(const std::string& s, std::size_t from) {
    // Positions count from 1. Without this, 0 - 1 would wrap to a huge offset and give an empty
    // text instead of the whole.
    if (from == 0)
        from = 1;
    return s.substr(byteOffset(s, from - 1));
}

std::string dropLastChar(const std::string& s) {
    if (s.empty())
        return s;
    std::size_t i = s.size() - 1;
    // Steps back over continuation bytes to the lead byte, so a character of several bytes goes as
    // a whole.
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

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t smallest = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, smallest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, smallest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // Keeps s[i + k] below within the text when a sequence is cut off at its end.
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if (!isContinuation(next))
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses forms longer than needed, such as C0 AF, whose code 0x2F is below 0x80, and the
        // surrogates, which are no characters.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // 0xE4 becomes C3 A4: its top two bits go into the first byte, the lower six into the
            // second.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end;
        // CR is tried before LF, so CR LF ends one line, not two. A line end at the close of the
        // text adds no empty line.
        if (start < text.size() && text[start] == '\r')
            ++start;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

} // namespace veltrix
