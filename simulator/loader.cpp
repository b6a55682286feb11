/*
 * Splits each instruction word of the listing into an opcode and an operand cell at the next free
 * address. The size check comes before any output, and the machine's counters are set only after
 * the whole walk succeeded. A failing line therefore leaves the cells partly overwritten but the
 * old counters in place.
 */
#include "loader.h"

#include "program/listing.h"
#include "program/program_line.h"
#include "program/text_field.h"

#include <optional>
#include <string>

namespace veltrix {

void LoadProgram(const Listing& listing, TextField& edit8, Machine& machine) {
    const int count = checkProgramFits(listing);
    const int last = listing.lastProgramIndex();

    edit8.setText("p" + std::to_string(count) + "  ");
    std::string dump;
    std::uint8_t address = 0;
    try {
        for (int i = Listing::FirstProgramIndex; i <= last; ++i) {
            const std::optional<std::int32_t> taken = instructionWord(listing.line(i));
            if (!taken)
                continue;
            const std::int32_t word = *taken;
            dump += std::to_string(word) + ' ';
            // Words outside 0..65535 only come from hand-edited files: C++ division
            // truncates toward zero and the remainder keeps the sign, as intended.
            machine.OpcodeMemory[address] = static_cast<std::uint8_t>(word / 256);
            // For example, the word 15147 gives opcode 59 and operand 43, since 59 * 256 + 43 =
            // 15147.
            machine.OperandMemory[address] = static_cast<std::uint8_t>(word % 256);
            ++address;
        }
    } catch (...) {
        edit8.append(dump);
        throw;
    }
    edit8.append(dump);

    // A count of 0 wraps to 255 here, the same value as for 256 instructions; only
    // InstructionCount tells the two apart.
    machine.LastAddress = static_cast<std::uint8_t>(count - 1);
    machine.ProgramCounter = 0;
    machine.InstructionCount = count;
}

std::vector<int> programAddresses(const Listing& listing) {
    std::vector<int> addresses;
    int next = 0;
    for (int i = Listing::FirstProgramIndex; i <= listing.lastProgramIndex(); ++i)
        addresses.push_back(carriesInstructionWord(listing.line(i)) ? next++ : -1);
    return addresses;
}

} // namespace veltrix
