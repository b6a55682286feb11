#include "replace_file.h"

#include "errors.h"

#include "platform/replace_file.h"
#include "platform/system_reason.h"

#include <cerrno>

namespace veltrix {
namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

[[noreturn]] void fail(const std::string& path, const char* what, int error) {
    throw FileError("The file " + quoted(path) + " " + what + ": " + systemReason(error) + ".");
}

using platform::Handle;
using platform::Target;

// A name that is not yet taken: the file name with a dot before it and a random tail.
// The prefix is cut so that the whole name stays within the usual 255-byte limit.
std::string temporaryPrefix(const std::string& target, const char* separators) {
    const std::size_t folderEnd = target.find_last_of(separators);
    const std::size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
    std::string prefix = "." + target.substr(nameStart);
    if (prefix.size() > 200) {
        prefix.resize(200);
        // Keep the cut on a character boundary.
        while ((static_cast<unsigned char>(prefix.back()) & 0xC0) == 0x80)
            prefix.pop_back();
        if (static_cast<unsigned char>(prefix.back()) & 0x80)
            prefix.pop_back();
    }
    return target.substr(0, nameStart) + prefix + ".";
}

// Writes the text and closes the file; the first error, or 0.
int writeAndClose(Handle file, const std::string& text) {
    const int error = platform::writeAll(file, text);
    const int closed = platform::closeFile(file);
    return error ? error : closed;
}

void writeInPlace(const std::string& path, const Target& target, const std::string& text) {
    const Handle file = platform::openInPlace(target.path);
    if (file < 0)
        fail(path, "cannot be created", errno);
    if (const int error = writeAndClose(file, text))
        fail(path, "could not be written", error);
}

enum class OldFile { MayBeWrittenInPlace, KeptUnlessReplaced };

void writeFile(const std::string& path, const std::string& text, OldFile old) {
    const Target target = platform::inspect(path);
    if (target.inPlace) {
        // A device or a pipe is written to, not replaced by a plain file; a folder refuses
        // that with its own reason. A link to a file not yet made creates that file.
        writeInPlace(path, target, text);
        return;
    }
    if (target.readOnly)
        fail(path, "cannot be created", target.readOnlyError);

    std::string temporary;
    int error = 0;
    const Handle file = platform::createUnique(
        temporaryPrefix(target.path, platform::PathSeparators), temporary, error);
    if (file < 0) {
        // A folder that takes no new file may still hold a file that can be rewritten.
        if (target.exists && old == OldFile::MayBeWrittenInPlace)
            writeInPlace(path, target, text);
        else
            fail(path, "cannot be created", error);
        return;
    }
    platform::keepAttributes(file, target);
    error = writeAndClose(file, text);
    if (error) {
        platform::removeFile(temporary);
        fail(path, "could not be written", error);
    }
    error = platform::replace(temporary, target);
    if (error) {
        platform::removeFile(temporary);
        fail(path, "cannot be created", error);
    }
}

} // namespace

void writeFileReplacing(const std::string& path, const std::string& text) {
    writeFile(path, text, OldFile::MayBeWrittenInPlace);
}

void writeFileWhole(const std::string& path, const std::string& text) {
    writeFile(path, text, OldFile::KeptUnlessReplaced);
}

} // namespace veltrix
