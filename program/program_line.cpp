/*
 * Composes label lines and tells the kinds of listing line apart by their first columns, cut by
 * character with leftChars. Label and remark lines are indented past the six columns of the
 * instruction word, so carriesInstructionWord is false for them and instructionWord yields
 * nothing.
 */
#include "program_line.h"

#include "opcodes.h"
#include "parse_number.h"
#include "text.h"

namespace veltrix {

std::string labelLine(const std::string& numberText) {
    return std::string(LineIndent) + "L" + numberText + ":";
}

std::string labelNumberText(const std::string& line) {
    const std::size_t l = line.find('L');
    return dropLastChar(l == std::string::npos ? line : line.substr(l + 1));
}

bool isInstructionLine(const std::string& line) {
    return leftChars(line, CodePrefixEnd) == "0x";
}

bool sortsAboveBlanks(const std::string& line, std::size_t n) {
    return leftChars(line, n) > std::string(n, ' ');
}

bool isLabelLine(const std::string& line) {
    return leftChars(line, LabelMarkEnd) == std::string(LineIndent) + "L";
}

// In practice the mark needs at least six blanks before it: with fewer, its R falls into the word
// columns and the line counts as carrying a word.
bool isRemarkLine(const std::string& line) {
    const std::size_t text = line.find_first_not_of(' ');
    return text != std::string::npos && line.compare(text, RemarkMark.size(), RemarkMark) == 0 &&
           !carriesInstructionWord(line);
}

bool isCorrectedJumpLine(const std::string& line) {
    static const std::string fixedGosub = std::string(codeText(Opcode::Gosub)) + "F";
    return isJumpOpcode(ParseNumber(leftChars(line, OpcodeEnd))) &&
           leftChars(line, OpcodeEnd + 1) != fixedGosub;
}

bool carriesInstructionWord(const std::string& line) {
    return sortsAboveBlanks(line, WordEnd);
}

std::optional<std::int32_t> instructionWord(const std::string& line) {
    if (!carriesInstructionWord(line))
        return std::nullopt;
    // "0x0105" gives 261. Text in these columns without a 0x or 0b prefix goes through the lenient
    // conversion, so words that are no number give 0, not an empty result.
    return ParseNumber(leftChars(line, WordEnd));
}

std::string hexByte(std::uint8_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[value >> 4], digits[value & 0x0F]};
}

} // namespace veltrix
