#pragma once
// The opcodes of the instruction set, named once. The command table composes its lines
// from them, the label correction tells jumps by them and the simulator executes them.

#include <cstdint>
#include <string_view>

namespace veltrix {

enum class Opcode : std::uint8_t {
    LoadA = 0x01, // "A = "
    LoadB = 0x02,
    LoadC = 0x03,
    LoadD = 0x04,
    PortOut = 0x08, // "Pout = "
    PortDir = 0x09,
    PullUp = 0x0A,
    PullDown = 0x0B,
    Pwm1 = 0x10,
    Pwm2 = 0x11,
    AndValue = 0x12, // "A = A AND = "
    OrValue = 0x13,
    DelayUs = 0x18, // no pause in the simulator
    DelayMs = 0x19,
    DelayS = 0x1A,
    DelayMin = 0x1B,
    Goto = 0x20, // the jumps run from Goto to DGoto
    Gosub = 0x21,
    IfEqualGoto = 0x22,
    IfGreaterGoto = 0x23,
    IfLessGoto = 0x24,
    CGoto = 0x25, // "C*Goto L": counts C down
    DGoto = 0x26,
    Increment = 0x28,
    Decrement = 0x29,
    Add = 0x2A,
    Subtract = 0x2B,
    Multiply = 0x2C,
    Divide = 0x2D,
    And = 0x2E,
    Or = 0x2F,
    Xor = 0x30,
    ShiftLeft = 0x31,
    ShiftRight = 0x32,
    Not = 0x33,
    BFromA = 0x34,
    AFromB = 0x35,
    CFromA = 0x36,
    AFromC = 0x37,
    DFromA = 0x38,
    AFromD = 0x39,
    LoadIndexed = 0x3A,  // "A = [B+]"
    StoreIndexed = 0x3B, // "[B+] = A"
    ReadAd0 = 0x3C,
    ReadAd1 = 0x3D,
    ReadAd2 = 0x3E,
    ReadPins = 0x3F,
    ReadPin0 = 0x40,
    Input = 0x41,
    Print = 0x42,
    Pwm1FromA = 0x43,
    Pwm2FromA = 0x44,
    PortOutFromA = 0x45,
    Return = 0x48,
    End = 0x49,
    Nop = 0x4A,
};

constexpr bool isJumpOpcode(std::int32_t code) {
    return code >= static_cast<int>(Opcode::Goto) && code <= static_cast<int>(Opcode::DGoto);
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
