#pragma once
// A Value Change Dump of the simulated panel for waveform viewers such as GTKWave: the
// eight port pins, the pin directions, PWM1, PWM2 and registers A to D over simulated time
// in milliseconds. Only changes are written, as they come.

#include "simulate.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace veltrix::cli {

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

} // namespace veltrix::cli
