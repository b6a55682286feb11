/*
 * Turns the error number of a failed open into one line of text: a switch groups the numbers by
 * cause, and the caller's ReasonWords supply the phrasing around the system's own reason.
 */
#include "open_failure.h"

#include "platform/system_reason.h"

#include <cerrno>

namespace SerialLink::posix {

std::string openFailureReason(const std::string& path, int error,
                              const platform::ReasonWords& words) {
    const std::string reason = veltrix::systemReason(error);
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return path + ": " + words.cause("no such device", reason) + "; " + words.ports();
    case EACCES:
    case EPERM:
        return path + ": " + words.cause("permission denied", reason);
    // A held port shows in two ways: EBUSY from the open once its holder has set TIOCEXCL,
    // EWOULDBLOCK from lockDevice's non-blocking flock.
    case EBUSY:
    case EWOULDBLOCK:
        return path + ": " + words.cause("", reason + ", ") +
               "in use by another program; close it, then " + words.tryAgain();
    case EIO:
        return path + ": " + words.cause("input/output error", reason) +
               ": no serial hardware stands behind this port; " + words.ports();
    // No errno value: openDevice sets it when tcgetsid succeeds, so the system's reason is left
    // out here.
    case platform::OwnTerminalError:
        return path + ": the terminal " +
               (words.wording == platform::Wording::CommandLine ? "veltrix-cli runs in"
                                                                : "Veltrix was started from") +
               ", not a board's serial port; " + words.ports();
    // openDevice also sets this itself when the path opened but is no terminal, a regular file for
    // example.
    case ENOTTY:
        return path + ": " + words.cause("not a serial device", reason) + "; " + words.ports();
    default:
        return path + ": " + reason;
    }
}

} // namespace SerialLink::posix
