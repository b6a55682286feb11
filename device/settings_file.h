#pragma once
// The settings file: two text lines, the port text and the board type. Where it lives is
// the platform's (platform/settings_file.h); its text is the same on every platform.

#include "platform/settings_file.h"
#include "program/text.h"

#include <string>
#include <string_view>
#include <vector>

namespace veltrix {

// The settings a file's text holds: its first two lines (CR LF, LF or CR ends a line), a
// missing line empty.
inline ConnectionSettings SettingsFromText(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    ConnectionSettings settings;
    if (!lines.empty())
        settings.port = lines[0];
    if (lines.size() > 1)
        settings.board = lines[1];
    return settings;
}
inline std::string SettingsText(const ConnectionSettings& settings) {
    return settings.port + "\r\n" + settings.board + "\r\n";
}

} // namespace veltrix
