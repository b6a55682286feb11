// The replacing write's system calls on POSIX systems.

#include "platform/replace_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrix::platform {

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
    struct stat status {};
    target.exists = ::stat(target.path.c_str(), &status) == 0;
    target.regular = target.exists && S_ISREG(status.st_mode);
    target.mode = status.st_mode & 07777;
    target.owner = status.st_uid;
    target.group = status.st_gid;
    target.readOnly = target.exists && ::access(target.path.c_str(), W_OK) != 0;
    if (target.readOnly)
        target.readOnlyError = errno;
    target.inPlace = danglingLink || (target.exists && !target.regular);
    return target;
}

const char PathSeparators[] = "/";

Handle createUnique(const std::string& prefix, std::string& temporary, int& error) {
    temporary = prefix + "XXXXXX";
    const Handle file = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        error = errno;
    return file;
}

Handle openInPlace(const std::string& target) {
    return ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

namespace {

mode_t creationMode() {
#ifdef __EMSCRIPTEN__
    // The browser's file system reads its mask as 0777, which would leave the new file
    // unreadable even to the program; it has no other users to keep out.
    return 0666;
#else
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
#endif
}

} // namespace

// The new file takes the old one's permissions and owner; a new name gets the permissions
// that creating it plainly would give (the temporary file starts as 0600).
void keepAttributes(Handle file, const Target& target) {
    if (!target.exists) {
        ::fchmod(file, creationMode());
        return;
    }
    // Giving the file to its old owner works for root only; others may still keep the group.
    if (::fchown(file, target.owner, target.group) != 0)
        (void)!::fchown(file, static_cast<uid_t>(-1), target.group);
    ::fchmod(file, target.mode);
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

} // namespace veltrix::platform
