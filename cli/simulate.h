#pragma once
// A headless run of the simulator: "simulate", "start", then ticks without real-time
// waits until "End", a program error or the step limit. Time is simulated: one tick
// (TickMs) per instruction plus each delay.

#include "program/listing.h"
#include "simulator/simulator.h"
#include "simulator/vcd.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltrix::cli {

// A check box of the panel: the "High" or "Low" box of one bit.
struct PinSetting {
    int bit;
    bool high;
};

struct RunOptions {
    std::uint64_t stepLimit = 1000000;
    std::optional<std::uint8_t> input;        // as Enter in Edit9
    std::vector<PinSetting> pins;             // checked before the start, in this order
    std::array<std::optional<int>, 3> analog; // AD0..AD2, moved after the start's reset
    bool trace = false;
    // Set to a signal's number to end the run after the current step.
    const std::atomic<int>* interrupt = nullptr;
};

enum class RunEnd { End, ProgramError, StepLimit, Interrupted };

struct RunResult {
    RunEnd end = RunEnd::End;
    std::optional<Fault> fault; // that ended the run as a program error
    std::string message;        // its text, or what interrupted the run
    int signal = 0;             // that interrupted the run
    std::uint64_t steps = 0;
    std::uint64_t timeMs = 0;
    Machine machine;
    PortDisplay port;
    int pwm1 = 0, pwm2 = 0;
    std::array<bool, 256> written{}; // data-memory cells written by the run
};

// Printed values and trace lines go out as they come, so a run of any length keeps nothing.
struct RunOutput {
    std::function<void(int value)> printed;
    std::function<void(int address, const std::string& line, const std::string& status)> trace;
    // At the start (time 0) and after each tick or end of a delay.
    std::function<void(std::uint64_t timeMs, const PanelState& state)> panel;
};

// Throws what the loader throws (ConversionError, ProgramTooLongError) before any tick.
RunResult Simulate(Listing& listing, const RunOptions& options, const RunOutput& output = {});

} // namespace veltrix::cli
