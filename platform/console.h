#pragma once
// What veltrix-cli needs of the system's console, one file set per platform; the browser,
// which has no command line, gives none.

#include <cstddef>
#include <cstdio>
#include <string>

namespace veltrix::platform {

// Standard input, output and error that were closed when the program started are opened
// on the null device, so that no file or port the program opens takes their place: input
// for writing only and the outputs for reading only, so that using them fails as using a
// closed one does. First thing in main, before anything is opened.
void openClosedStandardStreams();

// Calls `handler` with the signal's number when the user or the system asks the program to
// end (Ctrl+C, a closing terminal). A read or write that waits is cut short by the signal;
// a second signal of the same kind ends the program at once.
void onEndingSignals(void (*handler)(int));

// Makes standard input pass its bytes unchanged (CR LF included).
void binaryStandardInput();

enum class StandardStream { Input, Output, Error };
// Whether `path` names the file that `stream` is open on; false where the system cannot
// tell, and for a character device (/dev/null, a terminal), which is never the same file.
bool isStandardStream(const std::string& path, StandardStream stream);

// Reads and writes of the standard streams that give up while they wait for the other
// side (a pipe nobody reads, a terminal that waits for input) as soon as `giveUp` says so;
// as long as the other side moves, they go on. Where the system cannot wait that way they
// block as ever.
constexpr long GaveUp = -2;
// The count read (0 at the end), -1 on an error (errno says which), or GaveUp.
long readStandardInput(char* buffer, std::size_t size, bool (*giveUp)());
// The count written, which is `size` unless an error (-1, errno says which) or giving up
// (GaveUp) stopped it.
long writeStandardStream(StandardStream stream, const char* bytes, std::size_t size,
                         bool (*giveUp)());

// An unnamed temporary file, open for writing and reading, that goes when it is closed or
// the program ends; null when none can be made (errno says why).
std::FILE* spoolFile();

} // namespace veltrix::platform
