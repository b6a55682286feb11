#include "cli.h"

#include "check.h"
#include "json.h"
#include "printable.h"
#include "simulate.h"
#include "vcd.h"

#include "device/device_link.h"
#include "device/port_names.h"
#include "device/serial_link.h"
#include "program/editor.h"
#include "program/errors.h"
#include "program/program_file.h"
#include "program/replace_file.h"
#include "simulator/loader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#ifndef VELTRIX_VERSION
#define VELTRIX_VERSION "unknown"
#endif

namespace veltrix::cli {

namespace {

const char* const Name = "veltrix-cli";

const char* const Usage = R"(Usage: veltrix-cli COMMAND [OPTIONS] [--] [FILE...]

Commands:
  run FILE       simulate the program without a window, without real-time waits
  check FILE...  list the lines that cannot be loaded or sent, with their line numbers,
                 and warnings about lines that will surely misbehave
  upload FILE    send the program to the board, as Run or EEPROM in the window
  monitor        print what the board sends

A FILE of - is standard input. Options follow the command; -- ends them.
Numbers are decimal, or hexadecimal after 0x or $, or binary after 0b.

Options of run:
  --steps N            stop after N instructions (default 1000000)
  --input N            the value "Input A" reads, 0 to 255
  --pin BIT=high|low   check the High or Low box of pin BIT (0 to 7); repeatable
  --ad0 N, --ad1 N, --ad2 N
                       the analogue inputs, 0 to 255 (default 50)
  --trace              one line per instruction: address, listing line, registers
  --json               one JSON object with the results instead of the text output;
                       also for a refused command line, file or line
  --vcd FILE           a Value Change Dump of pins, directions, PWM and registers
                       over simulated time, for a waveform viewer

Options of upload and monitor:
  --port PORT          the serial port: COM4: or USB0: as in the window, or a device
                       such as /dev/ttyUSB0 or \\.\COM12
  --board NAME         Pico (default), Nano or Tiny
  --eeprom             upload: store the program in the board's EEPROM
  --monitor SECONDS    upload: then print what the board sends for SECONDS
  --seconds N          monitor: stop after N seconds (default: until interrupted)

  --help, --version

Results go to standard output, messages and summaries to standard error.
Exit codes: 0 done, 1 program error, 2 step limit reached, 64 usage,
65 a program line that cannot be read, 66 a file that cannot be read,
69 a port that cannot be opened or that went away, 70 an internal error,
74 a failed write (standard output or the --vcd file).
)";

// What ends a command early: its exit code, and what the JSON answer says about it.
class Failure : public std::runtime_error {
public:
    Failure(int code, const char* end, const std::string& message, std::string file = {},
            int line = 0)
        : std::runtime_error(message), code(code), end(end), message(message),
          file(std::move(file)), line(line) {}
    int code;
    const char* end;
    std::string message; // whole, where what() would end at a zero byte
    std::string file;    // where there is one
    int line;
};

class UsageError : public Failure {
public:
    explicit UsageError(const std::string& message) : Failure(ExitUsage, "usage", message) {}
};

// A write that did not reach its file: standard output or the --vcd file.
class WriteFailed : public Failure {
public:
    explicit WriteFailed(const std::string& what, int error = errno)
        : Failure(ExitWriteFailed, "unwritable file",
                  "cannot write " + what + (error ? ": " + systemReason(error) : std::string()),
                  what) {}
};

// The streams of one command, and whether it answers in JSON.
struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    SerialLink::SerialPort& port; // of upload and monitor
    bool json = false;
    bool answerStarted = false; // the JSON answer is on its way; no second object after it
};

// One human-readable line on standard error, with text from files made harmless.
void say(std::ostream& err, const std::string& line) {
    err << Printable(line) << '\n';
}

// Standard output must have taken everything written so far (checked on each flush).
void checkOut(std::ostream& out) {
    if (!out)
        throw WriteFailed("standard output");
}

