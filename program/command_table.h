#pragma once
// The 58 commands of the command buttons, indexed by the Tag of their button: the opcodes
// of opcodes.h in their order, with Label and Rem, which make lines without an address.

#include "opcodes.h"
#include "program_line.h"

#include <array>
#include <string_view>

namespace veltrix {

struct CommandSpec {
    std::string_view CodeText; // "0x" and the opcode, or 14 blanks for label and remark
    std::string_view Mnemonic; // the text in the listing, trailing blanks included
    OperandKind kind;
    bool jump; // the operand is a label number, written as the label's address
};

constexpr int LabelCommandTag = 16;
constexpr int RemarkCommandTag = 57;
constexpr int CommandCount = static_cast<int>(OpcodeCount) + 2;

namespace detail {
constexpr std::array<CommandSpec, CommandCount> commandTable() {
    std::array<CommandSpec, CommandCount> table{};
    std::size_t opcode = 0;
    for (int tag = 0; tag < CommandCount; ++tag) {
        if (tag == LabelCommandTag) {
            table[tag] = {LineIndent, "Label L", OperandKind::Edit5, false};
        } else if (tag == RemarkCommandTag) {
            table[tag] = {LineIndent, "Rem ", OperandKind::Edit7, false};
        } else {
            const OpcodeRow& row = OpcodeTable[opcode++];
            table[tag] = {codeText(row.opcode), row.caption, row.operand, row.jump()};
        }
    }
    return table;
}
} // namespace detail

inline constexpr std::array<CommandSpec, CommandCount> CommandTable = detail::commandTable();

} // namespace veltrix
