/*
 * Counts a listing's instructions by two tests, one on the first two characters and one on the
 * first six, and refuses the program when either count passes 256.
 */
#include "program_size.h"

#include "listing.h"
#include "program_line.h"

#include <algorithm>
#include <string>

namespace veltrix {

int checkProgramFits(const Listing& listing) {
    const int last = listing.lastProgramIndex();
    int count = 0;
    int loadable = 0;
    for (int i = Listing::FirstProgramIndex; i <= last; ++i) {
        const std::string line = listing.line(i);
        if (sortsAboveBlanks(line, CodePrefixEnd))
            ++count;
        // Two blanks followed by "05" raise loadable but not count, so the returned number can be
        // the smaller one.
        if (carriesInstructionWord(line))
            ++loadable;
    }
    if (count > InstructionAddresses || loadable > InstructionAddresses)
        throw ProgramTooLongError("Das Programm hat " + std::to_string(std::max(count, loadable)) +
                                  " Befehle; der Simulator fasst höchstens 256. "
                                  "Es wurde nichts geladen.");
    return count;
}

} // namespace veltrix
