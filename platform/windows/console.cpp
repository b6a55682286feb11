#include "platform/console.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace veltrix::platform {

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

} // namespace veltrix::platform
