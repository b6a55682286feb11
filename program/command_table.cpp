#include "command_table.h"

namespace veltrix {
namespace {

// The label and remark commands have no opcode; their lines start with these blanks.
constexpr std::string_view Blanks14 = "              ";

} // namespace

// Row 12 holds the micro sign U+00B5 as UTF-8 (C2 B5).
const std::array<CommandSpec, CommandCount> CommandTable = {{
    {"0x01", "A = ", OperandKind::Edit1},               // 0
    {"0x02", "B = ", OperandKind::Edit1},               // 1
    {"0x03", "C = ", OperandKind::Edit1},               // 2
    {"0x04", "D = ", OperandKind::Edit1},               // 3
    {"0x08", "Pout = ", OperandKind::Edit2},            // 4
    {"0x09", "Pdir = ", OperandKind::Edit2},            // 5
    {"0x0A", "Pullup = ", OperandKind::Edit2},          // 6
    {"0x0B", "Pulldown = ", OperandKind::Edit2},        // 7
    {"0x10", "PWM1 = ", OperandKind::Edit3},            // 8
    {"0x11", "PWM2 = ", OperandKind::Edit3},            // 9
    {"0x12", "A = A AND = ", OperandKind::Edit3},       // 10
    {"0x13", "A = A OR = ", OperandKind::Edit3},        // 11
    {"0x18", "Delay \xC2\xB5s = ", OperandKind::Edit4}, // 12
    {"0x19", "Delay ms = ", OperandKind::Edit4},        // 13
    {"0x1A", "Delay s = ", OperandKind::Edit4},         // 14
    {"0x1B", "Delay min = ", OperandKind::Edit4},       // 15
    {Blanks14, "Label L", OperandKind::Edit5},          // 16
    {"0x20", "Goto L", OperandKind::Edit5},             // 17
    {"0x21", "Gosub L", OperandKind::Edit5},            // 18
    {"0x22", "If A=B Goto L", OperandKind::Edit5},      // 19
    {"0x23", "If A>B Goto L", OperandKind::Edit6},      // 20
    {"0x24", "If A<B Goto L", OperandKind::Edit6},      // 21
    {"0x25", "C*Goto L", OperandKind::Edit6},           // 22
    {"0x26", "D*Goto L", OperandKind::Edit6},           // 23
    {"0x28", "A = A + 1", OperandKind::None},           // 24
    {"0x29", "A = A - 1", OperandKind::None},           // 25
    {"0x2A", "A = A + B", OperandKind::None},           // 26
    {"0x2B", "A = A - B", OperandKind::None},           // 27
    {"0x2C", "A = A * B", OperandKind::None},           // 28
    {"0x2D", "A = A / B", OperandKind::None},           // 29
    {"0x2E", "A = A And B", OperandKind::None},         // 30
    {"0x2F", "A = A Or B", OperandKind::None},          // 31
    {"0x30", "A = A Xor B", OperandKind::None},         // 32
    {"0x31", "A = A Shl 1", OperandKind::None},         // 33
    {"0x32", "A = A Shr 1", OperandKind::None},         // 34
    {"0x33", "A = Not A", OperandKind::None},           // 35
    {"0x34", "B = A", OperandKind::None},               // 36
    {"0x35", "A = B", OperandKind::None},               // 37
    {"0x36", "C = A", OperandKind::None},               // 38
    {"0x37", "A = C", OperandKind::None},               // 39
    {"0x38", "D = A", OperandKind::None},               // 40
    {"0x39", "A = D", OperandKind::None},               // 41
    {"0x3A", "A = [B+]", OperandKind::None},            // 42
    {"0x3B", "[B+] = A", OperandKind::None},            // 43
    {"0x3C", "A = AD0", OperandKind::None},             // 44
    {"0x3D", "A = AD1", OperandKind::None},             // 45
    {"0x3E", "A = AD2", OperandKind::None},             // 46
    {"0x3F", "A = Pin", OperandKind::None},             // 47
    {"0x40", "A = Pin0", OperandKind::None},            // 48
    {"0x41", "Input A", OperandKind::None},             // 49
    {"0x42", "Print A", OperandKind::None},             // 50
    {"0x43", "PWM1 = A", OperandKind::None},            // 51
    {"0x44", "PWM2 = A", OperandKind::None},            // 52
    {"0x45", "Pout = A", OperandKind::None},            // 53
    {"0x48", "Return", OperandKind::None},              // 54
    {"0x49", "End", OperandKind::None},                 // 55
    {"0x4A", "Nop", OperandKind::None},                 // 56
    {Blanks14, "Rem ", OperandKind::Edit7},             // 57
}};

} // namespace veltrix
