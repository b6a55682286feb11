#pragma once
// Just enough JSON for one result object: strings with proper escaping, numbers, arrays.

#include "program/text.h"

#include <cstdio>
#include <string>

namespace veltrix::cli {

// A JSON string literal. Text that is not UTF-8 is taken as Latin-1, as program files are.
inline std::string JsonString(const std::string& raw) {
    const std::string text = isValidUtf8(raw) ? raw : latin1ToUtf8(raw);
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

} // namespace veltrix::cli
