#include "platform/console.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace veltrix::platform {

void openClosedStandardStreams() {} // a new handle never takes a standard stream's place

void onEndingSignals(void (*handler)(int)) {
    // The C run time takes a handler down as it runs, as SA_RESETHAND does.
    for (const int signal : {SIGINT, SIGTERM})
        std::signal(signal, handler);
}

void binaryStandardInput() {
    _setmode(_fileno(stdin), _O_BINARY);
}

bool isStandardStream(const std::string&, StandardStream) {
    return false;
}

// Reads and writes block as ever; giveUp is asked between them.
long readStandardInput(char* buffer, std::size_t size, bool (*giveUp)()) {
    if (giveUp())
        return GaveUp;
    return _read(_fileno(stdin), buffer, static_cast<unsigned>(size));
}

long writeStandardStream(StandardStream stream, const char* bytes, std::size_t size, bool (*)()) {
    const int fd = _fileno(stream == StandardStream::Error ? stderr : stdout);
    std::size_t written = 0;
    while (written < size) {
        const int n = _write(fd, bytes + written, static_cast<unsigned>(size - written));
        if (n <= 0)
            return -1;
        written += static_cast<std::size_t>(n);
    }
    return static_cast<long>(written);
}

std::FILE* spoolFile() {
    // The C run time's tmpfile may pick the root of the drive, where a user may not write.
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"vlx", 0, name) == 0)
        return nullptr;
    const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* spool = _fdopen(fd, "w+b");
    if (!spool)
        _close(fd);
    return spool;
}

} // namespace veltrix::platform
