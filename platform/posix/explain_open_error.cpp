// A POSIX system's reasons for a failed open, unrefined (open_failure.h).

#include "open_failure.h"

namespace SerialLink::platform {

std::string explainOpenError(const std::string& path, unsigned long error,
                             const ReasonWords& words) {
    return posix::openFailureReason(path, static_cast<int>(error), words);
}

} // namespace SerialLink::platform
