// One tick of the simulator: one instruction of the loaded program.
#include "simulator.h"

#include "program/listing.h"
#include "program/opcodes.h"
#include "program/program_line.h"
#include "program/text_field.h"

namespace veltrix {

// The bracketed part names the cell the last data-memory instruction touched, not the one B points
// at now: after "[B+] = A" with B = 4 it reads "[B+(4)]" while B already shows 5.
std::string StatusLine(const Machine& m) {
    return "A = " + std::to_string(m.RegA) + "   B = " + std::to_string(m.RegB) +
           "  C = " + std::to_string(m.RegC) + "  D = " + std::to_string(m.RegD) + "  [B+(" +
           std::to_string(m.LastDataAddress) +
           ")] = " + std::to_string(m.DataMemory[m.LastDataAddress]);
}

// Addresses count instruction lines only, so other lines are stepped over: if the first program
// line is a label, address 0 is the line after it. Returns the listing index of the line it
// selected, or -1 with the selection unchanged when no line has that address.
int Simulator::markLine(std::int32_t address) {
    Listing& listing = view_.listing();
    const int last = listing.lastProgramIndex();
    int count = 0;
    for (int i = Listing::FirstProgramIndex; i <= last; ++i) {
        if (!isInstructionLine(listing.line(i)))
            continue;
        if (count == address) {
            listing.setSelectedIndex(i);
            return i; // later lines have higher addresses
        }
        ++count;
    }
    return -1;
}

void Simulator::setPwm(int bar, std::uint8_t value) {
    (bar == 1 ? Pwm1 : Pwm2) = value;
    view_.setBarPosition(bar, value);
}

// Hands over the state after the step with delayStarted_ and printedNow_, which hold for this step
// alone because the tick clears them before it executes. The address is passed in because the
// program counter has already moved on.
void Simulator::record(int address) {
    recorder->afterStep(machine, panelValues(), address, delayStarted_, printedNow_);
}

void Simulator::delay(int milliseconds) {
    // Single steps never pause. A pause of 0 would never end on a GUI timer; it takes
    // no time, the next instruction follows at the next tick.
    if (machine.StepMode || milliseconds == 0)
        return;
    // Timer1 has to rest while Timer2 counts, or the next instruction would run during the pause.
    view_.stopTimer(SimTimer::Timer1);
    view_.setTimerInterval(SimTimer::Timer2, milliseconds);
    view_.startTimer(SimTimer::Timer2);
    delayStarted_ = milliseconds;
}

void Simulator::halt(Fault fault) {
    // The message box runs its own event loop: a pending delay or an armed step would
    // start the tick again behind it.
    StopRunning();
    view_.showFault(fault);
    // Timer1Timer never increments after a halt, so the counter stays at 0.
    machine.ProgramCounter = 0;
}

// Replays a recorded step or executes a new one. The address is read before execution, since
// jumps, End and faults change the counter. The one increment comes after execution, so an
// instruction that sets the counter must leave it one short of its target.
void Simulator::Timer1Timer() {
    Machine& m = machine;
    if (m.InstructionCount == 0) {
        halt(Fault::NoInstructions);
        return;
    }
    // Guards the index into the opcode and operand memory below. LastAddress itself is valid: with
    // three instructions the counter may be 0 to 2.
    if (m.ProgramCounter < 0 || m.ProgramCounter > m.LastAddress) {
        halt(Fault::LineOutsideProgram);
        return;
    }

    const int address = m.ProgramCounter;
    const std::uint8_t opcode = m.OpcodeMemory[address];
    // The command line keeps no history and shows no line: its runs pass two tests here.
    if (recorder) {
        // After a step back the recorder stands before its last step. Until it has caught up,
        // ticks show what was recorded and execute nothing, so no step is recorded twice.
        if (!recorder->atLast()) {
            replayStep();
            return;
        }
        delayStarted_ = 0;
        printedNow_ = false;
        // Has to come before execute(), while the machine still holds the state the instruction
        // starts from.
        recorder->beforeStep(m, opcode);
    }
    const bool shown = view_.showsTick();
    if (shown) {
        const int line = markLine(address);
        // A marked line stops the tick before its instruction runs, so the counter stays on it.
        // passBreakpoint_ lets one tick through; without it Continue would stop at the same mark
        // again. Single steps ignore marks.
        if (line >= 0 && !m.StepMode && !passBreakpoint_ && view_.listing().lineMark(line)) {
            pause();
            view_.setCaption(Caption::Label1, "Zeile: " + std::to_string(address));
            return;
        }
        passBreakpoint_ = false;
        paused_ = false;
        view_.setCaption(Caption::Label1, "Zeile: " + std::to_string(address));
    }
    // A fault is only returned here and acted on further down, so the status line already shows
    // the state that caused it when the message opens.
    const std::optional<Fault> fault = execute(opcode, m.OperandMemory[address]);
    if (const OpcodeRow* row = findOpcode(opcode)) {
        if (row->prints()) {
            view_.edit8().setText(std::to_string(m.RegA));
            view_.printed(m.RegA);
            edit8Number_ = m.RegA;
            printedNow_ = true;
        }
        if (row->writesMemory())
            view_.wroteMemory(m.LastDataAddress);
    }
    if (shown)
        view_.setCaption(Caption::Label8, StatusLine(m));
    // Leaves before the increment, so the counter keeps the 0 that halt() set, and the failed step
    // is recorded with it.
    if (fault) {
        halt(*fault);
        if (recorder)
            record(address);
        return;
    }

    if (m.StepMode)
        view_.stopTimer(SimTimer::Timer1);
    // End leaves -1, which becomes 0 here. After address 255 the counter becomes 256 and does not
    // wrap, so running off the end of a full program is still caught.
    ++m.ProgramCounter;
    if (m.ProgramCounter > m.LastAddress)
        halt(Fault::LineOutsideProgram);
    if (recorder)
        record(address);
}

// Both timers stop, since a delay in progress would start the tick again. runState is left alone:
// a paused program still counts as running.
void Simulator::pause() {
    view_.stopTimer(SimTimer::Timer1);
    view_.stopTimer(SimTimer::Timer2);
    disarmStep();
    paused_ = true;
    view_.pausedAt(machine.ProgramCounter);
}

void Simulator::Continue() {
    if (runState != RunState::Running && !paused_)
        return;
    disarmStep();
    machine.StepMode = false;
    // The program may stand on a marked line, which has to run now and not pause again.
    passBreakpoint_ = true;
    paused_ = false;
    if (runState != RunState::Running) { // stepped back after the end of the run
        runState = RunState::Running;
        view_.setRunState(runState);
    }
    view_.startTimer(SimTimer::Timer1);
}

void Simulator::StepBack() {
    if (!recorder || recorder->empty() || recorder->current() == recorder->first())
        return;
    MoveToStep(recorder->current() - 1);
}

// Restores a recorded state without executing anything. The recorder fills the machine and the
// panel values and returns the step it moved to, which replaces the one asked for. This must come
// before showStep() and pause(), which read the restored machine.
void Simulator::MoveToStep(std::uint64_t step) {
    if (!recorder || recorder->empty())
        return;
    PanelValues panel;
    step = recorder->moveTo(step, machine, panel);
    PanelHigh = panel.panelHigh;
    PanelLow = panel.panelLow;
    edit8Number_ = panel.edit8;
    machine.StepMode = false;
    passBreakpoint_ = true; // the line it stands at runs on Continue
    showStep(recorder->at(step));
    pause();
    // After End the run counts as stopped; moving to a recorded step turns it into a paused run
    // again.
    if (runState != RunState::Running) {
        runState = RunState::Running;
        view_.setRunState(runState);
    }
}

void Simulator::pupilInput(PupilInput::Kind kind, int number, int value) {
    if (recorder)
        recorder->input(kind, number, value);
}

// Redraws the panel for a recorded step. The caller must have restored the machine, PanelHigh and
// PanelLow first: only the PWM values, the Edit8 number and the address are taken from the step.
void Simulator::showStep(const StepRecord& step) {
    const Machine& m = machine;
    setPwm(1, step.pwm1);
    setPwm(2, step.pwm2);
    view_.setSliderPosition(1, m.AnalogIn0);
    view_.setSliderPosition(2, m.AnalogIn1);
    view_.setSliderPosition(3, m.AnalogIn2);
    for (int bit = 0; bit < 8; ++bit) {
        view_.setCheckBoxChecked(CheckBoxNumber(PanelRow::High, bit), (PanelHigh >> bit) & 1);
        view_.setCheckBoxChecked(CheckBoxNumber(PanelRow::Low, bit), (PanelLow >> bit) & 1);
        const std::string mark = (m.PortDir >> bit) & 1 ? "X" : "";
        view_.setCheckBoxCaption(CheckBoxNumber(PanelRow::High, bit), mark);
        view_.setCheckBoxCaption(CheckBoxNumber(PanelRow::Low, bit), mark);
    }
    PortCheck();
    view_.edit8().setText(step.edit8 >= 0 ? std::to_string(step.edit8) : recorder->startEdit8());
    // The record of the start has no address, so the line about to run is marked and both captions
    // are emptied.
    if (step.address >= 0) {
        markLine(step.address);
        view_.setCaption(Caption::Label1, "Zeile: " + std::to_string(step.address));
        view_.setCaption(Caption::Label8, StatusLine(m));
    } else {
        markLine(m.ProgramCounter);
        view_.setCaption(Caption::Label1, "");
        view_.setCaption(Caption::Label8, "");
    }
}

// Moves on by one recorded step with the stops and pauses execution would make. Timer1Timer calls
// it only while the recorder is not at its last step, so current() + 1 exists.
void Simulator::replayStep() {
    Machine& m = machine;
    if (!m.StepMode && !passBreakpoint_) {
        const int line = markLine(m.ProgramCounter);
        if (line >= 0 && view_.listing().lineMark(line)) {
            pause();
            return;
        }
    }
    passBreakpoint_ = false;
    paused_ = false;
    const std::uint64_t next = recorder->current() + 1;
    const int address = recorder->at(next).address;
    // 0x49 is End. No instruction is executed here, so the replay has to stop the run itself.
    const bool ended = address >= 0 && m.OpcodeMemory[address] == 0x49;
    PanelValues panel;
    recorder->moveTo(next, m, panel);
    PanelHigh = panel.panelHigh;
    PanelLow = panel.panelLow;
    edit8Number_ = panel.edit8;
    const StepRecord& step = recorder->at(next);
    showStep(step);
    if (step.printed)
        view_.printed(step.A);
    if (step.cell == StepRecord::DataCell)
        view_.wroteMemory(step.cellAddress);
    if (m.StepMode || ended)
        view_.stopTimer(SimTimer::Timer1);
    if (ended && runState == RunState::Running) {
        view_.stopTimer(SimTimer::Timer2);
        setStopped();
        return;
    }
    // Two records lie one 100 ms tick plus any delay apart: after "Delay ms = 250" that is 350,
    // and Timer2 gets 250. Single steps skip the pause, as in delay().
    const std::uint64_t took = step.timeMs - recorder->at(next - 1).timeMs;
    if (took > 100 && !m.StepMode) {
        view_.stopTimer(SimTimer::Timer1);
        view_.setTimerInterval(SimTimer::Timer2, static_cast<int>(took - 100));
        view_.startTimer(SimTimer::Timer2);
    }
}

inline std::optional<Fault> Simulator::execute(std::uint8_t opcode, std::uint8_t n) {
    Machine& m = machine;
    // Arithmetic is done in int and u8 keeps the low 8 bits: 200 + 100 = 300 becomes 44, 5 - 6
    // becomes 255, 20 * 20 = 400 becomes 144.
    auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };

