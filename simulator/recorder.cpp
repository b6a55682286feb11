/*
 * Keeps a bounded queue of records, one per executed instruction, behind a record of the starting
 * state. beforeStep notes the old value of the cell about to change, and afterStep pairs it with
 * the new one, so the two must enclose the same instruction. Step numbers keep counting when old
 * records go: a record's index is its step minus dropped_.
 */
#include "recorder.h"

namespace veltrix {

StepRecord snapshot(const Machine& m, const PanelValues& panel) {
    StepRecord r;
    // Sixteen signed bits hold the addresses 0 to 255 as well as the -1 that a jump to 0 leaves.
    r.programCounter = static_cast<std::int16_t>(m.ProgramCounter);
    r.edit8 = panel.edit8;
    r.A = m.RegA;
    r.B = m.RegB;
    r.C = m.RegC;
    r.D = m.RegD;
    r.stackPointer = m.StackPointer;
    r.lastDataAddress = m.LastDataAddress;
    r.portOut = m.PortOut;
    r.portDir = m.PortDir;
    r.pullUp = m.PullUp;
    r.pullDown = m.PullDown;
    r.portPins = m.PortPins;
    r.pwm1 = panel.pwm1;
    r.pwm2 = panel.pwm2;
    r.analog[0] = m.AnalogIn0;
    r.analog[1] = m.AnalogIn1;
    r.analog[2] = m.AnalogIn2;
    r.inputValue = m.InputValue;
    r.panelHigh = panel.panelHigh;
    r.panelLow = panel.panelLow;
    return r;
}

void Recorder::start(const Machine& machine, const PanelValues& panel, std::string edit8Text) {
    // Has to come before the text is stored, since clear() empties startEdit8_ too.
    clear();
    startEdit8_ = std::move(edit8Text);
    records_.push_back(snapshot(machine, panel));
}

void Recorder::clear() {
    records_.clear();
    inputs_.clear();
    dropped_ = current_ = 0;
    startEdit8_.clear();
}

void Recorder::afterStep(const Machine& machine, const PanelValues& panel, int address, int delayMs,
                         bool printed) {
    if (records_.empty())
        return; // no run recorded
    // Read before the new record becomes back(). A step with a 250 ms delay after one at 400 ms
    // gets 750.
    const std::uint64_t before = records_.back().timeMs;
    StepRecord& r = records_.emplace_back(snapshot(machine, panel));
    r.timeMs = before + 100 + static_cast<std::uint64_t>(delayMs);
    r.address = static_cast<std::int16_t>(address);
    r.printed = printed;
    r.cell = pendingCell_;
    if (pendingCell_ != StepRecord::NoCell) {
        r.cellAddress = pendingAddress_;
        r.cellBefore = pendingBefore_;
        r.cellAfter = pendingCell_ == StepRecord::DataCell ? machine.DataMemory[pendingAddress_]
                                                           : machine.ReturnStack[pendingAddress_];
    }
    pendingCell_ = StepRecord::NoCell;
    // With a limit of 3, adding step 3 drops step 0 and first() becomes 1. The newest record stays
    // even when the limit is 0.
    while (records_.size() > maxSteps_ && records_.size() > 1) {
        records_.pop_front();
        ++dropped_;
    }
    current_ = last();
    while (!inputs_.empty() && inputs_.front().step < dropped_)
        inputs_.erase(inputs_.begin());
}

void Recorder::input(PupilInput::Kind kind, int number, int value) {
    if (records_.empty())
        return;
    dropFuture();
    inputs_.push_back({current_, kind, number, value});
}

void Recorder::dropFuture() {
    if (records_.empty())
        return;
    // With current_ 7 and dropped_ 2, six records remain, steps 2 to 7. Inputs given at step 7
    // itself stay too.
    records_.resize(current_ - dropped_ + 1);
    while (!inputs_.empty() && inputs_.back().step > current_)
        inputs_.pop_back();
}

namespace {

void setCell(Machine& m, const StepRecord& r, std::uint8_t value) {
    if (r.cell == StepRecord::DataCell)
        m.DataMemory[r.cellAddress] = value;
    else if (r.cell == StepRecord::StackCell)
        m.ReturnStack[r.cellAddress] = value;
}

} // namespace

std::uint64_t Recorder::moveTo(std::uint64_t step, Machine& m, PanelValues& panel) {
    // Without this return, last() would underflow on an empty history.
    if (records_.empty())
        return 0;
    step = std::clamp(step, first(), last());
    // Undone newest first, because several steps may have written one cell: after writes 0 to 1
    // and 1 to 2, only this order ends at 0. Going forward applies the record of the step being
    // entered, hence the + 1.
    for (; current_ > step; --current_)
        setCell(m, at(current_), at(current_).cellBefore);
    for (; current_ < step; ++current_)
        setCell(m, at(current_ + 1), at(current_ + 1).cellAfter);
    const StepRecord& r = at(step);
    m.ProgramCounter = r.programCounter;
    m.RegA = r.A;
    m.RegB = r.B;
    m.RegC = r.C;
    m.RegD = r.D;
    m.StackPointer = r.stackPointer;
    m.LastDataAddress = r.lastDataAddress;
    m.PortOut = r.portOut;
    m.PortDir = r.portDir;
    m.PullUp = r.pullUp;
    m.PullDown = r.pullDown;
    m.PortPins = r.portPins;
    m.AnalogIn0 = r.analog[0];
    m.AnalogIn1 = r.analog[1];
    m.AnalogIn2 = r.analog[2];
    m.InputValue = r.inputValue;
    panel = {r.pwm1, r.pwm2, r.panelHigh, r.panelLow, r.edit8};
    return step;
}

} // namespace veltrix
