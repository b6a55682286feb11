/*
 * Console input and output through the C library's buffered streams alone; the remaining
 * operations do nothing or answer false.
 */
#include "platform/console.h"

#include <csignal>
#include <cstdio>

namespace veltrix::platform {

void openClosedStandardStreams() {}

void onEndingSignals(void (*handler)(int)) {
    for (const int signal : {SIGINT, SIGTERM})
        std::signal(signal, handler);
}

void binaryStandardInput() {}

bool isStandardStream(const std::string&, StandardStream) {
    return false;
}

long readStandardInput(char* buffer, std::size_t size, bool (*giveUp)()) {
    // Asked only once: fread then blocks until `size` bytes, the end or an error.
    if (giveUp())
        return GaveUp;
    const std::size_t n = std::fread(buffer, 1, size, stdin);
    // Bytes read before an error are still returned; 0 means the end.
    return n == 0 && std::ferror(stdin) ? -1 : static_cast<long>(n);
}

long writeStandardStream(StandardStream stream, const char* bytes, std::size_t size, bool (*)()) {
    std::FILE* to = stream == StandardStream::Error ? stderr : stdout;
    const std::size_t n = std::fwrite(bytes, 1, size, to);
    // Flushed at once, so a failed delivery gives -1 here.
    return n == size && std::fflush(to) == 0 ? static_cast<long>(n) : -1;
}

// Null on failure; the file is deleted when closed.
std::FILE* spoolFile() {
    return std::tmpfile();
}

} // namespace veltrix::platform
