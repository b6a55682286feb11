#include "cli.h"

#include "check.h"
#include "json.h"
#include "simulate.h"

#include "device/device_link.h"
#include "device/serial_link.h"
#include "program/editor.h"
#include "program/errors.h"
#include "program/parse_number.h"
#include "program/program_file.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#ifndef VELTRIX_VERSION
#define VELTRIX_VERSION "unknown"
#endif

namespace veltrix::cli {

namespace {

const char* const Name = "veltrix-cli";

const char* const Usage = R"(Usage: veltrix-cli COMMAND [OPTIONS]

Commands:
  run FILE       simulate the program without a window, without real-time waits
  check FILE...  list the lines that cannot be loaded or sent, with their line numbers
  upload FILE    send the program to the board, as Run or EEPROM in the window
  monitor        print what the board sends

Options of run:
  --steps N            stop after N instructions (default 1000000)
  --input N            the value "Input A" reads, as typed in the input field
  --pin BIT=high|low   check the High or Low box of pin BIT (0 to 7); repeatable
  --ad0 N, --ad1 N, --ad2 N
                       the analogue inputs, 0 to 255 (default 50)
  --trace              one line per instruction: address, listing line, registers
  --json               one JSON object with the results instead of the text output

Options of upload and monitor:
  --port TEXT          the serial port as in the window, e.g. COM4: or USB0:
  --board NAME         Pico (default), Nano or Tiny
  --eeprom             upload: store the program in the board's EEPROM
  --monitor SECONDS    upload: then print what the board sends for SECONDS
  --seconds N          monitor: stop after N seconds (default: until interrupted)

  --help, --version

Results go to standard output, messages and summaries to standard error.
Exit codes: 0 done, 1 program error, 2 step limit reached, 64 usage,
65 a program line that cannot be read, 66 a file that cannot be read,
69 a port that cannot be opened.
)";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
      {"--json", false}}},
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
    if (known == CommandOptions.end())
        throw UsageError("unknown command '" + a.command + "'");
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') {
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

// A whole decimal number in [minimum, maximum].
std::uint64_t wholeNumber(const std::string& option, const std::string& text, std::uint64_t minimum,
                          std::uint64_t maximum) {
    std::uint64_t value = 0;
    bool ok = !text.empty() && text.size() <= 19;
    for (const char c : text)
        ok = ok && c >= '0' && c <= '9';
    if (ok)
        value = std::stoull(text);
    if (!ok || value < minimum || value > maximum)
        throw UsageError(option + " needs a whole number from " + std::to_string(minimum) + " to " +
                         std::to_string(maximum) + ", not '" + text + "'");
    return value;
}

double seconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double value = text.empty() ? -1 : std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > 1e6)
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

Connection connection(const Arguments& a, const std::string& secondsOption) {
    Connection c;
    const auto port = a.last("--port");
    if (!port || port->empty())
        throw UsageError(a.command + " needs --port TEXT, e.g. --port COM4:");
    c.port = *port;
    c.board = a.last("--board").value_or("Pico");
    if (c.board != "Pico" && c.board != "Nano" && c.board != "Tiny")
        throw UsageError("--board needs Pico, Nano or Tiny, not '" + c.board + "'");
    if (const auto text = a.last(secondsOption))
        c.seconds = seconds(secondsOption, *text);
    return c;
}

std::string seconds3(std::uint64_t ms) {
    std::string fraction = std::to_string(ms % 1000);
    return std::to_string(ms / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction +
           " s";
}

// A program file read and corrected as Open does.
struct Program {
    VectorListing listing;
    Editor editor{listing};
    std::vector<Finding> findings;
};

// 0 when the file was read and every line can be loaded and sent.
int openProgram(const std::string& path, Program& program, std::ostream& err) {
    program.editor.setUp();
    bool corrected = true;
    std::string correctionMessage;
    try {
        OpenProgram(program.editor, path);
    } catch (const FileError& e) {
        err << Name << ": " << e.what() << '\n';
        return ExitBadFile;
    } catch (const std::runtime_error& e) {
        corrected = false; // the lines are in; a label or jump line could not be read
        correctionMessage = e.what();
    }
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary); // named as Open names it
    std::ostringstream text;
    text << in.rdbuf();
    program.findings = CheckProgram(text.str(), program.listing);
    if (!corrected && program.findings.empty())
        program.findings.push_back({0, correctionMessage});
    return program.findings.empty() ? ExitDone : ExitBadLine;
}

