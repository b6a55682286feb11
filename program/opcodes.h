#pragma once
// The instruction set, one row per opcode: its name, its value, the caption its button and
// its listing lines show, the operand field it reads, and what it does besides registers.
// The enum, the rows of OpcodeTable and the command table (command_table.h) are all made
// from VELTRIX_OPCODES, so an opcode cannot lack a row. The simulator's tick (tick.cpp)
// executes each; the compiler refuses a tick that misses one (-Werror=switch).
//
// A new opcode: one row below, in the order of its button, its case in tick.cpp, and its
// button with its Tag and its name in ui/form1.ui (docs/new-command.md has the whole recipe).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veltrix {

// Which operand field a command reads (Edit1..Edit7), and what follows its caption.
enum class OperandKind { None = 0, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7 };

// What an instruction does beyond the registers, the port and the panel.
enum class Effect {
    None,
    Jump,         // its operand is a label: the label correction rewrites it
    WritesMemory, // writes the data-memory cell LastDataAddress
    Prints,       // shows register A in Edit8
};

// clang-format off
// DelayUs holds the micro sign U+00B5 as UTF-8 (C2 B5). The jumps are the values 0x20..0x26.
//  name           value caption                operand effect
#define VELTRIX_OPCODES(X) \
    X(LoadA,         0x01, "A = ",               Edit1, None)         \
    X(LoadB,         0x02, "B = ",               Edit1, None)         \
    X(LoadC,         0x03, "C = ",               Edit1, None)         \
    X(LoadD,         0x04, "D = ",               Edit1, None)         \
    X(PortOut,       0x08, "Pout = ",            Edit2, None)         \
    X(PortDir,       0x09, "Pdir = ",            Edit2, None)         \
    X(PullUp,        0x0A, "Pullup = ",          Edit2, None)         \
    X(PullDown,      0x0B, "Pulldown = ",        Edit2, None)         \
    X(Pwm1,          0x10, "PWM1 = ",            Edit3, None)         \
    X(Pwm2,          0x11, "PWM2 = ",            Edit3, None)         \
    X(AndValue,      0x12, "A = A AND = ",       Edit3, None)         \
    X(OrValue,       0x13, "A = A OR = ",        Edit3, None)         \
    X(DelayUs,       0x18, "Delay \xC2\xB5s = ", Edit4, None)         \
    X(DelayMs,       0x19, "Delay ms = ",        Edit4, None)         \
    X(DelayS,        0x1A, "Delay s = ",         Edit4, None)         \
    X(DelayMin,      0x1B, "Delay min = ",       Edit4, None)         \
    X(Goto,          0x20, "Goto L",             Edit5, Jump)         \
    X(Gosub,         0x21, "Gosub L",            Edit5, Jump)         \
    X(IfEqualGoto,   0x22, "If A=B Goto L",      Edit5, Jump)         \
    X(IfGreaterGoto, 0x23, "If A>B Goto L",      Edit6, Jump)         \
    X(IfLessGoto,    0x24, "If A<B Goto L",      Edit6, Jump)         \
    X(CGoto,         0x25, "C*Goto L",           Edit6, Jump)         \
    X(DGoto,         0x26, "D*Goto L",           Edit6, Jump)         \
    X(Increment,     0x28, "A = A + 1",          None,  None)         \
    X(Decrement,     0x29, "A = A - 1",          None,  None)         \
    X(Add,           0x2A, "A = A + B",          None,  None)         \
    X(Subtract,      0x2B, "A = A - B",          None,  None)         \
    X(Multiply,      0x2C, "A = A * B",          None,  None)         \
    X(Divide,        0x2D, "A = A / B",          None,  None)         \
    X(And,           0x2E, "A = A And B",        None,  None)         \
    X(Or,            0x2F, "A = A Or B",         None,  None)         \
    X(Xor,           0x30, "A = A Xor B",        None,  None)         \
    X(ShiftLeft,     0x31, "A = A Shl 1",        None,  None)         \
    X(ShiftRight,    0x32, "A = A Shr 1",        None,  None)         \
    X(Not,           0x33, "A = Not A",          None,  None)         \
    X(BFromA,        0x34, "B = A",              None,  None)         \
    X(AFromB,        0x35, "A = B",              None,  None)         \
    X(CFromA,        0x36, "C = A",              None,  None)         \
    X(AFromC,        0x37, "A = C",              None,  None)         \
    X(DFromA,        0x38, "D = A",              None,  None)         \
    X(AFromD,        0x39, "A = D",              None,  None)         \
    X(LoadIndexed,   0x3A, "A = [B+]",           None,  None)         \
    X(StoreIndexed,  0x3B, "[B+] = A",           None,  WritesMemory) \
    X(ReadAd0,       0x3C, "A = AD0",            None,  None)         \
    X(ReadAd1,       0x3D, "A = AD1",            None,  None)         \
    X(ReadAd2,       0x3E, "A = AD2",            None,  None)         \
    X(ReadPins,      0x3F, "A = Pin",            None,  None)         \
    X(ReadPin0,      0x40, "A = Pin0",           None,  None)         \
    X(Input,         0x41, "Input A",            None,  None)         \
    X(Print,         0x42, "Print A",            None,  Prints)       \
    X(Pwm1FromA,     0x43, "PWM1 = A",           None,  None)         \
    X(Pwm2FromA,     0x44, "PWM2 = A",           None,  None)         \
    X(PortOutFromA,  0x45, "Pout = A",           None,  None)         \
    X(Return,        0x48, "Return",             None,  None)         \
    X(End,           0x49, "End",                None,  None)         \
    X(Nop,           0x4A, "Nop",                None,  None)
