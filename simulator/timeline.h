#pragma once
// The timeline over the run's history: its rows (the pins, PWM, analogue inputs, A, the
// printed values and the line run), their values at each step, the step at a time, and the
// CSV of every step.

#include "recorder.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace veltrix {

enum class RowKind {
    Pin,     // level 0/1; drawn differently while the pin is an output
    Byte,    // 0..255
    Printed, // the value "Print A" printed at a step, if it printed
    Address, // the address the step ran
};

struct TimelineRow {
    std::string_view name;
    RowKind kind;
    int index; // the pin's bit; for bytes which one (see rowValue)
};

// D0..D7, PWM1, PWM2, AD0..AD2, A, the printed values, the line run.
extern const std::array<TimelineRow, 16> TimelineRows;

// The row's value after `step`; -1 where it has none (no print, the start's address).
int rowValue(const TimelineRow& row, const StepRecord& step);
// Whether pin `bit` is an output after `step`.
inline bool pinIsOutput(const StepRecord& step, int bit) {
    return (step.portDir >> bit) & 1;
}

// The step whose state stands at `timeMs`: the last one whose tick ran at or before it (a
// step's changes come at its tick, 100 ms after the step before; a delay follows them).
std::uint64_t stepAt(const Recorder& history, std::uint64_t timeMs);
// The time a step's tick ran.
std::uint64_t tickTime(const Recorder& history, std::uint64_t step);

// One row per step: its number, time, address, each row's value, registers and directions.
void writeCsv(std::ostream& out, const Recorder& history);

} // namespace veltrix
