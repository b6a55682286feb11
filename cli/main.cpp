#include "cli.h"

#include <csignal>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Asks the running command to end with its output whole. The handler is taken down as it
// runs, so a second signal of the same kind ends the program at once.
void askToEnd(int signal) {
    veltrix::cli::Interrupt.store(signal);
}

void catchEndingSignals() {
#ifdef _WIN32
    for (const int signal : {SIGINT, SIGTERM})
        std::signal(signal, askToEnd);
#else
    struct sigaction action {};
    action.sa_handler = askToEnd;
    // Reads and writes go on; the command looks at the flag.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
#endif
}

} // namespace

int main(int argc, char** argv) {
    catchEndingSignals();
    std::ios::sync_with_stdio(false);
#ifdef _WIN32
    // A program file read from standard input keeps its bytes, CR LF included.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
    return veltrix::cli::RunCommandLine(args, std::cout, std::cerr);
}
