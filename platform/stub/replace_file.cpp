// The replacing write with the standard library alone: the new file is written whole
// before it takes the old one's place, with the old one's permissions, and a link stays a
// link to the file it names; the owner is not kept, and nothing reaches the disk before the
// replacement.

#include "platform/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

namespace veltrix::platform {
namespace {

struct OpenFile {
    std::FILE* stream;
    std::string path;
};

// The open files by their handle.
std::map<Handle, OpenFile>& openFiles() {
    static std::map<Handle, OpenFile> files;
    return files;
}

Handle adopt(std::FILE* file, const std::string& path) {
    if (!file)
        return -1;
    static Handle next = 0;
    openFiles()[next] = {file, path};
    return next++;
}

} // namespace

const char PathSeparators[] = "/";

Target inspect(const std::string& path) {
    namespace fs = std::filesystem;
    Target target{path};
    std::error_code error;
    // A link that points nowhere yet has no canonical path; opening the link in place then
    // creates the file it names.
    bool danglingLink = false;
    const fs::path resolved = fs::canonical(fs::u8path(path), error);
    if (!error)
        target.path = resolved.u8string();
    else
        danglingLink = fs::is_symlink(fs::symlink_status(fs::u8path(path), error));
    const fs::file_status status = fs::status(fs::u8path(target.path), error);
    target.exists = fs::exists(status);
    target.regular = fs::is_regular_file(status);
    target.mode = static_cast<std::uint32_t>(status.permissions() & fs::perms::mask);
    target.readOnly =
        target.exists && (fs::perms::owner_write & status.permissions()) == fs::perms::none;
    target.inPlace = danglingLink || (target.exists && !target.regular);
    return target;
}

Handle createUnique(const std::string& prefix, std::string& temporary, int& error) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = prefix + std::to_string(random());
        errno = 0;
        const Handle file = adopt(std::fopen(temporary.c_str(), "wbx"), temporary); // x: new only
        if (file >= 0)
            return file;
        error = errno ? errno : EIO;
        if (error != EEXIST)
            return -1;
    }
    return -1;
}

Handle openInPlace(const std::string& target) {
    return adopt(std::fopen(target.c_str(), "wb"), target);
}

// A new name keeps what creating it plainly gave.
void keepAttributes(Handle file, const Target& target) {
    if (!target.exists)
        return;
    std::error_code ignored;
    std::filesystem::permissions(std::filesystem::u8path(openFiles().at(file).path),
                                 static_cast<std::filesystem::perms>(target.mode), ignored);
}

int writeAll(Handle file, const std::string& text) {
    std::FILE* stream = openFiles().at(file).stream;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::fflush(stream) != 0)
        return errno ? errno : EIO;
    return 0;
}

int closeFile(Handle file) {
    std::FILE* stream = openFiles().at(file).stream;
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