// Options of each command, and whether they take a value.
const std::map<std::string, std::map<std::string, bool>> CommandOptions = {
    {"run",
     {{"--steps", true},
      {"--input", true},
      {"--pin", true},
      {"--ad0", true},
      {"--ad1", true},
      {"--ad2", true},
      {"--trace", false},
      {"--json", false},
      {"--vcd", true}}},
    {"check", {}},
    {"upload", {{"--port", true}, {"--board", true}, {"--eeprom", false}, {"--monitor", true}}},
    {"monitor", {{"--port", true}, {"--board", true}, {"--seconds", true}}},
};

struct Arguments {
    std::string command;
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> options; // in order, repeats kept

    bool has(const std::string& name) const {
        for (const auto& option : options)
            if (option.first == name)
                return true;
        return false;
    }
    std::optional<std::string> last(const std::string& name) const {
        std::optional<std::string> value;
        for (const auto& option : options)
            if (option.first == name)
                value = option.second;
        return value;
    }
};

Arguments parse(const std::vector<std::string>& args) {
    Arguments a;
    if (args.empty())
        throw UsageError("no command given");
    a.command = args[0];
    const auto known = CommandOptions.find(a.command);
    if (known == CommandOptions.end()) {
        if (a.command.size() > 1 && a.command[0] == '-')
            throw UsageError("unknown command '" + a.command +
                             "'; options follow the command, as in: veltrix-cli run FILE " +
                             a.command);
        throw UsageError("unknown command '" + a.command + "'");
    }
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            a.files.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const auto option = known->second.find(name);
        if (option == known->second.end())
            throw UsageError("unknown option '" + name + "' for " + a.command);
        if (option->second && !value) {
            if (i + 1 >= args.size())
                throw UsageError("option '" + name + "' needs a value");
            value = args[++i];
        } else if (!option->second && value) {
            throw UsageError("option '" + name + "' takes no value");
        }
        a.options.emplace_back(name, value.value_or(""));
    }
    if (a.command == "monitor" && !a.files.empty())
        throw UsageError("monitor takes no FILE");
    if (a.command == "check" && a.files.empty())
        throw UsageError("check needs at least one FILE");
    if ((a.command == "run" || a.command == "upload") && a.files.size() != 1)
        throw UsageError(a.command + " needs exactly one FILE");
    return a;
}

