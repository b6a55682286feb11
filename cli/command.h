#pragma once
// What the commands of veltrix-cli share: how a command ends early, its streams and port,
// the settings its options gave, and the program files it reads. Each command lives in its
// own file (command_run.cpp, command_check.cpp, command_port.cpp); options.cpp holds the
// table of commands and options, from which the command line is read and the usage printed.

#include "check.h"
#include "cli.h"
#include "simulate.h"

#include "device/serial_link.h"
#include "program/editor.h"

#include <algorithm>
#include <cerrno>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace veltrix::cli {

extern const char* const Name;    // "veltrix-cli"
extern const char* const Version; // the project's, "3.0"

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
    explicit WriteFailed(const std::string& what, int error = errno);
    WriteFailed(const std::string& what, const std::string& reason);
};

// The name of the signal that Interrupt holds: "SIGINT".
std::string SignalName(int signal);

// A signal that ended the command before its work began, or while its input or output
// waited for the other side.
class Interrupted : public Failure {
public:
    explicit Interrupted(int signal)
        : Failure(ExitBySignal + signal, "interrupted", "interrupted by " + SignalName(signal)) {}
};

// The streams and the port of one command, and whether it answers in JSON.
struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    SerialLink::SerialPort& port; // of upload and monitor
    bool json = false;
    // How far the JSON answer has come: a failure after it began ends that object.
    enum class Answer { None, Open, InArray, Done };
    Answer answer = Answer::None;
};

// One human-readable line on standard error, with text from files made harmless.
void say(std::ostream& err, const std::string& line);
// Standard output must have taken everything written so far (checked on each flush); an
// Interrupted failure when a signal made a waiting write give up.
void checkOut(std::ostream& out);
// Ends the command when a signal came.
void checkInterrupt();

// What the options of a command set; each option's handler fills in its part.
struct Settings {
    RunOptions run;
    std::optional<std::string> vcdPath;
    // upload and monitor: the texts as given, the last of each; checked by the command.
    std::optional<std::string> port;
    std::optional<std::string> board;
    std::optional<std::pair<std::string, std::string>> seconds; // option, text
    bool eeprom = false;
    // monitor: the seconds since the start before each line, or the plotter's CSV.
    bool timestamps = false;
    bool csv = false;
    // --help, --version: the text printed in place of running a command.
    std::optional<std::string> answer;
};

// A command line taken apart: the command, its FILEs and what its options set.
struct Arguments {
    std::string command;
    std::vector<std::string> files;
    Settings settings;
};

// How a FILE is named in messages: "-" is standard input.
std::string shownName(const std::string& path);
// `path` names the file that a FILE (a path, or "-" for standard input) reads: the same
// file by device and inode (a hard link, a symbolic link, /dev/stdin), not by name. A
// character device (/dev/null, a terminal) is never the same file.
bool SameFile(const std::string& path, const std::string& file);
// `path` is "-" or names where standard output goes (/dev/stdout, the file it is
// redirected to).
bool IsStandardOutput(const std::string& path);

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
void openProgram(const std::string& path, Program& program, std::istream& standardInput);
// "FILE:LINE: message", as compilers and grep report.
std::string findingLine(const std::string& path, const Finding& f);
void printFindings(const std::string& path, const std::vector<Finding>& findings, std::ostream& to);
// The program of run and upload: every finding on standard error, and the first error
// ends the command.
void openSoundProgram(const std::string& path, Program& program, Io& io);

// The commands; each returns its exit code or ends with a Failure.
int Run(const Arguments& a, Io& io);
int Check(const Arguments& a, Io& io);
int Upload(const Arguments& a, Io& io);
int Monitor(const Arguments& a, Io& io);

} // namespace veltrix::cli
