#pragma once
// Breakpoints: marks of instruction lines in the listing (Listing::lineMark), so they move
// with their lines through every edit and never enter the program's text or file.

#include "listing.h"

#include <vector>

namespace veltrix {

// Toggles the breakpoint of the instruction line at `index` or, on a label, remark or
// marker line, of the next instruction line below it. The index of the line toggled, or -1
// when no instruction line follows.
int toggleBreakpoint(Listing& listing, int index);

// The marked lines of the program range, top to bottom.
std::vector<int> breakpointLines(const Listing& listing);
void setBreakpointLines(Listing& listing, const std::vector<int>& lines);

} // namespace veltrix
