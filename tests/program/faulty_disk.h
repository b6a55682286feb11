#pragma once
// A disk in memory in the place of the replacing write's system calls (platform/
// replace_file.h), whose calls fail on demand as a full disk or a broken one makes them fail.

#include <cerrno>
#include <map>
#include <string>

namespace faulty_disk {

enum class Fault {
    None,
    Create,  // the new file cannot be made (no room for its name)
    Write,   // the disk fills half-way through the text
    Close,   // the last of the text is lost at the close
    Replace, // the new file cannot take the old one's place
};

struct Disk {
    std::map<std::string, std::string> files; // by path
    Fault fault = Fault::None;
    int error = ENOSPC;
};

// The one disk of the test program; starts empty and without faults.
Disk& disk();

} // namespace faulty_disk
