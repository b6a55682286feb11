#include "platform/console.h"

#include <cerrno>
#include <climits>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrix::platform {

namespace {

// How long a wait for the other side lasts before giveUp is asked again.
constexpr int WaitSliceMs = 100;

// Waits until `fd` is ready for `events`; false when giveUp says so meanwhile. A signal
// cuts the wait short, so giveUp hears of it at once.
bool waitFor(int fd, short events, bool (*giveUp)()) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = poll(&p, 1, WaitSliceMs);
        if (ready > 0)
            return true; // ready, or an error that the read or write reports
        if (ready < 0 && errno != EINTR)
            return true;
        if (giveUp())
            return false;
    }
}

// A regular file or block device never keeps a read or write waiting.
bool neverWaits(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode));
}

} // namespace

void openClosedStandardStreams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor: this one, as those below it are open by now.
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            ::close(null);
        }
    }
}

void onEndingSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // No SA_RESTART: a read or write that waits returns, and its loop asks whether to give
    // up. The handler is taken down as it runs.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void binaryStandardInput() {} // POSIX streams pass bytes unchanged

bool isStandardStream(const std::string& path, StandardStream stream) {
    const int fd = stream == StandardStream::Input    ? STDIN_FILENO
                   : stream == StandardStream::Output ? STDOUT_FILENO
                                                      : STDERR_FILENO;
    struct stat named {
    }, open{};
    return stat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 && !S_ISCHR(open.st_mode) &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

long readStandardInput(char* buffer, std::size_t size, bool (*giveUp)()) {
    const bool waits = !neverWaits(STDIN_FILENO);
    for (;;) {
        if (waits && !waitFor(STDIN_FILENO, POLLIN, giveUp))
            return GaveUp;
        const ssize_t n = ::read(STDIN_FILENO, buffer, size);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR && errno != EAGAIN)
            return -1;
        if (giveUp())
            return GaveUp;
    }
}

long writeStandardStream(StandardStream stream, const char* bytes, std::size_t size,
                         bool (*giveUp)()) {
    const int fd = stream == StandardStream::Error ? STDERR_FILENO : STDOUT_FILENO;
    const bool waits = !neverWaits(fd);
    std::size_t written = 0;
    while (written < size) {
        if (waits && !waitFor(fd, POLLOUT, giveUp))
            return GaveUp;
        // Ready for writing promises room for PIPE_BUF bytes, not for more: a larger write
        // could wait again, past giveUp's reach.
        const std::size_t chunk =
            waits ? std::min<std::size_t>(size - written, PIPE_BUF) : size - written;
        const ssize_t n = ::write(fd, bytes + written, chunk);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return -1;
        if (giveUp())
            return GaveUp;
    }
    return static_cast<long>(written);
}

std::FILE* spoolFile() {
    return std::tmpfile(); // made with O_EXCL and unlinked at once
}

} // namespace veltrix::platform
