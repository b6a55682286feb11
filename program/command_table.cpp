#include "command_table.h"

#include "opcodes.h"
#include "program_line.h"

namespace veltrix {

// Row 12 holds the micro sign U+00B5 as UTF-8 (C2 B5).
const std::array<CommandSpec, CommandCount> CommandTable = {{
    {codeText(Opcode::LoadA), "A = ", OperandKind::Edit1},                  // 0
    {codeText(Opcode::LoadB), "B = ", OperandKind::Edit1},                  // 1
    {codeText(Opcode::LoadC), "C = ", OperandKind::Edit1},                  // 2
    {codeText(Opcode::LoadD), "D = ", OperandKind::Edit1},                  // 3
    {codeText(Opcode::PortOut), "Pout = ", OperandKind::Edit2},             // 4
    {codeText(Opcode::PortDir), "Pdir = ", OperandKind::Edit2},             // 5
    {codeText(Opcode::PullUp), "Pullup = ", OperandKind::Edit2},            // 6
    {codeText(Opcode::PullDown), "Pulldown = ", OperandKind::Edit2},        // 7
    {codeText(Opcode::Pwm1), "PWM1 = ", OperandKind::Edit3},                // 8
    {codeText(Opcode::Pwm2), "PWM2 = ", OperandKind::Edit3},                // 9
    {codeText(Opcode::AndValue), "A = A AND = ", OperandKind::Edit3},       // 10
    {codeText(Opcode::OrValue), "A = A OR = ", OperandKind::Edit3},         // 11
    {codeText(Opcode::DelayUs), "Delay \xC2\xB5s = ", OperandKind::Edit4},  // 12
    {codeText(Opcode::DelayMs), "Delay ms = ", OperandKind::Edit4},         // 13
    {codeText(Opcode::DelayS), "Delay s = ", OperandKind::Edit4},           // 14
    {codeText(Opcode::DelayMin), "Delay min = ", OperandKind::Edit4},       // 15
    {LineIndent, "Label L", OperandKind::Edit5},                            // 16
    {codeText(Opcode::Goto), "Goto L", OperandKind::Edit5},                 // 17
    {codeText(Opcode::Gosub), "Gosub L", OperandKind::Edit5},               // 18
    {codeText(Opcode::IfEqualGoto), "If A=B Goto L", OperandKind::Edit5},   // 19
    {codeText(Opcode::IfGreaterGoto), "If A>B Goto L", OperandKind::Edit6}, // 20
    {codeText(Opcode::IfLessGoto), "If A<B Goto L", OperandKind::Edit6},    // 21
    {codeText(Opcode::CGoto), "C*Goto L", OperandKind::Edit6},              // 22
    {codeText(Opcode::DGoto), "D*Goto L", OperandKind::Edit6},              // 23
    {codeText(Opcode::Increment), "A = A + 1", OperandKind::None},          // 24
    {codeText(Opcode::Decrement), "A = A - 1", OperandKind::None},          // 25
    {codeText(Opcode::Add), "A = A + B", OperandKind::None},                // 26
    {codeText(Opcode::Subtract), "A = A - B", OperandKind::None},           // 27
    {codeText(Opcode::Multiply), "A = A * B", OperandKind::None},           // 28
    {codeText(Opcode::Divide), "A = A / B", OperandKind::None},             // 29
    {codeText(Opcode::And), "A = A And B", OperandKind::None},              // 30
    {codeText(Opcode::Or), "A = A Or B", OperandKind::None},                // 31
    {codeText(Opcode::Xor), "A = A Xor B", OperandKind::None},              // 32
    {codeText(Opcode::ShiftLeft), "A = A Shl 1", OperandKind::None},        // 33
    {codeText(Opcode::ShiftRight), "A = A Shr 1", OperandKind::None},       // 34
    {codeText(Opcode::Not), "A = Not A", OperandKind::None},                // 35
    {codeText(Opcode::BFromA), "B = A", OperandKind::None},                 // 36
    {codeText(Opcode::AFromB), "A = B", OperandKind::None},                 // 37
    {codeText(Opcode::CFromA), "C = A", OperandKind::None},                 // 38
    {codeText(Opcode::AFromC), "A = C", OperandKind::None},                 // 39
    {codeText(Opcode::DFromA), "D = A", OperandKind::None},                 // 40
    {codeText(Opcode::AFromD), "A = D", OperandKind::None},                 // 41
    {codeText(Opcode::LoadIndexed), "A = [B+]", OperandKind::None},         // 42
    {codeText(Opcode::StoreIndexed), "[B+] = A", OperandKind::None},        // 43
    {codeText(Opcode::ReadAd0), "A = AD0", OperandKind::None},              // 44
    {codeText(Opcode::ReadAd1), "A = AD1", OperandKind::None},              // 45
    {codeText(Opcode::ReadAd2), "A = AD2", OperandKind::None},              // 46
    {codeText(Opcode::ReadPins), "A = Pin", OperandKind::None},             // 47
    {codeText(Opcode::ReadPin0), "A = Pin0", OperandKind::None},            // 48
    {codeText(Opcode::Input), "Input A", OperandKind::None},                // 49
    {codeText(Opcode::Print), "Print A", OperandKind::None},                // 50
    {codeText(Opcode::Pwm1FromA), "PWM1 = A", OperandKind::None},           // 51
    {codeText(Opcode::Pwm2FromA), "PWM2 = A", OperandKind::None},           // 52
    {codeText(Opcode::PortOutFromA), "Pout = A", OperandKind::None},        // 53
    {codeText(Opcode::Return), "Return", OperandKind::None},                // 54
    {codeText(Opcode::End), "End", OperandKind::None},                      // 55
    {codeText(Opcode::Nop), "Nop", OperandKind::None},                      // 56
    {LineIndent, "Rem ", OperandKind::Edit7},                               // 57
}};

} // namespace veltrix
