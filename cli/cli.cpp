// veltrix-cli's entry: --help and --version, the command line read, the command run, and
// how a command that ends early is answered.

#include "cli.h"

#include "check.h"
#include "command.h"
#include "json.h"
#include "options.h"

namespace veltrix::cli {

namespace {

// With --json, an answer in JSON also when the command ends early: an object of its own,
// or the end of the one that is on its way.
void writeJsonFailure(const Failure& f, Io& io) {
    std::ostream& out = io.out;
    // The prefix turns whatever is already written into a valid place for the next member: a fresh
    // object, a closed array, or an object that already has a member. After Done nothing may
    // follow, or the reader would get text behind a finished object.
    switch (io.answer) {
    case Io::Answer::Done:
        return;
    case Io::Answer::None:
        out << "{";
        break;
    case Io::Answer::InArray:
        out << "], ";
        break;
    case Io::Answer::Open:
        out << ", ";
        break;
    }
    // Marked before writing, so a second failure for the same command adds nothing.
    io.answer = Io::Answer::Done;
    out << "\"end\": " << JsonString(f.end) << ", \"message\": " << JsonString(f.message);
    if (!f.file.empty())
        out << ", \"file\": " << JsonString(f.file);
    if (f.line > 0)
        out << ", \"line\": " << f.line;
    out << "}\n";
    // The flush brings a failed write to light here, in time for RunCommandLine's final test of
    // the stream.
    out.flush();
}

// --json before a "--" asks for JSON, whatever else is wrong with the command line.
bool wantsJson(const std::vector<std::string>& args) {
    // Scans the raw arguments, because ParseArguments may throw before any settings exist. For
    // example, "run --json --bad" gives true, while "run -- --json" gives false, since there it is
    // a FILE.
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--json")
            return true;
    }
    return false;
}

} // namespace

std::atomic<int> Interrupt{0};

// Each row takes its number from the enumerator of the same name, so enum and table cannot drift
// apart.
const std::vector<ExitMeaning> ExitCodes = {
#define VELTRIX_EXIT_CODE_ROW(name, code, meaning) {name, meaning},
    VELTRIX_EXIT_CODES(VELTRIX_EXIT_CODE_ROW)
#undef VELTRIX_EXIT_CODE_ROW
};

// writeJsonFailure spells "end", "message", "file" and "line" as literals of its own, so renaming
// one of them means changing both places.
const std::vector<Meaning> JsonKeys = {
    {"printed", "the printed values, in order"},
    {"trace", "with --trace: address, line and status of each step"},
    {"end", "how the command ended (see the end values)"},
    {"error", "a program error's stable English name"},
    {"message", "what ended the run, when it was no \"End\" or step limit"},
    {"file", "the file a refusal is about"},
    {"line", "the line of that file"},
    {"steps", "instructions run"},
    {"time_ms", "simulated time"},
    {"registers", "A, B, C, D, PC and SP"},
    {"status", "the register line"},
    {"port", "input, output, port, pout, pdir, pullup, pulldown"},
    {"pins", "the eight pins, bit 0 first"},
    {"pwm1", "PWM1"},
    {"pwm2", "PWM2"},
    {"memory", "the data cells the run wrote"},
};

const std::vector<Meaning> EndValues = {
    {"end", "\"End\" reached"},
    {"step limit", "--steps reached"},
    {"program error", "a program error, named by error"},
    {"interrupted", "SIGINT, SIGTERM or SIGHUP"},
    {"usage", "a refused command line"},
    {"unreadable file", "a FILE that cannot be read"},
    {"unreadable line", "a program line that cannot be read"},
    {"unwritable file", "standard output or the --vcd file failed"},
    {"internal error", "a fault of the program"},
};

const char* const NumberForms =
    "Numbers are decimal, or hexadecimal after 0x or $, or binary after 0b.";

std::string SignalName(int signal) {
    // The numbers match the offsets in VELTRIX_EXIT_CODES: 2 is SIGINT here and ExitBySigint is
    // 128 + 2 = 130.
    switch (signal) {
    case 1:
        return "SIGHUP";
    case 2:
        return "SIGINT";
    case 15:
        return "SIGTERM";
    default:
        return "signal " + std::to_string(signal);
    }
}

int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, SerialLink::SerialPort& port) {
    if (const auto answer = ProgramAnswer(args)) {
        out << *answer;
        out.flush();
        // Tested only after the flush, since buffered text can fail as late as that.
        if (!out) { // >/dev/full, or a closed standard output
            say(err, std::string(Name) + ": " + WriteFailed("standard output").message);
            return ExitWriteFailed;
        }
        return ExitDone;
    }
    port.SetCommandLineWording(true);
    Io io{in, out, err, port, wantsJson(args)};
    int code = ExitInternal;
    try {
        // A normal return skips the stream test at the end; Check, Upload and Monitor call
        // checkOut themselves. The handlers for UsageError and WriteFailed must stay ahead of the
        // one for Failure, their base class, which would otherwise catch them.
        return RunCommand(ParseArguments(args), io);
    } catch (const UsageError& e) {
        say(err, std::string(Name) + ": " + e.message);
        err << "Try '" << Name << " --help'.\n";
        if (io.json)
            writeJsonFailure(e, io);
        code = e.code;
    } catch (const WriteFailed& e) {
        say(err, std::string(Name) + ": " + e.message);
        if (io.json && e.file != "standard output")
            writeJsonFailure(e, io);
        // Returns at once, so a failed standard output is not reported a second time below.
        return e.code;
    } catch (const Failure& e) {
        say(err, std::string(Name) + ": " + e.message);
        if (io.json)
            writeJsonFailure(e, io);
        code = e.code;
    } catch (const std::exception& e) {
        say(err, std::string(Name) + ": " + MessageOf(e));
        if (io.json)
            writeJsonFailure(Failure(ExitInternal, "internal error", MessageOf(e)), io);
        code = ExitInternal;
    }
    // The answer itself must have been written too, unless a signal ended the command.
    if (!out && code < ExitBySignal) {
        // A lost answer outranks the command's own code: 65 becomes 74, while 130 stays 130.
        say(err, std::string(Name) + ": " + WriteFailed("standard output").message);
        return ExitWriteFailed;
    }
    return code;
}

} // namespace veltrix::cli
