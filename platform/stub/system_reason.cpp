#include "platform/system_reason.h"

#include <cstring>

namespace veltrix {

std::string systemReason(int error) {
    // English only while the program runs in the C locale, as it does unless it sets one.
    return std::strerror(error);
}

} // namespace veltrix
