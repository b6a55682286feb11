#pragma once
// The command buttons' commands, indexed by the Tag of their button: the opcodes of
// opcodes.h in their order, with Label and Rem, which make lines without an address.
// "Label L" stands just before the first jump, "Rem " is the last button; both places
// follow from the opcode rows, so a new opcode moves them with it. Each row has a name, the
// opcode's ("Nop") or "Label" or "Rem": each button names its command in the layout, so that
// a Tag that names another row is found (command_buttons.h), and tests name commands by it
// rather than by a Tag that moves.

#include "opcodes.h"
#include "program_line.h"

#include <array>
#include <string_view>

namespace veltrix {

struct CommandSpec {
    std::string_view CodeText; // "0x" and the opcode, or 14 blanks for label and remark
    std::string_view Mnemonic; // the text in the listing, trailing blanks included
    OperandKind kind;
    bool jump;             // the operand is a label number, written as the label's address
    std::string_view Name; // the opcode's name in code ("Nop"), or "Label" or "Rem"
};

inline constexpr std::string_view LabelCommandName = "Label";
inline constexpr std::string_view RemarkCommandName = "Rem";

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
            table[tag] = {LineIndent, "Label L", OperandKind::Edit5, false, LabelCommandName};
        } else if (tag == RemarkCommandTag) {
            table[tag] = {LineIndent, RemarkMark, OperandKind::Edit7, false, RemarkCommandName};
        } else {
            const OpcodeRow& row = OpcodeTable[opcode++];
            table[tag] = {codeText(row.opcode), row.caption, row.operand, row.jump(), row.name};
        }
    }
    return table;
}
} // namespace detail

inline constexpr std::array<CommandSpec, CommandCount> CommandTable = detail::commandTable();

// The Tag of the command named `name`, or -1 for a name the table does not have.
constexpr int tagOfCommand(std::string_view name) {
    for (int tag = 0; tag < CommandCount; ++tag)
        if (CommandTable[static_cast<std::size_t>(tag)].Name == name)
            return tag;
    return -1;
}

// The Tag of the button of `opcode`: tests name a command by it, never by its number.
// (By the row's index: GCC's sanitizers make a row's address no constant expression.)
constexpr int tagOf(Opcode opcode) {
    const int row = opcodeRowIndex(static_cast<std::int32_t>(opcode));
    return row < 0 ? -1 : tagOfCommand(OpcodeTable[static_cast<std::size_t>(row)].name);
}

namespace detail {
constexpr bool commandNamesAreDistinct() {
    for (int tag = 0; tag < CommandCount; ++tag)
        if (tagOfCommand(CommandTable[static_cast<std::size_t>(tag)].Name) != tag)
            return false;
    return true;
}
} // namespace detail
static_assert(detail::commandNamesAreDistinct(),
              "an opcode is named \"Label\" or \"Rem\", the names of the commands without one");

} // namespace veltrix
