#include "cli.h"

#include "platform/console.h"

#include <iostream>

namespace {

// Asks the running command to end with its output whole; a second signal of the same kind
// ends the program at once.
void askToEnd(int signal) {
    veltrix::cli::Interrupt.store(signal);
}

} // namespace

int main(int argc, char** argv) {
    veltrix::platform::onEndingSignals(askToEnd);
    std::ios::sync_with_stdio(false);
    // A program file read from standard input keeps its bytes, CR LF included.
    veltrix::platform::binaryStandardInput();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return veltrix::cli::RunCommandLine(args, std::cout, std::cerr);
}
