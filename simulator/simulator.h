#pragma once
// The simulator without its window: the machine, the panel's state and every handler of
// the simulator window (reset, start/stop, step, the port display, the instruction tick).
// The window forwards its events here and shows what the SimulatorView calls tell it.

#include "fault.h"
#include "machine.h"
#include "recorder.h"
#include "simulator_view.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace veltrix {

// Timer1's interval: a running program executes one instruction per tick.
inline constexpr int TickMs = 100;

// The result of the port computation: what PortCheck shows.
struct PortDisplay {
    std::uint8_t input = 0;       // pin levels of the input pins
    std::uint8_t outputHigh = 0;  // output pins driven high
    std::uint8_t pins = 0;        // becomes PortPins
    std::array<Rgb, 8> colours{}; // by bit
};

PortDisplay ComputePortDisplay(const Machine& machine, std::uint8_t panelHigh,
                               std::uint8_t panelLow);

// The two rows of port check boxes: each box drives one bit high or low, and its
// partner in the other row is the box of the same bit.
enum class PanelRow { High, Low };
struct CheckBoxPairing {
    int number; // CheckBox<number>
    PanelRow row;
    int bit;
    int partner;
};
extern const std::array<CheckBoxPairing, 16> CheckBoxPairs;
// The entry of CheckBox<number>, 9..24; nullptr for any other number.
const CheckBoxPairing* FindCheckBox(int number);
// The number of the box of `bit` (0..7) in `row`.
int CheckBoxNumber(PanelRow row, int bit);

// "A = 5   B = 0  C = 0  D = 0  [B+(0)] = 0"
std::string StatusLine(const Machine& machine);

class Simulator {
public:
    explicit Simulator(SimulatorView& view) : view_(view) {}

    Machine machine;

    // Panel state: bit i set while the box of bit i in that row is checked.
    std::uint8_t PanelHigh = 0;
    std::uint8_t PanelLow = 0;
    // Whether the tick runs (start/stop) and whether a single step is armed.
    RunState runState = RunState::Stopped;
    bool stepArmed = false;

    // The reset: window creation and every start/stop click.
    void FormCreate();
    void PortCheck();
    void Button9Click();
    void Button10Click(); // also the tick of Timer3
    void Timer1Timer();   // one instruction
    void Timer2Timer();   // end of a delay
    void CheckBoxChange(int number, bool checked);
    void TrackBarChange(int number, int position);
    // Stops all that could run the program on: the tick, a pending delay and an armed
    // step. The start/stop button is left as it is.
    void StopRunning();

    // The run's history, when the window keeps one (the command line does not).
    Recorder* recorder = nullptr;
    // PWM1 and PWM2 as the bars show them.
    std::uint8_t Pwm1 = 0, Pwm2 = 0;
    PanelValues panelValues() const { return {Pwm1, Pwm2, PanelHigh, PanelLow, edit8Number_}; }

    // Paused at a breakpoint or by a step back: the run goes on with Continue or Step.
    bool paused() const { return paused_; }
    // Runs on at the tick from a pause or from single steps, past the breakpoint it stands at.
    void Continue();
    // Back one executed instruction; nothing without a history or at its oldest step.
    void StepBack();
    // Machine and panel as after `step` of the history (clamped to the steps kept); the run
    // is paused there. Fires no panel handler.
    void MoveToStep(std::uint64_t step);
    // A pupil's input: in the history's past, it ends the recorded future.
    void pupilInput(PupilInput::Kind kind, int number, int value);
    // The program stopped from outside the panel, when the listing changes under it: as
    // StopRunning, and a running program's start/stop button goes back to "Start", so that
    // its next click starts the program again. Nothing is reset.
    void Stop();

private:
    // The fault the instruction ran into, if any.
    // Inlined into the tick: a call per instruction costs the command line a quarter of its speed.
    [[gnu::always_inline]] inline std::optional<Fault> execute(std::uint8_t opcode, std::uint8_t n);
    // Selects the line of `address`; its index, or -1 when no line has it.
    int markLine(std::int32_t address);
    void setPwm(int bar, std::uint8_t value);
    void record(int address);
    void replayStep();
    void showStep(const StepRecord& step);
    void pause();
    void jumpTo(std::uint8_t address) { machine.ProgramCounter = address - 1; }
    void delay(int milliseconds);
    void setStopped();
    void disarmStep();
    // Stops everything that could tick behind the modal message, then reports the fault.
    void halt(Fault fault);

    SimulatorView& view_;
    std::int16_t edit8Number_ = -1;
    bool paused_ = false;
    bool passBreakpoint_ = false; // the next tick runs the line it paused at
    int delayStarted_ = 0;        // by the tick now running
    bool printedNow_ = false;
};

} // namespace veltrix
