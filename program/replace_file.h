#pragma once
// Writing a whole file so that a Save that fails keeps the old one and a Save that works
// keeps what the user had around it.

#include <string>

namespace veltrix {

// Writes `text` to the file `path` (UTF-8), replacing an existing file.
// The text goes to a new file of a unique name in the same folder first, and that file
// replaces the old one only when it was written whole; it takes the old file's
// permissions (and owner, where the system allows). A symbolic link stays a link: the
// file it points to is replaced. Where the folder takes no new file but the file itself
// is writable, and for targets that are no regular file (a device, a pipe), the file is
// written in place. A read-only file is not replaced.
// Throws FileError naming the file, with the system's reason in English.
void writeFileReplacing(const std::string& path, const std::string& text);

// As writeFileReplacing, except that an existing file is never written in place: it is
// replaced whole or kept as it was, also on a disk that is full or a folder that takes no
// new file. For a copy that must stay good until a better one is made.
void writeFileWhole(const std::string& path, const std::string& text);

} // namespace veltrix
