// The replacing write's system calls on Windows: the C run time's wide-character calls
// for the file, ReplaceFileW for the replacement.

#include "platform/replace_file.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <random>
#include <sys/stat.h>

namespace veltrix::platform {
namespace {

// Paths are UTF-8 throughout; the narrow Windows calls would read them in the system's code page
// and miss names with other letters.
std::wstring wide(const std::string& path) {
    return std::filesystem::u8path(path).wstring();
}

// Turns a Windows code into an errno value, so that replace() reports failures in the same terms
// as writeAll() and closeFile().
int errorFromWindows(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
}

} // namespace

// Follows a symbolic link first, so that the file behind it is replaced and the link survives. A
// link whose target is missing keeps its own path and counts as not existing.
Target inspect(const std::string& path) {
    namespace fs = std::filesystem;
    Target target{path};
    // Means "nothing to restore" to replace(); GetFileAttributesW returns the same value when it
    // fails.
    target.attributes = INVALID_FILE_ATTRIBUTES;
    std::error_code error;
    fs::path file = fs::u8path(path);
    if (fs::is_symlink(file, error)) {
        const fs::path resolved = fs::canonical(file, error);
        if (!error)
            file = resolved;
    }
    target.path = file.u8string();
    const fs::file_status status = fs::status(file, error);
    target.exists = fs::exists(status);
    target.regular = fs::is_regular_file(status);
    // On Windows the write bit mirrors the read-only attribute; access rights that forbid writing
    // do not show here.
    target.readOnly =
        target.exists && (fs::perms::owner_write & status.permissions()) == fs::perms::none;
    target.inPlace = target.exists && !target.regular;
    if (target.regular)
        target.attributes = GetFileAttributesW(wide(target.path).c_str());
    return target;
}

const char PathSeparators[] = "/\\";

// _O_EXCL makes a name already taken fail with EEXIST, and only that failure draws another name. A
// draw of 0x1a2b gives the tail "00001a2b". `error` has a meaning only when -1 is returned.
Handle createUnique(const std::string& prefix, std::string& temporary, int& error) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tail[16];
        std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(random()));
        temporary = prefix + tail;
        const Handle file =
            _wopen(wide(temporary).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                   _S_IREAD | _S_IWRITE);
        if (file >= 0)
            return file;
        error = errno;
        if (error != EEXIST)
            return -1;
    }
    return -1;
}

// The old content is gone as soon as this succeeds, before anything new is written.
Handle openInPlace(const std::string& target) {
    return _wopen(wide(target).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                  _S_IREAD | _S_IWRITE);
}

void keepAttributes(Handle, const Target&) {
    // replace() below carries the old file's attributes over.
}

// Writes at most 1 MiB a turn and goes on after a short write: 2.5 MiB takes at least three turns.
// A write of zero bytes becomes EIO, as the loop would otherwise never end. The commit puts the
// data on disk before success is reported.
int writeAll(Handle file, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const unsigned piece =
            static_cast<unsigned>(std::min<std::size_t>(text.size() - done, 1 << 20));
        const int written = _write(file, text.data() + done, piece);
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += static_cast<std::size_t>(written);
    }
    return _commit(file) == 0 ? 0 : errno;
}

int closeFile(Handle file) {
    return _close(file) == 0 ? 0 : errno;
}

void removeFile(const std::string& path) {
    _wunlink(wide(path).c_str());
}

// ReplaceFileW keeps the old file's access rights and, on Windows itself, its attributes;
// the attributes are set again for the move that stands in for it, and for Wine, whose
// ReplaceFileW is such a move.
int replace(const std::string& temporary, const Target& target) {
    const std::wstring to = wide(target.path);
    const std::wstring from = wide(temporary);
    // The move serves a new file and also an old one that ReplaceFileW refused. It does not copy
    // between volumes, so the temporary file must be on the target's volume.
    const bool replaced =
        (target.exists && ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
        MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced)
        return errorFromWindows(GetLastError());
    if (target.attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(to.c_str(), target.attributes);
    return 0;
}

} // namespace veltrix::platform
