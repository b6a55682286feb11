#include "program_file.h"

#include "errors.h"
#include "folder_check.h"
#include "program_line.h"
#include "replace_file.h"
#include "text.h"

#include "platform/system_reason.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace veltrix {
namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// The system's reason for the last failed file operation, if it left one.
std::string reason(int error) {
    return error ? ": " + systemReason(error) : "";
}

void setUpOpenedListing(Editor& editor, const std::string& path, std::vector<std::string> body) {
    std::vector<std::string> lines;
    lines.reserve(body.size() + 3);
    lines.push_back(HeaderLine(path));
    lines.emplace_back(StartMarker);
    for (std::string& line : body)
        lines.push_back(std::move(line));
    lines.emplace_back(EndMarker);
    const int endMarker = static_cast<int>(lines.size()) - 1;
    // One replacement: inserting line by line costs too much in a list-box-backed listing.
    editor.listing().assign(std::move(lines), endMarker);
    editor.NextAddress = 0;
    editor.LabelCounter = 0;
}

} // namespace

std::string tooLargeMessage(const std::string& name) {
    return name + " is larger than " + std::to_string(MaxProgramFileBytes >> 20) +
           " MB, far more than a program of 256 instructions; it is no program file.";
}

std::vector<std::string> programFileLines(std::string_view text) {
    std::vector<std::string> lines;
    // Some editors put a byte-order mark before the first line; it would hide an instruction.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, 3) == ByteOrderMark)
        text.remove_prefix(3);
    for (const std::string_view bytes : splitLines(text)) {
        // Each line on its own: a line that is not UTF-8 was written as Latin-1 (by another
        // editor, or pasted in), and the UTF-8 lines around it stay as they are.
        std::string line = isValidUtf8(bytes) ? std::string(bytes) : latin1ToUtf8(bytes);
        if (charCount(line) >= 2)
            lines.push_back(std::move(line));
    }
    return lines;
}

std::string programFileText(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string HeaderLine(const std::string& path) {
    const std::size_t folderEnd = path.find_last_of("/\\");
    return "  " + (folderEnd == std::string::npos ? path : path.substr(folderEnd + 1));
}

std::vector<std::string> programLinesToSave(const Listing& listing) {
    std::vector<std::string> lines;
    const int last = listing.lastProgramIndex();
    for (int i = Listing::FirstProgramIndex; i <= last; ++i) {
        std::string line = listing.line(i);
        if (line != StartMarker && line != EndMarker)
            lines.push_back(std::move(line));
    }
    return lines;
}

void NewProgram(Editor& editor, OperandFields& fields) {
    if (editor.closeSimulator)
        editor.closeSimulator();
    editor.clearProgram();
    fields.Edit(5).setText("0");
    fields.Edit(6).setText("1");
}

void OpenProgram(Editor& editor, const std::string& path) {
    const fs::path file = fs::u8path(path);
    const std::string name = "The file " + quoted(path);
    std::error_code ignored;
    const fs::file_status status = fs::status(file, ignored);
    if (IsFolder(file))
        throw FileError(FolderRefusal(name));
    // A device or a pipe may never end (/dev/zero), and waiting for it would hold up the
    // window; a program is a file.
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw FileError(name + " cannot be opened: it is no ordinary file.");
    if (fs::file_size(file, ignored) > MaxProgramFileBytes && !ignored)
        throw FileError(tooLargeMessage(name));
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        const int error = errno;
        throw FileError(name + " cannot be opened" + reason(error) + ".");
    }
    readProgram(editor, in, path);
}

void readProgram(Editor& editor, std::istream& in, const std::string& path) {
    // Line by line, so that a read which breaks keeps every character delivered before it
    // (a block read would drop its whole block).
    std::string text;
    std::string piece;
    for (;;) {
        std::getline(in, piece);
        text += piece;
        if (!in.good())
            break;
        text += '\n';
    }

    if (in.bad()) {
        // Keep the lines that were read whole; with no line end at all nothing is kept.
        text.erase(text.find_last_of("\r\n") + 1);
        setUpOpenedListing(editor, path, programFileLines(text));
        throw FileError("The file " + quoted(path) + " could not be read to its end.");
    }
    setUpOpenedListing(editor, path, programFileLines(text));
    editor.LabelKorrektur();
}

void SaveProgram(const Listing& listing, const std::string& path) {
    writeFileReplacing(path, programFileText(programLinesToSave(listing)));
}

} // namespace veltrix
