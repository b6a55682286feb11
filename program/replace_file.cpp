#include "replace_file.h"

#include "errors.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <random>
#include <sys/stat.h>
#include <windows.h>
#else
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veltrix {
namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

[[noreturn]] void fail(const std::string& path, const char* what, int error) {
    throw FileError("The file " + quoted(path) + " " + what + ": " + systemReason(error) + ".");
}

using Handle = int;

struct Target {
    std::string path; // the file that gets the text (a link resolved)
    bool exists = false;
    bool regular = false;
    bool readOnly = false;
    bool inPlace = false; // written through, not replaced
#ifdef _WIN32
    DWORD attributes = INVALID_FILE_ATTRIBUTES; // hidden, to be archived, ...
#else
    struct stat status {};
#endif
};

// A name that is not yet taken: the file name with a dot before it and a random tail.
// The prefix is cut so that the whole name stays within the usual 255-byte limit.
std::string temporaryPrefix(const std::string& target, const char* separators) {
    const std::size_t folderEnd = target.find_last_of(separators);
    const std::size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
    std::string prefix = "." + target.substr(nameStart);
    if (prefix.size() > 200) {
        prefix.resize(200);
        // Keep the cut on a character boundary.
        while ((static_cast<unsigned char>(prefix.back()) & 0xC0) == 0x80)
            prefix.pop_back();
        if (static_cast<unsigned char>(prefix.back()) & 0x80)
            prefix.pop_back();
    }
    return target.substr(0, nameStart) + prefix + ".";
}

#ifdef _WIN32

std::wstring wide(const std::string& path) {
    return std::filesystem::u8path(path).wstring();
}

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

Target inspect(const std::string& path) {
    namespace fs = std::filesystem;
    Target target{path};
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
    target.readOnly =
        target.exists && (fs::perms::owner_write & status.permissions()) == fs::perms::none;
    target.inPlace = target.exists && !target.regular;
    if (target.regular)
        target.attributes = GetFileAttributesW(wide(target.path).c_str());
    return target;
}

Handle createUnique(const std::string& target, std::string& temporary, int& error) {
    const std::string prefix = temporaryPrefix(target, "/\\");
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

Handle openInPlace(const std::string& target) {
    return _wopen(wide(target).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                  _S_IREAD | _S_IWRITE);
}

void keepAttributes(Handle, const Target&) {
    // replace() below carries the old file's attributes over.
}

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

#else

Target inspect(const std::string& path) {
    Target target{path};
    // realpath fails for a link that points nowhere yet; opening the link in place then
    // creates the file it names.
    bool danglingLink = false;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target.path = resolved;
        std::free(resolved);
    } else {
        struct stat link {};
        danglingLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    }
    target.exists = ::stat(target.path.c_str(), &target.status) == 0;
    target.regular = target.exists && S_ISREG(target.status.st_mode);
    target.readOnly = target.exists && ::access(target.path.c_str(), W_OK) != 0;
    target.inPlace = danglingLink || (target.exists && !target.regular);
    return target;
}

Handle createUnique(const std::string& target, std::string& temporary, int& error) {
    temporary = temporaryPrefix(target, "/") + "XXXXXX";
    const Handle file = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        error = errno;
    return file;
}

Handle openInPlace(const std::string& target) {
    return ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new file takes the old one's permissions and owner; a new name gets the permissions
// that creating it plainly would give (the temporary file starts as 0600).
void keepAttributes(Handle file, const Target& target) {
    if (!target.exists) {
        ::fchmod(file, creationMode());
        return;
    }
    // Giving the file to its old owner works for root only; others may still keep the group.
    if (::fchown(file, target.status.st_uid, target.status.st_gid) != 0)
        (void)!::fchown(file, static_cast<uid_t>(-1), target.status.st_gid);
    ::fchmod(file, target.status.st_mode & 07777);
}

int writeAll(Handle file, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(file, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += static_cast<std::size_t>(written);
    }
    // On the disk before it replaces the old file, so a crash cannot leave an empty file.
    if (::fsync(file) != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}

int closeFile(Handle file) {
    return ::close(file) == 0 ? 0 : errno;
}

void removeFile(const std::string& path) {
    ::unlink(path.c_str());
}

int replace(const std::string& temporary, const Target& target) {
    return ::rename(temporary.c_str(), target.path.c_str()) == 0 ? 0 : errno;
}

#endif

// Writes the text and closes the file; the first error, or 0.
int writeAndClose(Handle file, const std::string& text) {
    const int error = writeAll(file, text);
    const int closed = closeFile(file);
    return error ? error : closed;
}

void writeInPlace(const std::string& path, const Target& target, const std::string& text) {
    const Handle file = openInPlace(target.path);
    if (file < 0)
        fail(path, "cannot be created", errno);
    if (const int error = writeAndClose(file, text))
        fail(path, "could not be written", error);
}

} // namespace

std::string systemReason(int error) {
#ifdef _WIN32
    // The C run time's texts are English.
    return std::strerror(error);
#else
    // strerror follows the user's language; the C locale gives the English text.
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return english ? ::strerror_l(error, english) : std::strerror(error);
#endif
}

void writeFileReplacing(const std::string& path, const std::string& text) {
    const Target target = inspect(path);
    if (target.inPlace) {
        // A device or a pipe is written to, not replaced by a plain file; a folder refuses
        // that with its own reason. A link to a file not yet made creates that file.
        writeInPlace(path, target, text);
        return;
    }
    if (target.readOnly)
        fail(path, "cannot be created", EACCES);

    std::string temporary;
    int error = 0;
    const Handle file = createUnique(target.path, temporary, error);
    if (file < 0) {
        // A folder that takes no new file may still hold a file that can be rewritten.
        if (target.exists)
            writeInPlace(path, target, text);
        else
            fail(path, "cannot be created", error);
        return;
    }
    keepAttributes(file, target);
    error = writeAndClose(file, text);
    if (error) {
        removeFile(temporary);
        fail(path, "could not be written", error);
    }
    error = replace(temporary, target);
    if (error) {
        removeFile(temporary);
        fail(path, "cannot be created", error);
    }
}

} // namespace veltrix
