#include "printable.h"

#include "program/text.h"

#include <cstdio>

namespace veltrix::cli {

namespace {

void escape(std::string& out, unsigned char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

// The length of the UTF-8 sequence that a lead byte starts; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    return lead >= 0xF0 && lead <= 0xF4   ? 4
           : lead >= 0xE0                 ? (lead <= 0xEF ? 3 : 0)
           : lead >= 0xC2 && lead <= 0xDF ? 2
                                          : 0;
}

} // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F)
                escape(out, byte);
            else
                out += text[i];
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(byte);
        const std::string_view sequence = text.substr(i, length);
        // U+0080..U+009F, the C1 controls, are C2 80..C2 9F; a terminal obeys them too.
        const bool c1 =
            byte == 0xC2 && sequence.size() == 2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
        if (length == 0 || sequence.size() < length || !isValidUtf8(sequence) || c1) {
            escape(out, byte);
            ++i;
            continue;
        }
        out += sequence;
        i += length;
    }
    return out;
}

} // namespace veltrix::cli
