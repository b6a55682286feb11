/*
 * Sets and reads breakpoints as line marks kept in the listing itself, within its program range.
 */
#include "breakpoints.h"

#include "program_line.h"

#include <algorithm>

namespace veltrix {

int toggleBreakpoint(Listing& listing, int index) {
    const int last = listing.lastProgramIndex();
    // An index above the program range starts at its first line; one below the range finds
    // nothing.
    for (int i = std::max(index, Listing::FirstProgramIndex); i <= last; ++i) {
        if (!isInstructionLine(listing.line(i)))
            continue;
        listing.setLineMark(i, !listing.lineMark(i));
        return i;
    }
    return -1;
}

std::vector<int> breakpointLines(const Listing& listing) {
    std::vector<int> lines;
    for (int i = Listing::FirstProgramIndex; i <= listing.lastProgramIndex(); ++i)
        if (listing.lineMark(i))
            lines.push_back(i);
    return lines;
}

// Only adds marks: those already set stay, and lines out of range or without an instruction are
// skipped.
void setBreakpointLines(Listing& listing, const std::vector<int>& lines) {
    for (const int i : lines)
        if (i >= Listing::FirstProgramIndex && i <= listing.lastProgramIndex() &&
            isInstructionLine(listing.line(i)))
            listing.setLineMark(i, true);
}

} // namespace veltrix
