// Why a serial port did not open on Linux, told as the user can act on it: the group to
// join, the program that holds the port (from /proc); the other causes as on every POSIX
// system (posix/open_failure.cpp).

#include "open_failure.h"

#include "platform/posix/open_failure.h"
#include "platform/system_reason.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SerialLink {
namespace {

// Turns the errno of a failed open into a sentence the user can act on. ExplainOpenError picks the
// path: a refused permission is explained by comparing the device's group with those of the
// process and the user, a busy port by searching the process folder for its holder, and other
// errors get the POSIX wording. Both special paths take their facts from a SystemView, read afresh
// from the system for each explanation unless SetSystemView has stored another, which then holds
// until it is replaced or reset with nullopt.
std::optional<SystemView>& viewOverride() {
    static std::optional<SystemView> view;
    return view;
}

SystemView currentView() {
    return viewOverride() ? *viewOverride() : RealSystemView();
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string permissionDenied(const std::string& path, int error, const SystemView& view,
                             const platform::ReasonWords& words) {
    const std::string denied =
        path + ": " + words.cause("permission denied", veltrix::systemReason(error));
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return denied;
    // Joining the group helps only if the group may both read and write: mode 0660 goes on, while
    // 0640 or 0600 ends here.
    if ((info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return denied + "; only the device's owner may open it";
    const auto group = view.group ? view.group(info.st_gid) : std::nullopt;
    const std::string name = group ? group->name : std::to_string(info.st_gid);
    const auto& running = view.processGroups;
    // Must come before the member list: a process that already has the group gains nothing from
    // joining it or from a new login.
    if (std::find(running.begin(), running.end(), info.st_gid) != running.end())
        return denied + ", although this program runs in the device's group " + name;
    // The group database lists the user but the process lacks the group, because a session gets
    // its groups at login.
    if (group && !view.userName.empty() && contains(group->members, view.userName))
        return denied + "; you were added to its group " + name +
               " after this session began: log out and in again";
    // With no known name, the shell fills in $USER when the command is run.
    const std::string user = view.userName.empty() ? "$USER" : view.userName;
    return denied + "; the device belongs to group " + name + ": run \"sudo usermod -aG " + name +
           " " + user + "\", then log out and in again";
}

std::string inUse(const std::string& path, int error, const SystemView& view,
                  const platform::ReasonWords& words) {
    const std::string holder = PortHolder(path, view.procFolder);
    if (holder.empty())
        return posix::openFailureReason(path, error, words);
    const std::string cause = path + ": " + words.cause("", veltrix::systemReason(error) + ", ");
    const std::string by = cause + "in use by " + holder;
    // PortHolder returns "name (process 812)", so the blank after the name makes the whole name
    // match, not just a prefix of a longer one.
    if (holder.rfind("ModemManager ", 0) == 0)
        return by +
               ", which probes a new modem port for some seconds after it is plugged "
               "in: " +
               words.tryAgain() + " in a moment";
    if (holder.rfind("brltty ", 0) == 0)
        return by + ", the braille-display service: remove it (\"sudo apt remove brltty\") "
                    "and plug the adapter in again";
    return by + "; close it, then " + words.tryAgain();
}

} // namespace

SystemView RealSystemView() {
    SystemView view;
    view.group = [](unsigned gid) -> std::optional<SystemView::Group> {
        // getgrgid may reuse its storage at the next call, so the name and members are copied into
        // strings.
        const group* entry = getgrgid(static_cast<gid_t>(gid));
        if (!entry)
            return std::nullopt;
        SystemView::Group g{entry->gr_name, {}};
        for (char** member = entry->gr_mem; member && *member; ++member)
            g.members.emplace_back(*member);
        return g;
    };
    if (const passwd* user = getpwuid(getuid()))
        view.userName = user->pw_name;
    // Added by itself because getgroups need not include the effective group; a duplicate does no
    // harm to the search.
    view.processGroups.push_back(getegid());
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        // On failure this is -1, the loop does not run, and the effective group alone remains.
        const int got = getgroups(count, groups.data());
        for (int i = 0; i < got; ++i)
            view.processGroups.push_back(groups[static_cast<std::size_t>(i)]);
    }
    return view;
}

void SetSystemView(std::optional<SystemView> view) {
    viewOverride() = std::move(view);
}

std::string PortHolder(const std::string& path, const std::string& procFolder) {
    struct stat device {};
    // stat follows symbolic links, so a link to the port leads to the device itself.
    if (stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode))
        return {};
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator process(procFolder, error), end; !error && process != end;
         process.increment(error)) {
        const std::string pid = process->path().filename().string();
        // Only all-digit names are processes: "812" is searched, "self" and "meminfo" are passed
        // over.
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        std::error_code fdError; // another user's process: not ours to see
        for (fs::directory_iterator fd(process->path() / "fd", fdError), fdEnd;
             !fdError && fd != fdEnd; fd.increment(fdError)) {
            struct stat open {};
            // Device numbers are compared rather than paths, so a holder that opened the port
            // under another name is found too.
            if (stat(fd->path().c_str(), &open) != 0 || !S_ISCHR(open.st_mode) ||
                open.st_rdev != device.st_rdev)
                continue;
            std::string name;
            // If the process has ended meanwhile, the name stays empty and "a program" stands in
            // for it.
            std::ifstream comm(process->path() / "comm");
            std::getline(comm, name);
            return (name.empty() ? std::string("a program") : name) + " (process " + pid + ")";
        }
    }
    return {};
}

std::string ExplainOpenError(const std::string& path, int error,
                             const platform::ReasonWords& words) {
    switch (error) {
    case EACCES:
    case EPERM:
        return permissionDenied(path, error, currentView(), words);
    case EBUSY:
    case EWOULDBLOCK:
        return inUse(path, error, currentView(), words);
    default:
        return posix::openFailureReason(path, error, words);
    }
}

namespace platform {

std::string explainOpenError(const std::string& path, unsigned long error,
                             const ReasonWords& words) {
    return ExplainOpenError(path, static_cast<int>(error), words);
}

} // namespace platform

} // namespace SerialLink
