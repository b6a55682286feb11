// The settings in a file of that name, through the C library.

#include "device/settings_file.h"

#include "platform/system_reason.h"
#include "program/errors.h"
#include "program/folder_check.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace veltrix {
namespace {

FileError fileError(const char* doing, const std::string& fileName, int error) {
    return FileError("Could not " + std::string(doing) + " the settings file \"" + fileName +
                     "\": " + systemReason(error));
}

// The text up to where a third line begins, or all of it: a device or a huge file behind
// the name is read no further than the two lines need.
std::string readFirstLines(std::FILE* file) {
    std::string text;
    char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, got);
        if (std::string_view(block, got).find_first_of("\r\n") != std::string_view::npos &&
            splitLines(text).size() > 2)
            break;
    }
    return text;
}

} // namespace

std::optional<ConnectionSettings> ReadSettingsFile(const std::string& fileName) {
    if (IsFolder(fileName))
        return std::nullopt; // no settings file, like a missing one
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        return std::nullopt;
    const ConnectionSettings settings = SettingsFromText(readFirstLines(file));
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        throw fileError("read", fileName, error);
    return settings;
}

void WriteSettingsFile(const std::string& fileName, const ConnectionSettings& settings) {
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        throw fileError("create", fileName, errno);
    const std::string text = SettingsText(settings);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int error = errno;
    if (std::fclose(file) != 0 || !written)
        throw fileError("write", fileName, written ? errno : error);
}

} // namespace veltrix
