#pragma once
// Program files: the program range of the listing as plain UTF-8 text, one listing line
// per text line. Reading takes CR LF, LF or CR alone as a line end and drops lines of
// fewer than two characters and skips a leading byte-order mark; a line that is not UTF-8
// is read as Latin-1. Writing ends every line in CR LF and adds no byte-order mark.
// Label addresses and jump operands are not stored: Open recomputes them.

#include "editor.h"
#include "listing.h"

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix {

// A program holds at most 256 instructions: a file far larger than this is no program file,
// and reading it whole would only hold up the window and fill the memory.
constexpr std::size_t MaxProgramFileBytes = 1 << 20;
// Why a file of more than MaxProgramFileBytes is refused; `name` says which file.
std::string tooLargeMessage(const std::string& name);

// The lines of a file's text that become listing lines, in file order.
std::vector<std::string> programFileLines(std::string_view text);

// The file text for these lines.
std::string programFileText(const std::vector<std::string>& lines);

// The first listing line after Open: two blanks and the file name without its folder.
// Both '/' and '\' end a folder, so "C:\work\blink.vtrx" gives "  blink.vtrx" anywhere.
std::string HeaderLine(const std::string& path);

// The lines Save writes: the program range without the listing's own marker lines, so
// that Open and Save cycles do not add a start marker to the file each time.
std::vector<std::string> programLinesToSave(const Listing& listing);

// New: hides the simulator window, leaves only the two marker lines with the end marker
// selected, sets both counters to 0 and the label fields Edit5 and Edit6 to "0" and "1".
// The label table stays as it is.
void NewProgram(Editor& editor, OperandFields& fields);

// Open: the listing becomes HeaderLine, StartMarker, the file's lines and EndMarker with
// the end marker selected, both counters 0, then LabelKorrektur runs.
// A file that cannot be opened, a folder, a device or pipe and a file larger than
// MaxProgramFileBytes throw FileError and leave the listing alone. A read that breaks later
// throws FileError too; the listing then holds the lines read so far and the label
// correction has not run.
void OpenProgram(Editor& editor, const std::string& path);
// The same from a stream that is already open; `path` names it in the header and messages.
void readProgram(Editor& editor, std::istream& in, const std::string& path);

// Save: writes programLinesToSave to `path`, replacing an existing file the way
// writeFileReplacing does: a failed Save keeps the old file, a link stays a link, the file
// keeps its permissions. Throws FileError naming the file when it fails.
void SaveProgram(const Listing& listing, const std::string& path);

} // namespace veltrix
