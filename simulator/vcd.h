#pragma once
// A Value Change Dump of the simulated panel for waveform viewers such as GTKWave: the
// eight port pins, the pin directions, PWM1, PWM2 and registers A to D over simulated time
// in milliseconds. Only changes are written, as they come. The command line's --vcd and
// the timeline's export both write through it, so the two cannot drift apart.

#include "recorder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace veltrix {

// What the panel shows at one moment of simulated time.
struct PanelState {
    std::uint8_t pins = 0; // PortPins, bit 0 = pin 0
    std::uint8_t directions = 0;
    int pwm1 = 0, pwm2 = 0;
    std::array<std::uint8_t, 4> registers{}; // A, B, C, D
};

class VcdWriter {
public:
    VcdWriter(std::ostream& out, const std::string& version);
    // The panel at `timeMs`; times never go back.
    void add(std::uint64_t timeMs, const PanelState& state);
    // The final time stamp, so a viewer shows the last values up to the end of the run.
    void finish(std::uint64_t timeMs);

private:
    void stamp(std::uint64_t timeMs);

    std::ostream& out_;
    std::optional<PanelState> last_;
    std::optional<std::uint64_t> stamped_;
};

// The history's steps as the command line's run writes them: the panel at the start, each
// step's changes at the time its tick ran, and the time at the end of the last step.
void writeVcd(std::ostream& out, const std::string& version, const Recorder& history);
PanelState panelState(const StepRecord& step);

} // namespace veltrix
