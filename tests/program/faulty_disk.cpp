/*
 * Keeps files in memory behind the platform's file functions, so that a test can make a chosen
 * step of saving fail. The functions share one disk, which holds the contents by path, the fault
 * to play and the error to report. A save creates a temporary file, writes and closes it, then
 * replaces the target with it; writing in place empties the target first.
 */
#include "faulty_disk.h"

#include "platform/replace_file.h"

namespace faulty_disk {

Disk& disk() {
    static Disk theDisk;
    return theDisk;
}

namespace {

std::map<int, std::string> open; // handle to path
int lastHandle = 0;

// Handles count up from 1 and are not reused, so none equals the -1 of a failed create.
int openOn(const std::string& path) {
    open[++lastHandle] = path;
    return lastHandle;
}

} // namespace
} // namespace faulty_disk

namespace veltrix::platform {

using faulty_disk::disk;
using faulty_disk::Fault;

Target inspect(const std::string& path) {
    Target target{path};
    target.exists = target.regular = disk().files.count(path) != 0;
    return target;
}

const char PathSeparators[] = "/";

Handle createUnique(const std::string& prefix, std::string& temporary, int& error) {
    if (disk().fault == Fault::Create) {
        error = disk().error;
        return -1;
    }
    // Takes the number that openOn is about to hand out, which keeps the names apart.
    temporary = prefix + std::to_string(faulty_disk::lastHandle + 1);
    disk().files[temporary].clear();
    return faulty_disk::openOn(temporary);
}

Handle openInPlace(const std::string& target) {
    disk().files[target].clear();
    return faulty_disk::openOn(target);
}

void keepAttributes(Handle, const Target&) {}

int writeAll(Handle file, const std::string& text) {
    std::string& content = disk().files[faulty_disk::open.at(file)];
    if (disk().fault == Fault::Write) {
        // Leaves half the text behind, as a full disk may: of "abcde", "ab".
        content += text.substr(0, text.size() / 2);
        return disk().error;
    }
    content += text;
    return 0;
}

int closeFile(Handle file) {
    const std::string path = faulty_disk::open.at(file);
    // The handle is gone even when closing fails, so it must not be closed again.
    faulty_disk::open.erase(file);
    if (disk().fault == Fault::Close) {
        std::string& content = disk().files[path];
        content.resize(content.size() / 2);
        return disk().error;
    }
    return 0;
}

void removeFile(const std::string& path) {
    disk().files.erase(path);
}

int replace(const std::string& temporary, const Target& target) {
    // A failed replace leaves both files as they were.
    if (disk().fault == Fault::Replace)
        return disk().error;
    disk().files[target.path] = disk().files.at(temporary);
    disk().files.erase(temporary);
    return 0;
}

} // namespace veltrix::platform
