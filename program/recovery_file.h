#pragma once
// The recovery file: a changed program's listing, kept while it is unsaved so that a crash
// or a power cut cannot lose it. Its text:
//
//   Veltrix recovery 1
//   file 14:/home/a/x.vtrx       the program's file name, empty when it has none
//   changed 1797432000           the time of the last change, seconds since 1970 (UTC)
//   counters 5 2                 NextAddress and LabelCounter
//   selected 4
//   breakpoints 2 3 5            the lines with a breakpoint; left out when there are none
//   lines 6
//   11:        <<<              each listing line as its length in bytes, a colon, the line
//   ...
//   end
//
// Every text is preceded by its length, so any byte may stand in a line, and the closing
// "end" shows that the file was written whole.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix {

struct RecoveryState {
    std::vector<std::string> lines; // the whole listing, header and markers included
    int selected = -1;
    std::string fileName;
    std::int64_t changedAt = 0;
    std::int32_t NextAddress = 0;
    std::int32_t LabelCounter = 0;
    std::vector<int> breakpoints; // indices into `lines`

    bool operator==(const RecoveryState& other) const;
};

// Why a text is no recovery file to offer: empty, not ours, of another version, cut short.
class RecoveryFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the pupil is told about the recovery file, in the window's status line: once when it
// can no longer be kept (a full disk, a read-only or missing folder), and once when it can
// again. The program goes on either way, only without its safety net meanwhile.
class RecoveryNotices {
public:
    // After each write, with the sentence that says why it failed, or empty when it worked:
    // the notice to show, or empty when there is nothing new to say.
    std::string afterWrite(const std::string& failure);

private:
    bool failing_ = false;
};

std::string recoveryText(const RecoveryState& state);
// Throws RecoveryFileError with the reason unless `text` is a whole recovery file of this
// version.
RecoveryState readRecoveryText(std::string_view text);

} // namespace veltrix
