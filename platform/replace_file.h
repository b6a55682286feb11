#pragma once
// The replacing write's system calls, one file set per platform; program/replace_file.cpp
// composes them (writeFileReplacing). Errors are the C library's error numbers (errno).

#include <cerrno>
#include <cstdint>
#include <string>

namespace veltrix::platform {

// The file a write goes to, as found before writing.
struct Target {
    std::string path; // the file that gets the text (a link resolved)
    bool exists = false;
    bool regular = false;
    bool readOnly = false;
    int readOnlyError = EACCES; // why: a file not to be written, or a read-only file system
    bool inPlace = false;       // written through, not replaced
    // What the new file takes over from the old one: its permissions, owner and group
    // (POSIX), its attributes such as hidden or to be archived (Windows).
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t attributes = 0;
};

// An open file: a descriptor of the C library, negative when none.
using Handle = int;

Target inspect(const std::string& path);
// What ends a folder in a path: "/", and on Windows "\\" too.
extern const char PathSeparators[];
// Creates a file whose name is `prefix` and a unique tail, for writing alone; its name in
// `temporary`, or a negative handle and the error in `error`.
Handle createUnique(const std::string& prefix, std::string& temporary, int& error);
// Opens `target` for writing from its start, creating it; negative (errno set) on failure.
Handle openInPlace(const std::string& target);
// Gives the new file what it keeps of the old one (or of a plainly created new one).
void keepAttributes(Handle file, const Target& target);
// Writes the whole text and puts it on the disk; 0, or the error.
int writeAll(Handle file, const std::string& text);
int closeFile(Handle file); // 0, or the error
void removeFile(const std::string& path);
// Puts the written `temporary` in the place of the target; 0, or the error.
int replace(const std::string& temporary, const Target& target);

} // namespace veltrix::platform