// The forms every number option takes: decimal, hexadecimal after 0x or $, binary after 0b.
std::optional<std::uint64_t> numberOf(const std::string& text) {
    std::string digits = text;
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        base = 16, digits = text.substr(2);
    else if (text.size() > 1 && text[0] == '$')
        base = 16, digits = text.substr(1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B'))
        base = 2, digits = text.substr(2);
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                               : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                               : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                      : 99;
        if (digit >= base || value > (UINT64_MAX - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

// A whole number in [minimum, maximum].
std::uint64_t wholeNumber(const std::string& option, const std::string& text, std::uint64_t minimum,
                          std::uint64_t maximum) {
    const auto value = numberOf(text);
    if (!value || *value < minimum || *value > maximum)
        throw UsageError(option + " needs a whole number from " + std::to_string(minimum) + " to " +
                         std::to_string(maximum) + ", not '" + text + "'");
    return *value;
}

// Seconds: a whole number in any of its forms, or a decimal fraction such as 0.5.
double seconds(const std::string& option, const std::string& text) {
    constexpr double Most = 1e6;
    if (const auto whole = numberOf(text); whole && *whole <= Most)
        return static_cast<double>(*whole);
    const bool decimal =
        !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
    char* end = nullptr;
    const double value = decimal ? std::strtod(text.c_str(), &end) : -1;
    if (!decimal || *end != '\0' || !std::isfinite(value) || value < 0 || value > Most)
        throw UsageError(option + " needs a number of seconds, not '" + text + "'");
    return value;
}

PinSetting pinSetting(const std::string& text) {
    const std::size_t eq = text.find('=');
    const std::string level = eq == std::string::npos ? "" : text.substr(eq + 1);
    if (eq != 1 || text[0] < '0' || text[0] > '7' || (level != "high" && level != "low"))
        throw UsageError("--pin needs BIT=high or BIT=low with BIT from 0 to 7, not '" + text +
                         "'");
    return {text[0] - '0', level == "high"};
}

// The port and board of upload and monitor, and how long to show what the board sends.
struct Connection {
    std::string port;
    std::string board;
    std::optional<double> seconds; // for ever when empty
};

// "Pico, Nano or Tiny"
std::string boardList() {
    std::string list;
    for (std::size_t i = 0; i < BoardNames.size(); ++i)
        list += std::string(i == 0                      ? ""
                            : i + 1 < BoardNames.size() ? ", "
                                                        : " or ") +
                std::string(BoardNames[i]);
    return list;
}

// The port text for what users of other tools type as well: a device path such as
// /dev/ttyUSB0 or \\.\COM12, or a name without its colon.
std::string portText(const std::string& given, [[maybe_unused]] const std::string& deviceFolder) {
    if (given.back() == ':')
        return given;
    std::string name = given;
    if (name.rfind(SerialLink::DevicePrefix, 0) == 0)
        name = name.substr(std::strlen(SerialLink::DevicePrefix));
#ifndef _WIN32
    if (name.find('/') != std::string::npos) {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(deviceFolder).lexically_normal();
        fs::path path = fs::path(name).lexically_normal();
        std::error_code error;
        if (path.parent_path() != folder)
            path = fs::weakly_canonical(path, error); // a link such as /dev/serial/by-id/...
        std::string text = path.parent_path() == folder
                               ? veltrix::PortTextForSystemPort(path.filename().string())
                               : std::string();
        // The text must lead back to this device, not to another of a similar name.
        if (!text.empty() &&
            veltrix::DevicePath(SerialLink::SplitPortSpec(text).deviceName, deviceFolder) !=
                (fs::path(deviceFolder) / path.filename()).string())
            text.clear();
        if (text.empty())
            throw UsageError("--port: " + given + " is no serial device of " + deviceFolder +
                             " that this program can name; give its port text, e.g. USB0:");
        return text;
    }
#endif
    if (name.find_first_of("\\/") != std::string::npos)
        throw UsageError("--port: " + given + " names no serial port; give e.g. COM4:");
    const std::string text = veltrix::PortTextForSystemPort(name);
    return text.empty() ? name + ":" : text;
}

Connection connection(const Arguments& a, const std::string& secondsOption, const Io& io) {
    Connection c;
    const auto port = a.last("--port");
    if (!port || port->empty())
        throw UsageError(a.command +
                         " needs --port TEXT, e.g. --port COM4: or --port /dev/ttyUSB0");
    c.port = portText(*port, io.port.DeviceFolder());
    c.board = a.last("--board").value_or(std::string(BoardNames[0]));
    if (std::find(BoardNames.begin(), BoardNames.end(), c.board) == BoardNames.end())
        throw UsageError("--board needs " + boardList() + ", not '" + c.board + "'");
    if (const auto text = a.last(secondsOption))
        c.seconds = seconds(secondsOption, *text);
    return c;
}

std::string seconds3(std::uint64_t ms) {
    std::string fraction = std::to_string(ms % 1000);
    return std::to_string(ms / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction +
           " s";
}

// A program file holds at most 256 instructions and their labels and remarks; anything
// much larger (/dev/zero, a disk image given by mistake) is refused before it fills memory.
constexpr std::size_t MaxProgramBytes = 1 << 20;

// How a FILE is named in messages: "-" is standard input.
std::string shownName(const std::string& path) {
    return path == "-" ? "(standard input)" : path;
}

[[noreturn]] void unreadable(const std::string& path, const std::string& message) {
    throw Failure(ExitBadFile, "unreadable file", message, shownName(path));
}

// The whole of a FILE, read once, so that a FIFO or standard input works like a file.
std::string readInput(const std::string& path, std::istream& standardInput) {
    const std::string name = "The file \"" + shownName(path) + "\"";
    std::ifstream file;
    std::istream* in = &standardInput;
    if (path != "-") {
        namespace fs = std::filesystem;
        const fs::path file_path = fs::u8path(path);
        std::error_code ignored;
        errno = 0;
        // Some systems open a folder for reading and only fail on the first read.
        if (fs::is_directory(file_path, ignored))
            unreadable(path, name + " cannot be opened: it is a folder.");
        file.open(file_path, std::ios::binary);
        if (!file.is_open()) {
            const int error = errno;
            unreadable(path, name + " cannot be opened" +
                                 (error ? ": " + systemReason(error) : std::string()) + ".");
        }
        in = &file;
    }
    std::string text;
    char block[1 << 16];
    while (in->read(block, sizeof block) || in->gcount() > 0) {
        text.append(block, static_cast<std::size_t>(in->gcount()));
        if (text.size() > MaxProgramBytes)
            unreadable(path, name + " is larger than " + std::to_string(MaxProgramBytes >> 20) +
                                 " MB, far more than a program of 256 instructions; it is no "
                                 "program file.");
    }
    if (in->bad())
        unreadable(path, name + " could not be read to its end.");
    return text;
}

// A program file read and corrected as Open does.
struct Program {
    VectorListing listing;
    Editor editor{listing};
    std::vector<Finding> findings;
    bool hasErrors() const {
        return std::any_of(findings.begin(), findings.end(),
                           [](const Finding& f) { return !f.warning; });
    }
};

// Reads and checks `path`; a Failure when it cannot be read.
void openProgram(const std::string& path, Program& program, std::istream& standardInput) {
    const std::string text = readInput(path, standardInput);
    program.editor.setUp();
    bool corrected = true;
    std::string correctionMessage;
    try {
        std::istringstream in(text);
        readProgram(program.editor, in, shownName(path));
    } catch (const std::runtime_error& e) {
        corrected = false; // the lines are in; a label or jump line could not be read
        correctionMessage = MessageOf(e);
    }
    program.findings = CheckProgram(text, program.listing);
    if (!corrected && !program.hasErrors())
        program.findings.insert(program.findings.begin(), {0, correctionMessage});
}

std::string findingLine(const std::string& path, const Finding& f) {
    return shownName(path) + ':' + (f.line > 0 ? std::to_string(f.line) + ":" : std::string()) +
           (f.warning ? " warning: " : " ") + f.message;
}

void printFindings(const std::string& path, const std::vector<Finding>& findings,
                   std::ostream& to) {
    for (const Finding& f : findings)
        to << Printable(findingLine(path, f)) << '\n';
}

// The program of run and upload: every finding on standard error, and the first error
// ends the command.
void openSoundProgram(const std::string& path, Program& program, Io& io) {
    openProgram(path, program, io.in);
    if (!program.hasErrors())
        return;
    printFindings(path, program.findings, io.err);
    const auto first = std::find_if(program.findings.begin(), program.findings.end(),
                                    [](const Finding& f) { return !f.warning; });
    throw Failure(ExitBadLine, "unreadable line", findingLine(path, *first), shownName(path),
                  first->line);
}

// Every file is checked; the worst result decides: a file that cannot be read, then a
// line that cannot be read. Warnings leave the result alone.
int check(const Arguments& a, Io& io) {
    int worst = ExitDone;
    for (const std::string& path : a.files) {
        Program program;
        try {
            openProgram(path, program, io.in);
        } catch (const Failure& e) { // the file cannot be read; the others are checked
            say(io.err, std::string(Name) + ": " + e.message);
            worst = e.code;
            continue;
        }
        printFindings(path, program.findings, io.out);
        checkOut(io.out);
        if (program.hasErrors())
            worst = std::max<int>(worst, ExitBadLine); // 66 over 65 over 0
    }
    io.out.flush();
    checkOut(io.out);
    return worst;
}

// A stable English name of a program error, beside the simulator's own message.
const char* programErrorKey(const std::string& message) {
    if (message == ProgramErrorMessage)
        return "line outside the program";
    if (message == DivisionByZeroMessage)
        return "division by zero";
    if (message == NoProgramMessage)
        return "no instructions";
    return "program error";
}

// The keys of the run's JSON object that are known only at its end.
void writeRunEnd(const RunResult& r, std::ostream& j) {
    const Machine& m = r.machine;
    const char* end = r.end == RunEnd::End         ? "end"
                      : r.end == RunEnd::StepLimit ? "step limit"
                                                   : "program error";
    j << ", \"end\": " << JsonString(end);
    if (r.end == RunEnd::ProgramError)
        j << ", \"error\": " << JsonString(programErrorKey(r.message))
          << ", \"message\": " << JsonString(r.message);
    j << ", \"steps\": " << r.steps << ", \"time_ms\": " << r.timeMs;
    j << ", \"registers\": {\"A\": " << int(m.RegA) << ", \"B\": " << int(m.RegB)
      << ", \"C\": " << int(m.RegC) << ", \"D\": " << int(m.RegD)
      << ", \"PC\": " << m.ProgramCounter << ", \"SP\": " << int(m.StackPointer) << "}";
    j << ", \"status\": " << JsonString(StatusLine(m));
    j << ", \"port\": {\"input\": " << int(r.port.input)
      << ", \"output\": " << int(r.port.outputHigh) << ", \"port\": " << int(r.port.pins)
      << ", \"pout\": " << int(m.PortOut) << ", \"pdir\": " << int(m.PortDir)
      << ", \"pullup\": " << int(m.PullUp) << ", \"pulldown\": " << int(m.PullDown) << "}";
    j << ", \"pins\": [";
    for (int bit = 0; bit < 8; ++bit)
        j << (bit ? ", " : "") << ((m.PortPins >> bit) & 1);
    j << "], \"pwm1\": " << r.pwm1 << ", \"pwm2\": " << r.pwm2;
    j << ", \"memory\": [";
    bool first = true;
    for (int address = 0; address < 256; ++address) {
        if (!r.written[address])
            continue;
        j << (first ? "" : ", ") << "{\"address\": " << address
          << ", \"value\": " << int(m.DataMemory[address]) << "}";
        first = false;
    }
    j << "]}\n";
}

// The elements of one JSON array, written as they come.
class JsonArray {
public:
    JsonArray(Io& io, const char* opening) : io_(io), out_(io.out), opening_(opening) {}
    // Writes the opening once; the run's object starts only when the run has started, so
    // that a program the loader refuses is answered by the error object alone.
    void open() {
        if (opening_)
            out_ << opening_;
        opening_ = nullptr;
        io_.answerStarted = true;
    }
    template <typename Element> void add(const Element& element) {
        open();
        out_ << (first_ ? "" : ", ") << element;
        first_ = false;
        checkOut(out_);
    }
    void close() {
        open();
        if (!closed_)
            out_ << ']';
        closed_ = true;
    }

private:
    Io& io_;
    std::ostream& out_;
    const char* opening_;
    bool first_ = true;
    bool closed_ = false;
};

int run(const Arguments& a, Io& io) {
    RunOptions options;
    std::optional<std::string> vcdPath;
    for (const auto& [name, value] : a.options) {
        if (name == "--steps")
            options.stepLimit = wholeNumber(name, value, 0, 1000000000000ULL);
        else if (name == "--pin")
            options.pins.push_back(pinSetting(value));
        else if (name == "--ad0" || name == "--ad1" || name == "--ad2")
            options.analog[name[4] - '0'] = static_cast<int>(wholeNumber(name, value, 0, 255));
        else if (name == "--trace")
            options.trace = true;
        else if (name == "--input")
            options.input = static_cast<std::uint8_t>(wholeNumber(name, value, 0, 255));
        else if (name == "--vcd")
            vcdPath = value;
    }

    const std::string& path = a.files[0];
    Program program;
    openSoundProgram(path, program, io);

    std::ofstream vcdFile;
    std::optional<VcdWriter> vcd;
    if (vcdPath) {
        if (vcdPath->empty())
            throw UsageError("--vcd needs a FILE");
        errno = 0;
        vcdFile.open(std::filesystem::u8path(*vcdPath), std::ios::binary | std::ios::trunc);
        if (!vcdFile)
            throw WriteFailed(*vcdPath);
        vcd.emplace(vcdFile, std::string(Name) + " " + VELTRIX_VERSION);
    }
    const auto vcdChecked = [&] {
        if (!vcdFile)
            throw WriteFailed(*vcdPath);
    };
    if (vcd) { // a file that takes nothing is refused before the run
        vcdFile.flush();
        vcdChecked();
    }

    std::ostream& out = io.out;
    JsonArray printed(io, "{\"printed\": [");
    JsonArray traced(io, ", \"trace\": [");
    RunOutput output;
    if (io.json) {
        output.printed = [&](int value) { printed.add(value); };
        output.trace = [&](int address, const std::string& line, const std::string& status) {
            traced.add("{\"address\": " + std::to_string(address) + ", \"line\": " +
                       JsonString(line) + ", \"status\": " + JsonString(status) + "}");
        };
    } else {
        output.printed = [&](int value) {
            out << value << '\n';
            checkOut(out);
        };
        output.trace = [&](int address, const std::string& line, const std::string& status) {
            out << address << '\t' << Printable(line) << '\t' << status << '\n';
            checkOut(out);
        };
    }
    if (vcd)
        output.panel = [&](std::uint64_t timeMs, const PanelState& state) {
            vcd->add(timeMs, state);
            vcdChecked();
        };

    RunResult result;
    try {
        if (io.json && options.trace) {
            // The object holds the printed values before the trace, yet the run makes them
            // together: a first run without the trace writes the printed values, and the
            // same run again (it is deterministic) the trace. Nothing is kept in between.
            RunOptions untraced = options;
            untraced.trace = false;
            RunOutput printing;
            printing.printed = output.printed;
            Simulate(program.listing, untraced, printing);
            printed.close();
            output.printed = nullptr;
        }
        result = Simulate(program.listing, options, output);
    } catch (const ConversionError& e) { // the loader refused what the check let through
        throw Failure(ExitBadLine, "unreadable line", shownName(path) + ": " + e.message(),
                      shownName(path));
    } catch (const ProgramTooLongError& e) {
        throw Failure(ExitBadLine, "unreadable line", shownName(path) + ": " + e.what(),
                      shownName(path));
    }

    if (vcd) {
        vcd->finish(result.timeMs);
        vcdFile.flush();
        vcdChecked();
    }
    if (io.json) {
        printed.close();
        if (options.trace)
            traced.close();
        writeRunEnd(result, out);
    }
    out.flush();
    checkOut(out);
    const std::string ran =
        std::to_string(result.steps) + " steps, " + seconds3(result.timeMs) + " simulated";
    switch (result.end) {
    case RunEnd::End:
        io.err << "End after " << ran << '\n';
        break;
    case RunEnd::StepLimit:
        io.err << "Step limit reached: " << ran << '\n';
        break;
    case RunEnd::ProgramError:
        io.err << result.message << " (after " << ran << ")\n";
        break;
    }
    io.err << StatusLine(result.machine) << '\n';
    return result.end == RunEnd::End         ? ExitDone
           : result.end == RunEnd::StepLimit ? ExitStepLimit
                                             : ExitProgramError;
}

// Shows what the board sends, for `forSeconds` (for ever when empty): the bytes as they
// came, with the board's CR (and a LF right after it) as one line end. Ends with a
// Failure when the device goes away.
void showReceived(const std::string& port, std::optional<double> forSeconds, Io& io) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(forSeconds.value_or(0)));
    std::vector<char> block(1 << 16);
    std::string shown;
    bool afterCr = false;
    for (;;) {
        int waitMs = 100;
        if (forSeconds) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return;
            waitMs = static_cast<int>(std::min<long long>(left, waitMs));
        }
        const std::int32_t n =
            io.port.ReadAvailable(block.data(), static_cast<std::int32_t>(block.size()), waitMs);
        if (n < 0) {
            io.out.flush();
            throw Failure(ExitNoPort, "port", "the device of port " + port + " went away");
        }
        if (n == 0)
            continue;
        const std::string_view got(block.data(), static_cast<std::size_t>(n));
        if (got.find('\r') == std::string_view::npos && !(afterCr && got[0] == '\n')) {
            io.out.write(got.data(), static_cast<std::streamsize>(got.size())); // most blocks
        } else {
            shown.clear();
            for (const char c : got) {
                if (!(c == '\n' && afterCr))
                    shown += c == '\r' ? '\n' : c;
                afterCr = c == '\r';
            }
            io.out.write(shown.data(), static_cast<std::streamsize>(shown.size()));
        }
        afterCr = got.back() == '\r';
        io.out.flush();
        checkOut(io.out);
    }
}

[[noreturn]] void portFailure(const std::string& port, const Io& io) {
    throw Failure(ExitNoPort, "port",
                  "port " + port + " cannot be opened: " + io.port.OpenFailureReason());
}

int upload(const Arguments& a, Io& io) {
    const Connection c = connection(a, "--monitor", io);

    Program program;
    openSoundProgram(a.files[0], program, io);

    MemoryTextField edit8;
    DeviceLink link(program.listing, edit8, io.port);
    io.port.StartTimeBase();
    link.SetConnection(c.port, c.board);
    link.TransferProgram(a.has("--eeprom") ? EepromParameters : RunParameters);
    if (link.PortOk == 0)
        portFailure(c.port, io);
    io.out << edit8.text() << std::endl;
    checkOut(io.out);
    if (c.seconds) {
        link.FlushIfPending();
        showReceived(c.port, c.seconds, io);
    }
    io.port.ClosePort();
    return ExitDone;
}

int monitor(const Arguments& a, Io& io) {
    const Connection c = connection(a, "--seconds", io);

    MemoryTextField edit8;
    VectorListing none;
    DeviceLink link(none, edit8, io.port);
    io.port.StartTimeBase();
    link.SetConnection(c.port, c.board);
    if (link.Open() == 0)
        portFailure(c.port, io);
    showReceived(c.port, c.seconds, io);
    io.port.ClosePort();
    return ExitDone;
}

// With --json, an answer in JSON also when the command ends early.
void writeJsonFailure(const Failure& f, Io& io) {
    if (io.answerStarted)
        return; // standard output holds part of the result; another object would break it
    std::ostream& out = io.out;
    out << "{\"end\": " << JsonString(f.end) << ", \"message\": " << JsonString(f.message);
    if (!f.file.empty())
        out << ", \"file\": " << JsonString(f.file);
    if (f.line > 0)
        out << ", \"line\": " << f.line;
    out << "}\n";
    out.flush();
}

// --json before a "--" asks for JSON, whatever else is wrong with the command line.
bool wantsJson(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--json")
            return true;
    }
    return false;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, SerialLink::SerialPort& port) {
    for (const std::string& arg : args) {
        if (arg == "--")
            break; // a file named -h
        if (arg == "--help" || arg == "-h") {
            out << Usage;
            return ExitDone;
        }
        if (arg == "--version") {
            out << Name << ' ' << VELTRIX_VERSION << '\n';
            return ExitDone;
        }
    }
    port.SetCommandLineWording(true);
    Io io{in, out, err, port, wantsJson(args)};
    int code = ExitInternal;
    try {
        const Arguments a = parse(args);
        if (a.command == "run")
            return run(a, io);
        if (a.command == "check")
            return check(a, io);
        if (a.command == "upload")
            return upload(a, io);
        return monitor(a, io);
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
    // The answer itself must have been written too.
    if (!out) {
        say(err, std::string(Name) + ": " + WriteFailed("standard output").message);
        return ExitWriteFailed;
    }
    return code;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SerialLink::SerialPort port;
    return RunCommandLine(args, std::cin, out, err, port);
}

} // namespace veltrix::cli
