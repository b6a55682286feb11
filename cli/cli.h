#pragma once
// veltrix-cli: run, check, upload and monitor without a window.

#include "device/serial_link.h"

#include <atomic>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace veltrix::cli {

// A command ended by a signal ends with 128 and its number: 129 SIGHUP, 130 SIGINT,
// 143 SIGTERM.
constexpr int ExitBySignal = 128;

// The exit codes, one row each: name, code, meaning. ExitCode and ExitCodes are made from
// it, so a code cannot lack its meaning in the usage.
#define VELTRIX_EXIT_CODES(X)                                                                      \
    X(ExitDone, 0, "done: \"End\" reached, check found nothing, upload sent")                      \
    X(ExitProgramError, 1,                                                                         \
      "program error: a line outside the program, division by zero, no instructions")              \
    X(ExitStepLimit, 2, "step limit reached")                                                      \
    X(ExitUsage, 64, "usage: unknown command or option, a value out of range or missing")          \
    X(ExitBadLine, 65, "a program line that cannot be read")                                       \
    X(ExitBadFile, 66, "a file that cannot be read, or too large to be a program")                 \
    X(ExitNoPort, 69, "a port that cannot be opened, or whose device went away or does not read")  \
    X(ExitInternal, 70, "an internal error")                                                       \
    X(ExitWriteFailed, 74, "a failed write: standard output or the --vcd file")                    \
    X(ExitBySighup, ExitBySignal + 1, "ended by SIGHUP, output whole")                             \
    X(ExitBySigint, ExitBySignal + 2, "ended by SIGINT (Ctrl+C), output whole")                    \
    X(ExitBySigterm, ExitBySignal + 15, "ended by SIGTERM, output whole")

enum ExitCode {
#define VELTRIX_EXIT_CODE_ENUM(name, code, meaning) name = code,
    VELTRIX_EXIT_CODES(VELTRIX_EXIT_CODE_ENUM)
#undef VELTRIX_EXIT_CODE_ENUM
};

// What the exit codes, the JSON answer's keys and its `end` values mean: the usage,
// docs/command-line.md and the manual page list the same, and a test holds them to these
// tables.
struct Meaning {
    const char* name;
    const char* meaning;
};
struct ExitMeaning {
    int code;
    const char* meaning;
};
extern const std::vector<ExitMeaning> ExitCodes;
extern const std::vector<Meaning> JsonKeys;
extern const std::vector<Meaning> EndValues;
// The forms every number option takes, as one sentence.
extern const char* const NumberForms;

// The number of the signal (SIGINT, SIGTERM, SIGHUP) that asks the running command to
// end, 0 while none came. The program's main sets it from its signal handlers; run ends
// after the current step, monitor after the current block, upload after its transfer,
// each with its output whole, and exits with ExitBySignal plus the number.
extern std::atomic<int> Interrupt;

// `args` without the program name. A FILE of "-" is read from `in`. Results go to `out`,
// messages and summaries to `err`. Upload and monitor use `port`.
int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, SerialLink::SerialPort& port);

} // namespace veltrix::cli
