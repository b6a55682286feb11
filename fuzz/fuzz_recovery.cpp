// Any bytes as a recovery file: refused with its reason, or read into a listing with its
// program range whose text reads back the same.
#include "fuzz_targets.h"

#include "program/recovery_file.h"

#include <string_view>

namespace veltrix::fuzz {

int recovery(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RecoveryState state;
    try {
        state = readRecoveryText(text);
    } catch (const RecoveryFileError&) {
        return 0;
    }
    VELTRIX_FUZZ_CHECK(state.lines.size() >= 2);
    VELTRIX_FUZZ_CHECK(state.selected >= -1 && state.selected < int(state.lines.size()));
    VELTRIX_FUZZ_CHECK(readRecoveryText(recoveryText(state)) == state);
    return 0;
}

} // namespace veltrix::fuzz