// clang-format on

enum class Opcode : std::uint8_t {
#define VELTRIX_OPCODE_ENUM(name, value, caption, operand, effect) name = value,
    VELTRIX_OPCODES(VELTRIX_OPCODE_ENUM)
#undef VELTRIX_OPCODE_ENUM
};

struct OpcodeRow {
    Opcode opcode;
    std::string_view name;    // its name in code, "Nop": what its button's `command` names
    std::string_view caption; // the text in the listing after the word, trailing blanks kept
    OperandKind operand;
    Effect effect;

    constexpr bool jump() const { return effect == Effect::Jump; }
    constexpr bool writesMemory() const { return effect == Effect::WritesMemory; }
    constexpr bool prints() const { return effect == Effect::Prints; }
};

// In the order of the command buttons (without Label and Rem).
inline constexpr OpcodeRow OpcodeTable[] = {
#define VELTRIX_OPCODE_ROW(name, value, caption, operand, effect)                                  \
    {Opcode::name, #name, caption, OperandKind::operand, Effect::effect},
    VELTRIX_OPCODES(VELTRIX_OPCODE_ROW)
#undef VELTRIX_OPCODE_ROW
};
inline constexpr std::size_t OpcodeCount = std::size(OpcodeTable);

namespace detail {
// Each byte's row in OpcodeTable, or -1: the tick looks its opcode up once per instruction,
// so the lookup is one index, not a search through the rows.
struct OpcodeIndex {
    std::int8_t row[256];
    constexpr OpcodeIndex() : row{} {
        for (std::int8_t& r : row)
            r = -1;
        for (std::size_t i = 0; i < OpcodeCount; ++i)
            row[static_cast<std::uint8_t>(OpcodeTable[i].opcode)] = static_cast<std::int8_t>(i);
    }
};
inline constexpr OpcodeIndex RowOfByte{};
} // namespace detail

// The index in OpcodeTable of the opcode `code`; -1 for a value that is no opcode.
constexpr int opcodeRowIndex(std::int32_t code) {
    return code < 0 || code > 255 ? -1 : detail::RowOfByte.row[code];
}

// The row of the opcode `code`; nullptr for a value that is no opcode.
constexpr const OpcodeRow* findOpcode(std::int32_t code) {
    const int index = opcodeRowIndex(code);
    return index < 0 ? nullptr : &OpcodeTable[static_cast<std::size_t>(index)];
}

namespace detail {
constexpr bool opcodesAreDistinct() {
    for (std::size_t i = 0; i < OpcodeCount; ++i)
        if (findOpcode(static_cast<std::int32_t>(OpcodeTable[i].opcode)) != &OpcodeTable[i])
            return false;
    return true;
}
} // namespace detail
static_assert(detail::opcodesAreDistinct(), "two rows of VELTRIX_OPCODES share a value");

namespace detail {
// A jump's operand is a label number from a label field; the label correction rewrites it.
constexpr bool jumpsReadLabelFields() {
    for (const OpcodeRow& row : OpcodeTable)
        if (row.jump() && row.operand != OperandKind::Edit5 && row.operand != OperandKind::Edit6)
            return false;
    return true;
}
} // namespace detail
static_assert(detail::jumpsReadLabelFields(), "a Jump row reads Edit5 or Edit6");

constexpr bool isJumpOpcode(std::int32_t code) {
    const OpcodeRow* row = findOpcode(code);
    return row && row->jump();
}

namespace detail {
// "0x00" to "0xFF", so that every opcode's text has static storage.
struct CodeTexts {
    char text[256][4];
    constexpr CodeTexts() : text{} {
        constexpr char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            text[i][0] = '0';
            text[i][1] = 'x';
            text[i][2] = digits[i >> 4];
            text[i][3] = digits[i & 0x0F];
        }
    }
};
inline constexpr CodeTexts codeTexts{};
} // namespace detail

// "0x" and the opcode in two upper-case hexadecimal digits, as a line begins.
constexpr std::string_view codeText(Opcode opcode) {
    return {detail::codeTexts.text[static_cast<int>(opcode)], 4};
}

} // namespace veltrix
