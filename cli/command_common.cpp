// What the commands share: messages, standard output, and reading program files.

#include "command.h"

#include "printable.h"
#include "standard_streams.h"

#include "platform/console.h"
#include "platform/system_reason.h"
#include "program/errors.h"
#include "program/folder_check.h"
#include "program/program_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace veltrix::cli {

#ifndef VELTRIX_VERSION
#define VELTRIX_VERSION "unknown"
#endif

const char* const Name = "veltrix-cli";
const char* const Version = VELTRIX_VERSION;

WriteFailed::WriteFailed(const std::string& what, int error)
    : WriteFailed(what, error ? systemReason(error) : std::string()) {}

WriteFailed::WriteFailed(const std::string& what, const std::string& reason)
    : Failure(ExitWriteFailed, "unwritable file",
              "cannot write " + what + (reason.empty() ? std::string() : ": " + reason), what) {}

// One human-readable line on standard error, with text from files made harmless.
void say(std::ostream& err, const std::string& line) {
    err << Printable(line) << '\n';
}

// Standard output must have taken everything written so far (checked on each flush).
void checkOut(std::ostream& out) {
    if (out)
        return;
    checkInterrupt();
    const auto* standard = dynamic_cast<const StandardBuffer*>(out.rdbuf());
    if (standard && standard->timeUp())
        throw WriteFailed("standard output", "nothing read it before the time was up");
    throw WriteFailed("standard output");
}

void checkInterrupt() {
    if (const int signal = Interrupt.load())
        throw Interrupted(signal);
}

namespace {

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
        errno = 0;
        if (IsFolder(file_path))
            unreadable(path, FolderRefusal(name));
        file.open(file_path, std::ios::binary);
        if (!file.is_open()) {
            const int error = errno;
            checkInterrupt(); // a FIFO that waited for its writer
            unreadable(path, name + " cannot be opened" +
                                 (error ? ": " + systemReason(error) : std::string()) + ".");
        }
        in = &file;
    }
    std::string text;
    char block[1 << 16];
    while (in->read(block, sizeof block) || in->gcount() > 0) {
        text.append(block, static_cast<std::size_t>(in->gcount()));
        if (text.size() > MaxProgramFileBytes)
            unreadable(path, tooLargeMessage(name));
        checkInterrupt();
    }
    checkInterrupt(); // standard input gave up waiting
    if (in->bad())
        unreadable(path, name + " could not be read to its end.");
    return text;
}

} // namespace

// How a FILE is named in messages: "-" is standard input.
std::string shownName(const std::string& path) {
    return path == "-" ? "(standard input)" : path;
}

bool SameFile(const std::string& path, const std::string& file) {
    if (file == "-")
        return platform::isStandardStream(path, platform::StandardStream::Input);
    namespace fs = std::filesystem;
    std::error_code error; // a path that does not exist is no file read
    // A character device (/dev/null, a terminal) keeps nothing that a write could overwrite.
    return !fs::is_character_file(fs::u8path(file), error) &&
           fs::equivalent(fs::u8path(path), fs::u8path(file), error) && !error;
}

bool IsStandardOutput(const std::string& path) {
    return path == "-" || platform::isStandardStream(path, platform::StandardStream::Output);
}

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

} // namespace veltrix::cli
