#pragma once
// The settings file: two text lines, the port text and the board type.

#include <optional>
#include <string>

namespace veltrix {

struct ConnectionSettings {
    std::string port;
    std::string board;
};

// The first two lines (CR LF, LF or CR ends a line); a missing line reads as empty.
// Empty when the file cannot be opened or is a folder. Throws FileError when reading breaks.
std::optional<ConnectionSettings> ReadSettingsFile(const std::string& fileName);

// Creates the file anew: the port text and the board type, each ended by CR LF.
// Throws FileError when the file cannot be created or written.
void WriteSettingsFile(const std::string& fileName, const ConnectionSettings& settings);

} // namespace veltrix
