#pragma once
// The 58 commands of the instruction set, indexed by the Tag of their button.

#include <array>
#include <string_view>

namespace veltrix {

// Which operand field a command reads (Edit1..Edit7), and what follows its mnemonic.
enum class OperandKind { None = 0, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7 };

struct CommandSpec {
    std::string_view CodeText; // "0x" and the opcode, or 14 blanks for label and remark
    std::string_view Mnemonic; // the text in the listing, trailing blanks included
    OperandKind kind;
};

constexpr int CommandCount = 58;
constexpr int LabelCommandTag = 16;
constexpr int RemarkCommandTag = 57;

extern const std::array<CommandSpec, CommandCount> CommandTable;

} // namespace veltrix
