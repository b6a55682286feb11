#pragma once
// The command buttons' commands, indexed by the Tag of their button: the opcodes of
// opcodes.h in their order, with Label and Rem, which make lines without an address.
// "Label L" stands just before the first jump, "Rem " is the last button; both places
// follow from the opcode rows, so a new opcode moves them with it.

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

namespace detail {
// The row of the first jump in OpcodeTable: its button follows "Label L".
constexpr int firstJumpRow() {
    for (std::size_t i = 0; i < OpcodeCount; ++i)
        if (OpcodeTable[i].jump())
            return static_cast<int>(i);
    return -1;
}
} // namespace detail

constexpr int LabelCommandTag = detail::firstJumpRow();
constexpr int CommandCount = static_cast<int>(OpcodeCount) + 2;
constexpr int RemarkCommandTag = CommandCount - 1;
static_assert(LabelCommandTag >= 0, "the label command stands before the jumps: none is left");

namespace detail {
constexpr std::array<CommandSpec, CommandCount> commandTable() {
    std::array<CommandSpec, CommandCount> table{};
    std::size_t opcode = 0;
    for (int tag = 0; tag < CommandCount; ++tag) {
        if (tag == LabelCommandTag) {
            table[tag] = {LineIndent, "Label L", OperandKind::Edit5, false};
        } else if (tag == RemarkCommandTag) {
            table[tag] = {LineIndent, RemarkMark, OperandKind::Edit7, false};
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
