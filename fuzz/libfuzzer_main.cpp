// The libFuzzer entry of one target; VELTRIX_FUZZ_TARGET names it (see CMakeLists.txt).
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return veltrix::fuzz::VELTRIX_FUZZ_TARGET(data, size);
}