void printFindings(const std::string& path, const std::vector<Finding>& findings,
                   std::ostream& to) {
    for (const Finding& f : findings)
        to << path << ':' << (f.line > 0 ? std::to_string(f.line) + ":" : std::string()) << ' '
           << f.message << '\n';
}

// Every file is checked; the worst result decides: a file that cannot be read, then a
// line that cannot be read.
int check(const Arguments& a, std::ostream& out, std::ostream& err) {
    int worst = ExitDone;
    for (const std::string& path : a.files) {
        Program program;
        const int code = openProgram(path, program, err);
        if (code != ExitBadFile)
            printFindings(path, program.findings, out);
        worst = std::max(worst, code); // 66 over 65 over 0
    }
    return worst;
}

std::string runJson(const RunResult& r, const std::vector<std::string>& trace) {
    const Machine& m = r.machine;
    std::ostringstream j;
    const char* end = r.end == RunEnd::End         ? "end"
                      : r.end == RunEnd::StepLimit ? "step limit"
                                                   : "program error";
    j << "{\"end\": " << JsonString(end);
    if (r.end == RunEnd::ProgramError)
        j << ", \"message\": " << JsonString(r.message);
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
    j << "], \"printed\": [";
    for (std::size_t i = 0; i < r.printed.size(); ++i)
        j << (i ? ", " : "") << r.printed[i];
    j << "]";
    if (!trace.empty()) {
        j << ", \"trace\": [";
        for (std::size_t i = 0; i < trace.size(); ++i)
            j << (i ? ", " : "") << trace[i];
        j << "]";
    }
    j << "}";
    return j.str();
}

int run(const Arguments& a, std::ostream& out, std::ostream& err) {
    RunOptions options;
    const bool json = a.has("--json");
    for (const auto& [name, value] : a.options) {
        if (name == "--steps")
            options.stepLimit = wholeNumber(name, value, 0, 1000000000000ULL);
        else if (name == "--pin")
            options.pins.push_back(pinSetting(value));
        else if (name == "--ad0" || name == "--ad1" || name == "--ad2")
            options.analog[name[4] - '0'] = static_cast<int>(wholeNumber(name, value, 0, 255));
        else if (name == "--trace")
            options.trace = true;
        else if (name == "--input") {
            try {
                options.input = static_cast<std::uint8_t>(ParseNumber(value) & 0xFF);
            } catch (const ConversionError& e) {
                throw UsageError(std::string("--input: ") + e.what());
            }
        }
    }

    Program program;
    if (const int code = openProgram(a.files[0], program, err); code != ExitDone) {
        printFindings(a.files[0], program.findings, err);
        return code;
    }

    std::vector<std::string> trace;
    RunOutput output;
    if (json) {
        output.trace = [&](int address, const std::string& line, const std::string& status) {
            trace.push_back("{\"address\": " + std::to_string(address) + ", \"line\": " +
                            JsonString(line) + ", \"status\": " + JsonString(status) + "}");
        };
    } else {
        output.printed = [&](int value) { out << value << '\n'; };
        output.trace = [&](int address, const std::string& line, const std::string& status) {
            out << address << '\t' << line << '\t' << status << '\n';
        };
    }

    RunResult result;
    try {
        result = Simulate(program.listing, options, output);
    } catch (const std::runtime_error& e) { // the loader refused what the check let through
        err << a.files[0] << ": " << e.what() << '\n';
        return ExitBadLine;
    }

    if (json)
        out << runJson(result, trace) << '\n';
    out.flush();
    const std::string ran =
        std::to_string(result.steps) + " steps, " + seconds3(result.timeMs) + " simulated";
    switch (result.end) {
    case RunEnd::End:
        err << "End after " << ran << '\n';
        break;
    case RunEnd::StepLimit:
        err << "Step limit reached: " << ran << '\n';
        break;
    case RunEnd::ProgramError:
        err << result.message << " (after " << ran << ")\n";
        break;
    }
    err << StatusLine(result.machine) << '\n';
    return result.end == RunEnd::End         ? ExitDone
           : result.end == RunEnd::StepLimit ? ExitStepLimit
                                             : ExitProgramError;
}

