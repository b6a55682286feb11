// The simulator window's panel: reset, port display, check boxes, sliders, start/stop,
// single step and the end of a delay.
#include "simulator.h"

#include "program/text_field.h"

namespace veltrix {

// Boxes 17 to 24 pull bits 0 to 7 high and boxes 9 to 16 pull them low. Partners must name each
// other, because CheckBoxChange unchecks the partner by this number.
const std::array<CheckBoxPairing, 16> CheckBoxPairs = {{
    {17, PanelRow::High, 0, 9},
    {18, PanelRow::High, 1, 10},
    {19, PanelRow::High, 2, 11},
    {20, PanelRow::High, 3, 12},
    {21, PanelRow::High, 4, 13},
    {22, PanelRow::High, 5, 14},
    {23, PanelRow::High, 6, 15},
    {24, PanelRow::High, 7, 16},
    {9, PanelRow::Low, 0, 17},
    {10, PanelRow::Low, 1, 18},
    {11, PanelRow::Low, 2, 19},
    {12, PanelRow::Low, 3, 20},
    {13, PanelRow::Low, 4, 21},
    {14, PanelRow::Low, 5, 22},
    {15, PanelRow::Low, 6, 23},
    {16, PanelRow::Low, 7, 24},
}};

const CheckBoxPairing* FindCheckBox(int number) {
    for (const CheckBoxPairing& pair : CheckBoxPairs)
        if (pair.number == number)
            return &pair;
    return nullptr;
}

int CheckBoxNumber(PanelRow row, int bit) {
    for (const CheckBoxPairing& pair : CheckBoxPairs)
        if (pair.row == row && pair.bit == bit)
            return pair.number;
    return 0; // no such bit: no box has number 0
}

// Worked example: PortDir 0x0F, PortOut 0x05, PullUp 0x40, panelHigh 0x30 and panelLow 0x20 give
// levels 0x50, input 0x50, outputHigh 0x05 and pins 0x55.
PortDisplay ComputePortDisplay(const Machine& m, std::uint8_t panelHigh, std::uint8_t panelLow) {
    PortDisplay d;
    // A "Low" box beats the pull-up; pull-downs act by clearing PullUp.
    const std::uint8_t levels = (panelHigh | m.PullUp) & ~panelLow;
    d.input = levels & ~m.PortDir;
    d.outputHigh = m.PortOut & m.PortDir;
    // The two parts share no bit, one being masked with ~PortDir and the other with PortDir, so
    // the sum cannot carry and equals a bitwise OR.
    d.pins = static_cast<std::uint8_t>(d.input + d.outputHigh);
    for (int bit = 0; bit < 8; ++bit) {
        const std::uint8_t mask = static_cast<std::uint8_t>(1u << bit);
        if (m.PortDir & mask)
            d.colours[bit] = (m.PortOut & mask) ? PinRed : PinSilver;
        else
            d.colours[bit] = (d.input & mask) ? PinLightRed : PinWhite;
    }
    return d;
}

// More than a display: it also stores PortPins in the machine, so it has to run after a change to
// the port registers or the panel rows for that value to be current.
void Simulator::PortCheck() {
    const PortDisplay d = ComputePortDisplay(machine, PanelHigh, PanelLow);
    view_.setCaption(Caption::Label4, "Input = " + std::to_string(d.input));
    for (int bit = 0; bit < 8; ++bit)
        view_.setPinColour(bit, d.colours[bit]);
    view_.setCaption(Caption::Label20, "Output (X) = " + std::to_string(d.outputHigh));
    machine.PortPins = d.pins;
    view_.setCaption(Caption::Label21, "Port = " + std::to_string(d.pins));
}

// Leaves the program cells, InstructionCount, data memory, the check box rows and runState alone.
// A loaded program therefore survives the reset, and Button9Click can still tell afterwards
// whether it was running.
void Simulator::FormCreate() {
    view_.stopTimer(SimTimer::Timer2);
    view_.setTimerInterval(SimTimer::Timer1, TickMs);
    view_.stopTimer(SimTimer::Timer1);
    view_.setCaption(Caption::Label1, "");
    view_.setCaption(Caption::Label8, "");

    Machine& m = machine;
    m.ProgramCounter = 0;
    m.StackPointer = 0;
    m.StepMode = false;
    m.PortDir = m.PortOut = m.PullUp = m.PullDown = 0;
    m.RegA = m.RegB = m.RegC = m.RegD = 0;

    view_.setStepButtonEnabled(false);
    for (int slider = 1; slider <= 3; ++slider) {
        view_.setSliderRange(slider, 0, 255);
        view_.setSliderPosition(slider, 50);
        TrackBarChange(slider, 50); // the window's change event does the same
    }
    for (int bar = 1; bar <= 2; ++bar) {
        view_.setBarRange(bar, 0, 255);
        setPwm(bar, 5);
    }
    paused_ = passBreakpoint_ = false;
}

void Simulator::TrackBarChange(int number, int position) {
    // Positions must lie in 0..255, the range FormCreate gives the sliders; 256 would wrap to 0.
    const auto value = static_cast<std::uint8_t>(position);
    switch (number) {
    case 1:
        machine.AnalogIn0 = value;
        break;
    case 2:
        machine.AnalogIn1 = value;
        break;
    case 3:
        machine.AnalogIn2 = value;
        break;
    default:
        break;
    }
}

// Keeps a bit from being set in both rows: checking box 17 while box 9 is checked sets bit 0 of
// PanelHigh, clears it in PanelLow and unchecks box 9. With both boxes off, the pull-up decides
// the level.
void Simulator::CheckBoxChange(int number, bool checked) {
    const CheckBoxPairing* box = FindCheckBox(number);
    if (!box)
        return;
    const bool high = box->row == PanelRow::High;
    std::uint8_t& own = high ? PanelHigh : PanelLow;
    std::uint8_t& other = high ? PanelLow : PanelHigh;
    const auto bit = static_cast<std::uint8_t>(1u << box->bit);
    if (checked) {
        own |= bit;
        if (other & bit) {
            // Cleared before the view is told, so that a change event fired by the unchecking
            // finds the bit already off and changes neither row.
            other &= ~bit;
            view_.setCheckBoxChecked(box->partner, false);
        }
    } else {
        own &= ~bit;
    }
    PortCheck();
}

void Simulator::setStopped() {
    runState = RunState::Stopped;
    view_.setRunState(runState);
}

void Simulator::disarmStep() {
    if (!stepArmed)
        return;
    stepArmed = false;
    view_.setStepArmed(false);
    view_.stopTimer(SimTimer::Timer3);
}

// The reset runs on a start as well as on a stop; runState, which it does not touch, then selects
// the branch.
void Simulator::Button9Click() {
    FormCreate();
    Machine& m = machine;
    m.PortDir = m.PortOut = m.PullUp = m.PullDown = 0;
    PortCheck();
    m.StepMode = false;
    // Undoes the disabling in FormCreate, and comes before the check for an empty program, so the
    // step button is enabled even when the start is refused.
    view_.setStepButtonEnabled(true);

    if (runState == RunState::Stopped) {
        if (m.InstructionCount == 0) {
            view_.showFault(Fault::NoInstructions);
            return;
        }
        runState = RunState::Running;
        view_.setRunState(runState);
        view_.startTimer(SimTimer::Timer1);
        view_.stopTimer(SimTimer::Timer2);
        // Must precede panelValues(), which copies it: -1 in the first record means that Edit8
        // still shows its starting text.
        edit8Number_ = -1;
        if (recorder)
            recorder->start(m, panelValues(), view_.edit8().text());
    } else {
        if (recorder)
            recorder->clear();
        // Also a step armed just before "Stop": it would start the tick 300 ms later,
        // with the button reading "Start".
        StopRunning();
        setStopped();
    }
}

void Simulator::StopRunning() {
    view_.stopTimer(SimTimer::Timer1);
    view_.stopTimer(SimTimer::Timer2);
    disarmStep();
}

// Unlike a stop by Button9Click, this keeps registers and port as they are, but the history is
// still discarded.
void Simulator::Stop() {
    StopRunning();
    paused_ = false;
    if (recorder)
        recorder->clear();
    if (runState == RunState::Running)
        setStopped();
}

// One step takes two calls: the first arms it and starts Timer3, the second, from Timer3 or
// another click, disarms it and starts Timer1, whose tick executes the instruction.
void Simulator::Button10Click() {
    if (!stepArmed) {
        if (machine.InstructionCount == 0) {
            view_.showFault(Fault::NoInstructions);
            return;
        }
        // A history that already holds records is continued, so stepping on from a pause does not
        // lose the steps before it.
        if (recorder && recorder->empty()) { // single steps without a start
            edit8Number_ = -1;
            recorder->start(machine, panelValues(), view_.edit8().text());
        }
        stepArmed = true;
        view_.setStepArmed(true);
        machine.StepMode = true;
        view_.startTimer(SimTimer::Timer3);
    } else {
        stepArmed = false;
        view_.setStepArmed(false);
        view_.stopTimer(SimTimer::Timer3);
        view_.startTimer(SimTimer::Timer1);
    }
}

void Simulator::Timer2Timer() {
    // Stopped first so that the delay ends once and does not fire again while Timer1 is ticking.
    view_.stopTimer(SimTimer::Timer2);
    view_.startTimer(SimTimer::Timer1);
}

} // namespace veltrix
