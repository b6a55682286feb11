/*
 * Writes panel states as a value change dump. The constructor puts out the header, add() compares
 * each state with the one before and writes the differences under a time stamp, and finish()
 * closes with the end time. writeVcd() drives these calls in that order from a recorded history.
 */
#include "vcd.h"

#include <array>

namespace veltrix {

namespace {

// Identifiers: pins '0'..'7', the 8-bit values from 'd' on.
constexpr std::array<const char*, 7> ByteNames{"pdir", "pwm1", "pwm2", "A", "B", "C", "D"};
// Same order as ByteNames and bytes(), which are matched by index. D uses 'e' because 'd' stands
// for the directions.
constexpr std::array<char, 7> ByteIds{'d', 'p', 'q', 'a', 'b', 'c', 'e'};

std::array<int, 7> bytes(const PanelState& s) {
    return {s.directions,   s.pwm1,         s.pwm2,        s.registers[0],
            s.registers[1], s.registers[2], s.registers[3]};
}

std::string binary(int value) {
    std::string digits;
    for (int bit = 7; bit >= 0; --bit)
        digits += ((value >> bit) & 1) ? '1' : '0';
    return digits;
}

} // namespace

VcdWriter::VcdWriter(std::ostream& out, const std::string& version) : out_(out) {
    out_ << "$version " << version << " $end\n"
         << "$timescale 1ms $end\n"
         << "$scope module board $end\n";
    for (int pin = 0; pin < 8; ++pin)
        out_ << "$var wire 1 " << char('0' + pin) << " pin" << pin << " $end\n";
    for (std::size_t i = 0; i < ByteNames.size(); ++i)
        out_ << "$var " << (i < 3 ? "wire" : "reg") << " 8 " << ByteIds[i] << ' ' << ByteNames[i]
             << " [7:0] $end\n";
    out_ << "$upscope $end\n$enddefinitions $end\n";
}

void VcdWriter::stamp(std::uint64_t timeMs) {
    // Changes at the same time share one stamp, and finish() adds none if the last change already
    // wrote it.
    if (!stamped_ || *stamped_ != timeMs)
        out_ << '#' << timeMs << '\n';
    stamped_ = timeMs;
}

void VcdWriter::add(std::uint64_t timeMs, const PanelState& state) {
    const bool first = !last_;
    std::string changes;
    for (int pin = 0; pin < 8; ++pin) {
        const int level = (state.pins >> pin) & 1;
        // The first state has nothing to compare with, so it is written in full as the $dumpvars
        // block.
        if (first || level != ((last_->pins >> pin) & 1))
            changes += char('0' + level) + std::string(1, char('0' + pin)) + '\n';
    }
    const auto now = bytes(state);
    const auto before = first ? now : bytes(*last_);
    for (std::size_t i = 0; i < now.size(); ++i)
        if (first || now[i] != before[i])
            changes += 'b' + binary(now[i]) + ' ' + ByteIds[i] + '\n';
    last_ = state;
    if (changes.empty())
        return;
    stamp(timeMs);
    if (first)
        out_ << "$dumpvars\n" << changes << "$end\n";
    else
        out_ << changes;
}

void VcdWriter::finish(std::uint64_t timeMs) {
    stamp(timeMs);
}

PanelState panelState(const StepRecord& s) {
    return {s.portPins, s.portDir, s.pwm1, s.pwm2, {s.A, s.B, s.C, s.D}};
}

void writeVcd(std::ostream& out, const std::string& version, const Recorder& history) {
    VcdWriter vcd(out, version);
    if (history.empty())
        return;
    vcd.add(history.at(history.first()).timeMs, panelState(history.at(history.first())));
    // Changes appear when the step's tick ran, 100 ms after the end of the step before, so a delay
    // comes after its own step's changes.
    for (std::uint64_t step = history.first() + 1; step <= history.last(); ++step)
        vcd.add(history.at(step - 1).timeMs + 100, panelState(history.at(step)));
    vcd.finish(history.at(history.last()).timeMs);
}

} // namespace veltrix
