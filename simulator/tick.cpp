// One tick of the simulator: one instruction of the loaded program.
#include "simulator.h"

#include "program/listing.h"
#include "program/text_field.h"

namespace veltrix {

std::string StatusLine(const Machine& m) {
    return "A = " + std::to_string(m.RegA) + "   B = " + std::to_string(m.RegB) +
           "  C = " + std::to_string(m.RegC) + "  D = " + std::to_string(m.RegD) + "  [B+(" +
           std::to_string(m.LastDataAddress) +
           ")] = " + std::to_string(m.DataMemory[m.LastDataAddress]);
}

void Simulator::markLine() {
    Listing& listing = view_.listing();
    const int lastButOne = listing.count() - 2;
    int address = 0;
    for (int i = 0; i <= lastButOne; ++i) {
        if (listing.line(i).compare(0, 2, "0x") != 0)
            continue;
        if (address == machine.ProgramCounter) {
            listing.setSelectedIndex(i);
            return; // later lines have higher addresses
        }
        ++address;
    }
}

void Simulator::delay(int milliseconds) {
    // Single steps never pause. A pause of 0 would never end on a GUI timer; it takes
    // no time, the next instruction follows at the next tick.
    if (machine.StepMode || milliseconds == 0)
        return;
    view_.stopTimer(SimTimer::Timer1);
    view_.setTimerInterval(SimTimer::Timer2, milliseconds);
    view_.startTimer(SimTimer::Timer2);
}

void Simulator::halt(const std::string& message) {
    // The message box runs its own event loop: a pending delay or an armed step would
    // start the tick again behind it.
    StopRunning();
    view_.showMessage(message);
    machine.ProgramCounter = 0;
}

void Simulator::Timer1Timer() {
    Machine& m = machine;
    if (m.InstructionCount == 0) {
        halt(NoProgramMessage);
        return;
    }
    if (m.ProgramCounter < 0 || m.ProgramCounter > m.LastAddress) {
        halt(ProgramErrorMessage);
        return;
    }

    const bool shown = view_.showsTick();
    if (shown) {
        markLine();
        view_.setCaption(Caption::Label1, "Zeile: " + std::to_string(m.ProgramCounter));
    }
    const Fault fault =
        execute(m.OpcodeMemory[m.ProgramCounter], m.OperandMemory[m.ProgramCounter]);
    if (shown)
        view_.setCaption(Caption::Label8, StatusLine(m));
    if (fault == Fault::DivisionByZero) {
        halt(DivisionByZeroMessage);
        return;
    }

    if (m.StepMode)
        view_.stopTimer(SimTimer::Timer1);
    ++m.ProgramCounter;
    if (m.ProgramCounter > m.LastAddress)
        halt(ProgramErrorMessage);
}

Simulator::Fault Simulator::execute(std::uint8_t opcode, std::uint8_t n) {
    Machine& m = machine;
    auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };

