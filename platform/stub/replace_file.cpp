// The replacing write with the standard library alone: the new file is written whole
// before it takes the old one's place, but nothing of the old file is kept (permissions,
// owner, attributes), and nothing reaches the disk before the replacement.

#include "platform/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

namespace veltrix::platform {
namespace {

// The open files by their handle.
std::map<Handle, std::FILE*>& openFiles() {
    static std::map<Handle, std::FILE*> files;
    return files;
}

Handle adopt(std::FILE* file) {
    if (!file)
        return -1;
    static Handle next = 0;
    openFiles()[next] = file;
    return next++;
}

} // namespace

const char PathSeparators[] = "/";

Target inspect(const std::string& path) {
    namespace fs = std::filesystem;
    Target target{path};
    std::error_code error;
    const fs::file_status status = fs::status(fs::u8path(path), error);
    target.exists = fs::exists(status);
    target.regular = fs::is_regular_file(status);
    target.readOnly =
        target.exists && (fs::perms::owner_write & status.permissions()) == fs::perms::none;
    target.inPlace = target.exists && !target.regular;
    return target;
}

Handle createUnique(const std::string& prefix, std::string& temporary, int& error) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = prefix + std::to_string(random());
        errno = 0;
        const Handle file = adopt(std::fopen(temporary.c_str(), "wbx")); // x: a new file only
        if (file >= 0)
            return file;
        error = errno ? errno : EIO;
        if (error != EEXIST)
            return -1;
    }
    return -1;
}

Handle openInPlace(const std::string& target) {
    return adopt(std::fopen(target.c_str(), "wb"));
}

void keepAttributes(Handle, const Target&) {}

int writeAll(Handle file, const std::string& text) {
    std::FILE* stream = openFiles().at(file);
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::fflush(stream) != 0)
        return errno ? errno : EIO;
    return 0;
}

int closeFile(Handle file) {
    std::FILE* stream = openFiles().at(file);
    openFiles().erase(file);
    errno = 0;
    return std::fclose(stream) == 0 ? 0 : (errno ? errno : EIO);
}

void removeFile(const std::string& path) {
    std::remove(path.c_str());
}

int replace(const std::string& temporary, const Target& target) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::u8path(temporary),
                            std::filesystem::u8path(target.path), error);
    return error ? error.value() : 0;
}

} // namespace veltrix::platform
