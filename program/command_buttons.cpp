/*
 * Checks that the buttons and the command table agree, and returns one sentence per fault, none
 * when they match. The first pass judges each button by itself and files its name under the row of
 * its Tag. The second pass goes through the rows and reports those with no button or with several.
 */
#include "command_buttons.h"

#include "command_table.h"

namespace veltrix {

std::vector<std::string> commandButtonFaults(const std::vector<CommandButton>& buttons) {
    std::vector<std::string> faults;
    std::vector<std::vector<std::string>> buttonsOfRow(CommandCount);
    for (const CommandButton& button : buttons) {
        // With neither Tag nor command, a button has nothing to do with the table.
        if (!button.hasTag && button.command.empty())
            continue;
        if (!button.hasTag) {
            faults.push_back(button.name + " names the command \"" + button.command +
                             "\" but has no Tag");
            continue;
        }
        const std::string tag = std::to_string(button.tag);
        // Tag indexes both buttonsOfRow and CommandTable below, so it must be in range first.
        if (button.tag < 0 || button.tag >= CommandCount) {
            faults.push_back(button.name + " has Tag " + tag + ", which is no row of the " +
                             std::to_string(CommandCount) + " commands");
            continue;
        }
        // Filed before the command is checked, so the row counts as taken even if the name is
        // wrong: a button with Tag 3 that names the command of Tag 5 fills row 3, and row 5 still
        // needs a button of its own.
        buttonsOfRow[static_cast<std::size_t>(button.tag)].push_back(button.name);
        const std::string rowName(CommandTable[static_cast<std::size_t>(button.tag)].Name);
        if (button.command.empty()) {
            faults.push_back(button.name + " has Tag " + tag + " (\"" + rowName +
                             "\") but names no command");
            continue;
        }
        const int named = tagOfCommand(button.command);
        if (named < 0)
            faults.push_back(button.name + " names the command \"" + button.command +
                             "\", which the command table does not have");
        else if (named != button.tag)
            faults.push_back(button.name + " names \"" + button.command + "\", whose Tag is " +
                             std::to_string(named) + ", but has Tag " + tag + " (\"" + rowName +
                             "\")");
    }
    for (int tag = 0; tag < CommandCount; ++tag) {
        const std::vector<std::string>& names = buttonsOfRow[static_cast<std::size_t>(tag)];
        const std::string row = "\"" +
                                std::string(CommandTable[static_cast<std::size_t>(tag)].Name) +
                                "\" (Tag " + std::to_string(tag) + ")";
        // Of three or more buttons on one row, only the first two are named.
        if (names.empty())
            faults.push_back("No button has the Tag of " + row);
        else if (names.size() > 1)
            faults.push_back(names[0] + " and " + names[1] + " both have the Tag of " + row);
    }
    return faults;
}

} // namespace veltrix
