#pragma once
// What Linux adds to the POSIX reasons for a failed open (posix/open_failure.h): the group
// to join, the program that holds the port (from /proc); and the test seam of what that
// reads from the system.

#include "platform/serial_port.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace SerialLink {

// What the reason for a failed open reads from the system besides the device itself.
struct SystemView {
    struct Group {
        std::string name;
        std::vector<std::string> members; // the users listed in the group database
    };
    std::string procFolder = "/proc";
    std::function<std::optional<Group>(unsigned gid)> group;
    std::string userName;                // the user running the program
    std::vector<unsigned> processGroups; // the groups this process runs with
};
// The running system's view.
SystemView RealSystemView();
// Test seam: the view that reasons use from now on; empty restores the running system's.
void SetSystemView(std::optional<SystemView> view);

// The one-line reason for an open of `path` that failed with `error` (an errno value):
// the path, the cause and the remedy.
std::string ExplainOpenError(const std::string& path, int error,
                             const platform::ReasonWords& words = {});

// Who holds the device at `path` open, as "minicom (process 4711)", from the processes'
// open files in `procFolder` that this user may see; empty when none is found.
std::string PortHolder(const std::string& path, const std::string& procFolder);

} // namespace SerialLink
