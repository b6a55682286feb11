#pragma once
// The run's history: after every executed instruction, the whole small state of the machine
// and the panel (registers, port, PWM, the pupil's inputs, Edit8, the simulated time) and the
// one memory cell the instruction wrote, with its value before. A step's record is thus its
// own checkpoint for everything but the two 256-cell memories, whose cells are undone or done
// again record by record: going back or forth k steps costs k record reads, no replay.
//
// Memory: the newest MaxSteps steps within MaxBytes; the oldest go first.

#include "machine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace veltrix {

// The state after one step (or at the start of the run, before its first step).
struct StepRecord {
    std::uint64_t timeMs = 0; // simulated: 100 ms per instruction plus each delay
    std::int16_t programCounter = 0;
    std::int16_t edit8 = -1;   // the number Edit8 shows; -1: the text it had at the start
    std::int16_t address = -1; // the address this step ran; -1 at the start
    std::uint8_t A = 0, B = 0, C = 0, D = 0;
    std::uint8_t stackPointer = 0, lastDataAddress = 0;
    std::uint8_t portOut = 0, portDir = 0, pullUp = 0, pullDown = 0, portPins = 0;
    std::uint8_t pwm1 = 0, pwm2 = 0;
    std::uint8_t analog[3] = {0, 0, 0};
    std::uint8_t inputValue = 0;
    std::uint8_t panelHigh = 0, panelLow = 0;
    // The cell the step wrote, if any: its address, its value before and after.
    enum : std::uint8_t { NoCell, DataCell, StackCell };
    std::uint8_t cell = NoCell;
    std::uint8_t cellAddress = 0, cellBefore = 0, cellAfter = 0;
    bool printed = false; // "Print A": the value is A
};

// The panel's state beside the machine, as the recorder keeps and restores it.
struct PanelValues {
    std::uint8_t pwm1 = 0, pwm2 = 0;
    std::uint8_t panelHigh = 0, panelLow = 0;
    std::int16_t edit8 = -1;
};

// An input the pupil gave: at which step (the number of steps done before it) and what.
struct PupilInput {
    enum class Kind { CheckBox, Slider, InputValue };
    std::uint64_t step;
    Kind kind;
    int number; // CheckBox9..24, TrackBar1..3; 0 for the input value
    int value;  // checked 0/1, the position, the value
};

class Recorder {
public:
    static constexpr std::size_t MaxSteps = 1000000;
    static constexpr std::size_t MaxBytes = std::size_t(64) << 20;
    // What one step costs in memory.
    static constexpr std::size_t BytesPerStep = sizeof(StepRecord);

    // A new run: the history holds only its start.
    void start(const Machine& machine, const PanelValues& panel, std::string edit8Text);
    void clear();
    bool empty() const { return records_.empty(); }

    // Before the tick executes `opcode`: notes the value of the cell it will write.
    void beforeStep(const Machine& machine, std::uint8_t opcode) {
        pendingCell_ = StepRecord::NoCell;
        if (opcode == StoreOpcode) {
            pendingCell_ = StepRecord::DataCell;
            pendingAddress_ = machine.RegB;
            pendingBefore_ = machine.DataMemory[machine.RegB];
        } else if (opcode == GosubOpcode) {
            pendingCell_ = StepRecord::StackCell;
            pendingAddress_ = machine.StackPointer;
            pendingBefore_ = machine.ReturnStack[machine.StackPointer];
        }
    }
    // After the tick ran `address`: `delayMs` is the pause it started (0 for none), `printed`
    // whether it printed; `panel` holds the bars and what Edit8 shows.
    void afterStep(const Machine& machine, const PanelValues& panel, int address, int delayMs,
                   bool printed);

    // A pupil's input; in the past, it ends the recorded future there.
    void input(PupilInput::Kind kind, int number, int value);

    // Steps are numbered from the start of the run (0: before the first step). The oldest
    // ones go when the history is full, so first() may be above 0.
    std::uint64_t first() const { return dropped_; }
    std::uint64_t last() const { return dropped_ + records_.size() - 1; }
    std::uint64_t current() const { return current_; }
    bool atLast() const { return records_.empty() || current_ == last(); }
    // Whether steps were dropped to stay within the limits.
    bool full() const { return dropped_ > 0; }
    const StepRecord& at(std::uint64_t step) const { return records_[step - dropped_]; }
    const std::string& startEdit8() const { return startEdit8_; }
    const std::vector<PupilInput>& inputs() const { return inputs_; }

    // Sets the machine and the panel values to those after `step` (clamped to the steps
    // kept) and makes it the current step; returns the step. The memories are walked from
    // the current step.
    std::uint64_t moveTo(std::uint64_t step, Machine& machine, PanelValues& panel);
    // Forgets the steps after the current one.
    void dropFuture();

    std::size_t bytes() const { return records_.size() * BytesPerStep; }
    void setLimit(std::size_t maxSteps) { maxSteps_ = maxSteps; }

private:
    static constexpr std::uint8_t StoreOpcode = 0x3B;
    static constexpr std::uint8_t GosubOpcode = 0x21;

    std::size_t maxSteps_ = std::min(MaxSteps, MaxBytes / BytesPerStep);
    std::deque<StepRecord> records_;
    std::uint64_t dropped_ = 0;
    std::uint64_t current_ = 0;
    std::string startEdit8_;
    std::vector<PupilInput> inputs_;
    std::uint8_t pendingCell_ = StepRecord::NoCell;
    std::uint8_t pendingAddress_ = 0, pendingBefore_ = 0;
};

// The record of `machine` and `panel` as they are; time and cell left empty.
StepRecord snapshot(const Machine& machine, const PanelValues& panel);

} // namespace veltrix
