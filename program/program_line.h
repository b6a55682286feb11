#pragma once
// The texts of the listing's lines that are not composed from the command table, and the
// tests that tell the kinds of line apart. Positions count characters, not bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrix {

// The sentinel lines around the program.
constexpr std::string_view StartMarker = "        <<<";
constexpr std::string_view EndMarker = "        >>>";

// Label and remark lines start with this, so no pass takes them for an instruction.
constexpr std::string_view LineIndent = "              ";

// The columns of an instruction line such as "0x0105  A = 5", in characters: "0x", the
// opcode's two hexadecimal digits (they end at OpcodeEnd), the operand's two (the word ends
// at WordEnd), then the text.
constexpr std::size_t CodePrefixEnd = 2;
constexpr std::size_t OpcodeEnd = 4;
constexpr std::size_t WordEnd = 6;
// A label line such as "              L2:": LineIndent and "L" (they end at LabelMarkEnd),
// then the number and ":".
constexpr std::size_t LabelMarkEnd = LineIndent.size() + 1;

// A remark line such as "              Rem Name": LineIndent, this mark and the text.
constexpr std::string_view RemarkMark = "Rem ";

// "              L2:" for the label number text "2".
std::string labelLine(const std::string& numberText);

// The text that names the label of a label or jump line: from after its first "L" up to,
// not including, its last character; for a line without an "L", all but its last character.
std::string labelNumberText(const std::string& line);

// An instruction line begins with "0x"; only these take an address.
bool isInstructionLine(const std::string& line);

// The transfer and the loader take a line for an instruction when its first n characters
// sort above n blanks, byte by byte (a shorter text sorts below a longer one it begins).
bool sortsAboveBlanks(const std::string& line, std::size_t n);

// Whether the transfer and the loader take a word from the line: its first six characters
// sort above six blanks.
bool carriesInstructionWord(const std::string& line);
// The InstructionWord they take: the number of the first six characters, or nothing for a
// line that carries none. Throws the conversion error for a broken hexadecimal word.
std::optional<std::int32_t> instructionWord(const std::string& line);

// A label line begins with 14 blanks and "L".
bool isLabelLine(const std::string& line);

// A remark: blanks, then RemarkMark, and no instruction word that the loader would take.
bool isRemarkLine(const std::string& line);

// A jump line whose operand the label correction rewrites: any jump but a Gosub to the
// fixed addresses 0xF0..0xFF, which keeps the operand it was composed with. Throws the
// conversion error when the first four characters are a broken hexadecimal number.
bool isCorrectedJumpLine(const std::string& line);

// Two upper-case hexadecimal digits.
std::string hexByte(std::uint8_t value);

} // namespace veltrix
