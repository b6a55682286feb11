#include "settings_file.h"

#include "platform/system_reason.h"
#include "program/errors.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace veltrix {
namespace {

FileError fileError(const char* doing, const std::string& fileName, int error) {
    return FileError("Could not " + std::string(doing) + " the settings file \"" + fileName +
                     "\": " + systemReason(error));
}

// One line without its end; false at the end of the file with nothing read.
bool readLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = std::fgetc(file);
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n' && c != '\r') {
        line.push_back(static_cast<char>(c));
        c = std::fgetc(file);
    }
    if (c == '\r') {
        const int next = std::fgetc(file);
        if (next != '\n' && next != EOF)
            std::ungetc(next, file);
    }
    return true;
}

} // namespace

std::optional<ConnectionSettings> ReadSettingsFile(const std::string& fileName) {
    // A folder of that name opens on some systems, only to fail at the first read: it is
    // no settings file, like a missing one.
    std::error_code notChecked;
    if (std::filesystem::is_directory(fileName, notChecked))
        return std::nullopt;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        return std::nullopt;
    ConnectionSettings settings;
    if (readLine(file, settings.port))
        readLine(file, settings.board);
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
    const std::string text = settings.port + "\r\n" + settings.board + "\r\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int error = errno;
    if (std::fclose(file) != 0 || !written)
        throw fileError("write", fileName, written ? errno : error);
}

} // namespace veltrix
