#pragma once
// Where the two settings lines live, one file set per platform: a file of that name
// (portable/settings_file.cpp), the page's storage in a browser. Their text is the same
// everywhere (device/settings_file.h).

#include <optional>
#include <string>

namespace veltrix {

struct ConnectionSettings {
    std::string port;
    std::string board;
};

// The first two lines of the file, as SettingsFromText takes them.
// Empty when the file cannot be opened or is a folder. Throws FileError when reading breaks.
std::optional<ConnectionSettings> ReadSettingsFile(const std::string& fileName);

// Creates the file anew: the port text and the board type, each ended by CR LF.
// Throws FileError when the file cannot be created or written.
void WriteSettingsFile(const std::string& fileName, const ConnectionSettings& settings);

} // namespace veltrix
