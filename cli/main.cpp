#include "cli.h"
#include "standard_streams.h"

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
    using veltrix::cli::StandardBuffer;
    using veltrix::platform::StandardStream;
    // Before anything is opened, so that no file or port becomes a closed standard stream.
    veltrix::platform::openClosedStandardStreams();
    veltrix::platform::onEndingSignals(askToEnd);
    // A program file read from standard input keeps its bytes, CR LF included.
    veltrix::platform::binaryStandardInput();
    StandardBuffer inBuffer(StandardStream::Input), outBuffer(StandardStream::Output),
        errBuffer(StandardStream::Error);
    std::istream in(&inBuffer);
    std::ostream out(&outBuffer), err(&errBuffer);
    err.setf(std::ios::unitbuf);
    const std::vector<std::string> args(argv + 1, argv + argc);
    SerialLink::SerialPort port;
    return veltrix::cli::RunCommandLine(args, in, out, err, port);
}
