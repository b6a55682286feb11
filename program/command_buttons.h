#pragma once
// The command buttons of a layout against CommandTable. A button's Tag is its row in the
// table, and the button also names its command ("Nop", "Label", "Rem"): a Tag that moved
// with a new row, or a button put in the wrong place, then shows as a Tag and a name that
// disagree, where Tags alone would quietly insert another command.

#include <string>
#include <vector>

namespace veltrix {

struct CommandButton {
    std::string name;    // the button's object name, for the messages
    bool hasTag = false; // whether it carries a Tag at all
    int tag = 0;
    std::string command; // the name it carries, empty for none
};

// One message for each fault: a Tag without a name or a name without a Tag, a name the
// table lacks, a Tag that is not its name's row, a row with no button or with two. None for
// a layout in which each row of the table has exactly one button, and that button names it.
std::vector<std::string> commandButtonFaults(const std::vector<CommandButton>& buttons);

} // namespace veltrix
