#include "platform/console.h"

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace veltrix::platform {

void onEndingSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // Reads and writes go on; the handler is taken down as it runs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void binaryStandardInput() {} // POSIX streams pass bytes unchanged

bool isStandardStream(const std::string& path, StandardStream stream) {
    const int fd = stream == StandardStream::Input ? STDIN_FILENO : STDOUT_FILENO;
    struct stat named {
    }, open{};
    return stat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

} // namespace veltrix::platform
