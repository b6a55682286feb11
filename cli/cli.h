#pragma once
// veltrix-cli: run, check, upload and monitor without a window.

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
};

// `args` without the program name. Results go to `out`, messages and summaries to `err`.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace veltrix::cli
