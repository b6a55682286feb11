#pragma once
// The settings file: two text lines, the port text and the board type.

#include "program/text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix {

struct ConnectionSettings {
    std::string port;
    std::string board;
};

// The settings a file's text holds: its first two lines (CR LF, LF or CR ends a line), a
// missing line empty. Stored the same way on every platform.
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

// The first two lines of the file, as SettingsFromText takes them.
// Empty when the file cannot be opened or is a folder. Throws FileError when reading breaks.
std::optional<ConnectionSettings> ReadSettingsFile(const std::string& fileName);

// Creates the file anew: the port text and the board type, each ended by CR LF.
// Throws FileError when the file cannot be created or written.
void WriteSettingsFile(const std::string& fileName, const ConnectionSettings& settings);

} // namespace veltrix
