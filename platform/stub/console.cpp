/*
 * Uses the standard library alone: std::signal installs the caller's handler, and the
 * standard-stream functions are inert.
 */
#include "platform/console.h"

#include <csignal>

namespace veltrix::platform {

void onEndingSignals(void (*handler)(int)) {
    for (const int signal : {SIGINT, SIGTERM})
        std::signal(signal, handler);
}

void binaryStandardInput() {}

bool isStandardStream(const std::string&, StandardStream) {
    return false;
}

} // namespace veltrix::platform