// Edit8 during the receive poll: what the board sends, with its CR as a line end.
class Terminal : public TextField {
public:
    explicit Terminal(std::ostream& out) : out_(out) {}
    bool streaming = false;

    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    void append(const std::string& more) override {
        text_ += more;
        if (!streaming)
            return;
        // The poll shows a CR as a blank and the CR; a terminal wants a line end.
        std::string shown = more;
        for (std::size_t at = shown.find(" \r"); at != std::string::npos;
             at = shown.find(" \r", at + 1))
            shown.replace(at, 2, "\n");
        out_ << shown;
        out_.flush();
    }

private:
    std::ostream& out_;
    std::string text_;
};

// The main window's 10 ms poll, for `forSeconds` (for ever when empty).
void poll(DeviceLink& link, std::optional<double> forSeconds) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(forSeconds.value_or(0));
    do {
        link.Timer1Timer();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (!forSeconds || std::chrono::steady_clock::now() < end);
}

int portError(std::ostream& err) {
    err << Name << ": COM error: " << SerialLink::OpenFailureReason() << '\n';
    return ExitNoPort;
}

int upload(const Arguments& a, std::ostream& out, std::ostream& err) {
    const Connection c = connection(a, "--monitor");

    Program program;
    if (const int code = openProgram(a.files[0], program, err); code != ExitDone) {
        printFindings(a.files[0], program.findings, err);
        return code;
    }

    Terminal edit8(out);
    DeviceLink link(program.listing, edit8);
    SerialLink::StartTimeBase();
    link.PortName = c.port;
    link.BoardName = c.board;
    link.PortSpec = c.port + LineSettings;
    link.TransferProgram(a.has("--eeprom") ? EepromParameters : RunParameters);
    if (link.PortOk == 0)
        return portError(err);
    out << edit8.text() << std::endl;
    if (c.seconds) {
        edit8.streaming = true;
        poll(link, c.seconds);
    }
    SerialLink::ClosePort();
    return ExitDone;
}

int monitor(const Arguments& a, std::ostream& out, std::ostream& err) {
    const Connection c = connection(a, "--seconds");

    Terminal edit8(out);
    VectorListing none;
    DeviceLink link(none, edit8);
    link.PortName = c.port;
    link.OpenAtStart(c.board);
    if (link.PortOk == 0)
        return portError(err);
    edit8.streaming = true;
    poll(link, c.seconds);
    SerialLink::ClosePort();
    return ExitDone;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << Usage;
            return ExitDone;
        }
        if (arg == "--version") {
            out << Name << ' ' << VELTRIX_VERSION << '\n';
            return ExitDone;
        }
    }
    try {
        const Arguments a = parse(args);
        if (a.command == "run")
            return run(a, out, err);
        if (a.command == "check")
            return check(a, out, err);
        if (a.command == "upload")
            return upload(a, out, err);
        return monitor(a, out, err);
    } catch (const UsageError& e) {
        err << Name << ": " << e.what() << "\nTry '" << Name << " --help'.\n";
        return ExitUsage;
    } catch (const FileError& e) {
        err << Name << ": " << e.what() << '\n';
        return ExitBadFile;
    } catch (const std::exception& e) {
        err << Name << ": " << e.what() << '\n';
        return ExitInternal;
    }
}

} // namespace veltrix::cli
