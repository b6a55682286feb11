#pragma once
// veltrix-cli: run, check, upload and monitor without a window.

#include "device/serial_link.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace veltrix::cli {

enum ExitCode {
    ExitDone = 0,
    ExitProgramError = 1,
    ExitStepLimit = 2,
    ExitUsage = 64,
    ExitBadLine = 65,
    ExitBadFile = 66,
    ExitNoPort = 69,
    ExitInternal = 70,
    ExitWriteFailed = 74,
};

// `args` without the program name. A FILE of "-" is read from `in`. Results go to `out`,
// messages and summaries to `err`. Upload and monitor use `port`.
int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, SerialLink::SerialPort& port);
// The same with standard input as `in` and a port of its own.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace veltrix::cli
