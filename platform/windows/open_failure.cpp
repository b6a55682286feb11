// Why a serial port did not open on Windows, told as the user can act on it.

#include "open_failure.h"

#include "system_reason.h"

#include <windows.h>

namespace SerialLink {

// Turns the system error of a failed open into one line that starts with the device and gives the
// cause. Codes that call for the same remedy share a case, and the remedy's wording comes from
// `words`, so the caller can vary it. The platform function below only forwards here.
std::string ExplainOpenError(const std::string& device, unsigned long error,
                             const platform::ReasonWords& words) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return device + ": " + words.cause("no such port", veltrix::windowsReason(error)) + "; " +
               words.ports();
    // openDevice asks for share mode 0, so a port that another program holds open fails here.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return device + ": " + words.cause("", veltrix::windowsReason(error) + ", ") +
               "in use by another program; close it, then " + words.tryAgain();
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
        return device + ": the device does not answer (" + veltrix::windowsReason(error) +
               "): no serial hardware stands behind this port, or the adapter was unplugged; " +
               words.ports();
    // Any other code has no known remedy, so the system's reason stands alone.
    default:
        return device + ": " + veltrix::windowsReason(error);
    }
}

namespace platform {

std::string explainOpenError(const std::string& path, unsigned long error,
                             const ReasonWords& words) {
    return ExplainOpenError(path, error, words);
}

} // namespace platform

} // namespace SerialLink
