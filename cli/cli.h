#pragma once
// veltrix-cli: run, check, upload and monitor without a window.

#include "device/serial_link.h"

#include <atomic>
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
// A command ended by a signal ends with 128 and its number: 129 SIGHUP, 130 SIGINT,
// 143 SIGTERM.
constexpr int ExitBySignal = 128;

// What the exit codes, the JSON answer's keys and its `end` values mean: the usage, the
// README and the manual page list the same, and a test holds them to these tables.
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
// The same with standard input as `in` and a port of its own.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace veltrix::cli
