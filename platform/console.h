#pragma once
// What veltrix-cli needs of the system's console, one file set per platform; the browser,
// which has no command line, gives none.

#include <string>

namespace veltrix::platform {

// Calls `handler` with the signal's number when the user or the system asks the program to
// end (Ctrl+C, a closing terminal). Reads and writes go on meanwhile; a second signal of the
// same kind ends the program at once.
void onEndingSignals(void (*handler)(int));

// Makes standard input pass its bytes unchanged (CR LF included).
void binaryStandardInput();

enum class StandardStream { Input, Output };
// Whether `path` names the file that `stream` is open on; false where the system cannot
// tell.
bool isStandardStream(const std::string& path, StandardStream stream);

} // namespace veltrix::platform
