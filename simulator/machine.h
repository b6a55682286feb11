#pragma once
// The simulated board: registers, memories, port and run state. All cells are 8-bit and
// wrap; only the program counter is signed 32-bit (a jump to 0 passes through -1).

#include <array>
#include <cstdint>

namespace veltrix {

struct Machine {
    std::uint8_t RegA = 0, RegB = 0, RegC = 0, RegD = 0;
    std::int32_t ProgramCounter = 0;
    std::uint8_t LastAddress = 0;
    std::array<std::uint8_t, 256> OpcodeMemory{};
    std::array<std::uint8_t, 256> OperandMemory{};
    std::array<std::uint8_t, 256> ReturnStack{};
    std::uint8_t StackPointer = 0;
    std::array<std::uint8_t, 256> DataMemory{};
    std::uint8_t LastDataAddress = 0;
    std::uint8_t PortOut = 0, PortDir = 0, PullUp = 0, PullDown = 0, PortPins = 0;
    std::uint8_t AnalogIn0 = 0, AnalogIn1 = 0, AnalogIn2 = 0;
    std::uint8_t InputValue = 0;
    bool StepMode = false;

    // Instructions of the last load (0 to 256). With none there is nothing to run: the
    // cells would still hold an older program.
    int InstructionCount = 0;
};

} // namespace veltrix
