#pragma once
// Some systems open a folder for reading and fail only at the first read, with a reason
// that does not say it is a folder; so every reader of a named file asks first.

#include <filesystem>
#include <string>
#include <system_error>

namespace veltrix {

// `path` names a folder, or a link to one.
inline bool IsFolder(const std::filesystem::path& path) {
    std::error_code notChecked; // a path that cannot be looked at is left to the open
    return std::filesystem::is_directory(path, notChecked);
}

// Why a folder is not read; `name` says which file was asked for ("The file \"a\"").
inline std::string FolderRefusal(const std::string& name) {
    return name + " cannot be opened: it is a folder.";
}

} // namespace veltrix