    switch (static_cast<Opcode>(opcode)) {
    case Opcode::LoadA:
        m.RegA = n;
        break;
    case Opcode::LoadB:
        m.RegB = n;
        break;
    case Opcode::LoadC:
        m.RegC = n;
        break;
    case Opcode::LoadD:
        m.RegD = n;
        break;
    case Opcode::PortOut:
        m.PortOut = n;
        PortCheck();
        break;
    case Opcode::PortDir:
        m.PortDir = n;
        PortCheck();
        for (int bit = 0; bit < 8; ++bit) {
            const std::string mark = (n >> bit) & 1 ? "X" : "";
            view_.setCheckBoxCaption(CheckBoxNumber(PanelRow::High, bit), mark);
            view_.setCheckBoxCaption(CheckBoxNumber(PanelRow::Low, bit), mark);
        }
        break;
    case Opcode::PullUp:
        m.PullUp = n;
        PortCheck();
        break;
    case Opcode::PullDown:
        m.PullDown = n;
        // A pin that is pulled down loses its pull-up: PullUp 0x0F with n = 0x03 becomes 0x0C.
        m.PullUp &= u8(~n);
        PortCheck();
        break;
    case Opcode::Pwm1:
        setPwm(1, n);
        break;
    case Opcode::Pwm2:
        setPwm(2, n);
        break;
    case Opcode::AndValue:
        m.RegA &= n;
        break;
    case Opcode::OrValue:
        m.RegA |= n;
        break;
    case Opcode::DelayMs:
        delay(n);
        break;
    case Opcode::DelayS:
        delay(n * 1000);
        break;
    case Opcode::DelayMin:
        // The longest pause, 255 minutes, is 15,300,000 ms and fits an int.
        delay(n * 60000);
        break;
    case Opcode::Goto:
        jumpTo(n);
        break;
    case Opcode::Gosub:
        // Stores the address of the Gosub itself. From address 1 the stack gets 1, Return sets the
        // counter back to 1, and the tick's increment makes it 2.
        m.ReturnStack[m.StackPointer] = u8(m.ProgramCounter);
        ++m.StackPointer;
        view_.edit8().setText(std::to_string(n));
        edit8Number_ = n;
        if (n <= m.LastAddress)
            jumpTo(n);
        break;
    case Opcode::IfEqualGoto:
        if (m.RegA == m.RegB)
            jumpTo(n);
        break;
    case Opcode::IfGreaterGoto:
        if (m.RegA > m.RegB)
            jumpTo(n);
        break;
    case Opcode::IfLessGoto:
        if (m.RegA < m.RegB)
            jumpTo(n);
        break;
    case Opcode::CGoto:
        // Testing before the decrement keeps a C of 0 from wrapping to 255. With C = 3 the jump is
        // taken three times, then the program falls through.
        if (m.RegC != 0) {
            --m.RegC;
            jumpTo(n);
        }
        break;
    case Opcode::DGoto:
        if (m.RegD != 0) {
            --m.RegD;
            jumpTo(n);
        }
        break;
    case Opcode::Increment:
        ++m.RegA;
        break;
    case Opcode::Decrement:
        --m.RegA;
        break;
    case Opcode::Add:
        m.RegA = u8(m.RegA + m.RegB);
        break;
    case Opcode::Subtract:
        m.RegA = u8(m.RegA - m.RegB);
        break;
    case Opcode::Multiply:
        m.RegA = u8(m.RegA * m.RegB);
        break;
    case Opcode::Divide:
        if (m.RegB == 0)
            return Fault::DivisionByZero; // A stays as it was
        m.RegA = u8(m.RegA / m.RegB);
        break;
    case Opcode::And:
        m.RegA &= m.RegB;
        break;
    case Opcode::Or:
        m.RegA |= m.RegB;
        break;
    case Opcode::Xor:
        m.RegA ^= m.RegB;
        break;
    case Opcode::ShiftLeft:
        m.RegA = u8(m.RegA << 1);
        break;
    case Opcode::ShiftRight:
        m.RegA = u8(m.RegA >> 1);
        break;
    case Opcode::Not:
        m.RegA = u8(~m.RegA);
        break;
    case Opcode::BFromA:
        m.RegB = m.RegA;
        break;
    case Opcode::AFromB:
        m.RegA = m.RegB;
        break;
    case Opcode::CFromA:
        m.RegC = m.RegA;
        break;
    case Opcode::AFromC:
        m.RegA = m.RegC;
        break;
    case Opcode::DFromA:
        m.RegD = m.RegA;
        break;
    case Opcode::AFromD:
        m.RegA = m.RegD;
        break;
    case Opcode::LoadIndexed:
        // Kept before B moves on, because the status line shows this cell.
        m.LastDataAddress = m.RegB;
        m.RegA = m.DataMemory[m.RegB];
        ++m.RegB;
        break;
    case Opcode::StoreIndexed:
        m.LastDataAddress = m.RegB;
        m.DataMemory[m.RegB] = m.RegA;
        ++m.RegB;
        break;
    case Opcode::ReadAd0:
        m.RegA = m.AnalogIn0;
        break;
    case Opcode::ReadAd1:
        m.RegA = m.AnalogIn1;
        break;
    case Opcode::ReadAd2:
        m.RegA = m.AnalogIn2;
        break;
    case Opcode::ReadPins:
        m.RegA = m.PortPins;
        break;
    case Opcode::ReadPin0:
        m.RegA = m.PortPins & 1;
        break;
    case Opcode::Input:
        m.RegA = m.InputValue;
        break;
    case Opcode::Pwm1FromA:
        setPwm(1, m.RegA);
        break;
    case Opcode::Pwm2FromA:
        setPwm(2, m.RegA);
        break;
    case Opcode::PortOutFromA:
        m.PortOut = m.RegA;
        PortCheck();
        break;
    case Opcode::Return:
        --m.StackPointer;
        m.ProgramCounter = m.ReturnStack[m.StackPointer];
        break;
    case Opcode::End:
        view_.stopTimer(SimTimer::Timer1);
        m.ProgramCounter = -1;
        if (runState == RunState::Running) {
            view_.stopTimer(SimTimer::Timer2);
            setStopped();
        }
        break;
    case Opcode::DelayUs: // too short to pause the simulator
    case Opcode::Print:   // its row's effect, after the instruction
    case Opcode::Nop:
        break;
    }
    // An opcode without a command takes one tick and has no effect.
    return std::nullopt;
}

} // namespace veltrix
