/*
 * Turns recorded steps into row values, times and CSV text. TimelineRows fixes the order of the
 * rows and rowValue() reads one of them from a step; writeCsv() combines the two for each step.
 * tickTime() gives the moment a step ran, and stepAt() inverts it by binary search. tickTime()
 * needs a history with at least one step, which stepAt() and writeCsv() test first.
 */
#include "timeline.h"

namespace veltrix {

const std::array<TimelineRow, 16> TimelineRows = {{
    {"D0", RowKind::Pin, 0},
    {"D1", RowKind::Pin, 1},
    {"D2", RowKind::Pin, 2},
    {"D3", RowKind::Pin, 3},
    {"D4", RowKind::Pin, 4},
    {"D5", RowKind::Pin, 5},
    {"D6", RowKind::Pin, 6},
    {"D7", RowKind::Pin, 7},
    {"PWM1", RowKind::Byte, 0},
    {"PWM2", RowKind::Byte, 1},
    {"AD0", RowKind::Byte, 2},
    {"AD1", RowKind::Byte, 3},
    {"AD2", RowKind::Byte, 4},
    {"A", RowKind::Byte, 5},
    {"Print", RowKind::Printed, 0},
    {"Line", RowKind::Address, 0},
}};

int rowValue(const TimelineRow& row, const StepRecord& s) {
    switch (row.kind) {
    case RowKind::Pin:
        return (s.portPins >> row.index) & 1;
    case RowKind::Byte: {
        // The order must match the indices 0 to 5 of the Byte rows in TimelineRows.
        const int values[] = {s.pwm1, s.pwm2, s.analog[0], s.analog[1], s.analog[2], s.A};
        return values[row.index];
    }
    case RowKind::Printed:
        return s.printed ? s.A : -1;
    case RowKind::Address:
        return s.address;
    }
    return -1;
}

std::uint64_t tickTime(const Recorder& history, std::uint64_t step) {
    if (step <= history.first())
        return history.at(history.first()).timeMs;
    // A record's time includes the delay after it: if step 3 ended at 500, step 4 ran at 600.
    return history.at(step - 1).timeMs + 100;
}

std::uint64_t stepAt(const Recorder& history, std::uint64_t timeMs) {
    if (history.empty())
        return 0;
    std::uint64_t low = history.first(), high = history.last();
    while (low < high) { // the last step with tickTime <= timeMs
        // Rounds up so that low = mid makes progress: with low 4 and high 5, mid is 5; rounding
        // down would loop for ever.
        const std::uint64_t mid = low + (high - low + 1) / 2;
        if (tickTime(history, mid) <= timeMs)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

void writeCsv(std::ostream& out, const Recorder& history) {
    out << "step,time_ms,address";
    for (const TimelineRow& row : TimelineRows)
        if (row.kind != RowKind::Address)
            out << ',' << row.name;
    out << ",B,C,D,directions,input\r\n";
    if (history.empty())
        return;
    for (std::uint64_t step = history.first(); step <= history.last(); ++step) {
        const StepRecord& s = history.at(step);
        out << step << ',' << tickTime(history, step) << ',';
        if (s.address >= 0)
            out << s.address;
        for (const TimelineRow& row : TimelineRows) {
            if (row.kind == RowKind::Address)
                continue;
            out << ',';
            // A row without a value leaves its field empty, which keeps "no print" apart from a
            // printed 0.
            if (const int value = rowValue(row, s); value >= 0)
                out << value;
        }
        out << ',' << int(s.B) << ',' << int(s.C) << ',' << int(s.D) << ',' << int(s.portDir) << ','
            << int(s.inputValue) << "\r\n";
    }
}

} // namespace veltrix