    switch (opcode) {
    case 0x01:
        m.RegA = n;
        break;
    case 0x02:
        m.RegB = n;
        break;
    case 0x03:
        m.RegC = n;
        break;
    case 0x04:
        m.RegD = n;
        break;
    case 0x08:
        m.PortOut = n;
        PortCheck();
        break;
    case 0x09:
        m.PortDir = n;
        PortCheck();
        for (int bit = 0; bit < 8; ++bit) {
            const std::string mark = (n >> bit) & 1 ? "X" : "";
            view_.setCheckBoxCaption(17 + bit, mark);
            view_.setCheckBoxCaption(9 + bit, mark);
        }
        break;
    case 0x0A:
        m.PullUp = n;
        PortCheck();
        break;
    case 0x0B:
        m.PullDown = n;
        m.PullUp &= u8(~n);
        PortCheck();
        break;
    case 0x10:
        view_.setBarPosition(1, n);
        break;
    case 0x11:
        view_.setBarPosition(2, n);
        break;
    case 0x12:
        m.RegA &= n;
        break;
    case 0x13:
        m.RegA |= n;
        break;
    case 0x19:
        delay(n);
        break;
    case 0x1A:
        delay(n * 1000);
        break;
    case 0x1B:
        delay(n * 60000);
        break;
    case 0x20:
        jumpTo(n);
        break;
    case 0x21:
        m.ReturnStack[m.StackPointer] = u8(m.ProgramCounter);
        ++m.StackPointer;
        view_.edit8().setText(std::to_string(n));
        if (n <= m.LastAddress)
            jumpTo(n);
        break;
    case 0x22:
        if (m.RegA == m.RegB)
            jumpTo(n);
        break;
    case 0x23:
        if (m.RegA > m.RegB)
            jumpTo(n);
        break;
    case 0x24:
        if (m.RegA < m.RegB)
            jumpTo(n);
        break;
    case 0x25:
        if (m.RegC != 0) {
            --m.RegC;
            jumpTo(n);
        }
        break;
    case 0x26:
        if (m.RegD != 0) {
            --m.RegD;
            jumpTo(n);
        }
        break;
    case 0x28:
        ++m.RegA;
        break;
    case 0x29:
        --m.RegA;
        break;
    case 0x2A:
        m.RegA = u8(m.RegA + m.RegB);
        break;
    case 0x2B:
        m.RegA = u8(m.RegA - m.RegB);
        break;
    case 0x2C:
        m.RegA = u8(m.RegA * m.RegB);
        break;
    case 0x2D:
        if (m.RegB == 0)
            return Fault::DivisionByZero; // A stays as it was
        m.RegA = u8(m.RegA / m.RegB);
        break;
    case 0x2E:
        m.RegA &= m.RegB;
        break;
    case 0x2F:
        m.RegA |= m.RegB;
        break;
    case 0x30:
        m.RegA ^= m.RegB;
        break;
    case 0x31:
        m.RegA = u8(m.RegA << 1);
        break;
    case 0x32:
        m.RegA = u8(m.RegA >> 1);
        break;
    case 0x33:
        m.RegA = u8(~m.RegA);
        break;
    case 0x34:
        m.RegB = m.RegA;
        break;
    case 0x35:
        m.RegA = m.RegB;
        break;
    case 0x36:
        m.RegC = m.RegA;
        break;
    case 0x37:
        m.RegA = m.RegC;
        break;
    case 0x38:
        m.RegD = m.RegA;
        break;
    case 0x39:
        m.RegA = m.RegD;
        break;
    case 0x3A:
        m.LastDataAddress = m.RegB;
        m.RegA = m.DataMemory[m.RegB];
        ++m.RegB;
        break;
    case 0x3B:
        m.LastDataAddress = m.RegB;
        m.DataMemory[m.RegB] = m.RegA;
        ++m.RegB;
        break;
    case 0x3C:
        m.RegA = m.AnalogIn0;
        break;
    case 0x3D:
        m.RegA = m.AnalogIn1;
        break;
    case 0x3E:
        m.RegA = m.AnalogIn2;
        break;
    case 0x3F:
        m.RegA = m.PortPins;
        break;
    case 0x40:
        m.RegA = m.PortPins & 1;
        break;
    case 0x41:
        m.RegA = m.InputValue;
        break;
    case 0x42:
        view_.edit8().setText(std::to_string(m.RegA));
        break;
    case 0x43:
        view_.setBarPosition(1, m.RegA);
        break;
    case 0x44:
        view_.setBarPosition(2, m.RegA);
        break;
    case 0x45:
        m.PortOut = m.RegA;
        PortCheck();
        break;
    case 0x48:
        --m.StackPointer;
        m.ProgramCounter = m.ReturnStack[m.StackPointer];
        break;
    case 0x49:
        view_.stopTimer(SimTimer::Timer1);
        m.ProgramCounter = -1;
        if (Button9Tag == 0) {
            view_.stopTimer(SimTimer::Timer2);
            setStopped();
        }
        break;
    default:
        // 0x18 "Delay µs = " (no pause in the simulator), 0x4A "Nop", and every opcode
        // without a command: one tick, no effect.
        break;
    }
    return Fault::None;
}

} // namespace veltrix
