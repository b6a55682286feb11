#pragma once
// The size of a program the board and the simulator can hold: 256 instruction addresses.

#include <stdexcept>

namespace veltrix {

class Listing;

inline constexpr int InstructionAddresses = 256;

// A listing with more instructions than there are addresses.
class ProgramTooLongError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The number of instruction lines of the program range, as the transfer's header and the
// loader count them. A hand-edited file can make that count differ from the lines that carry
// a word, so both must fit: throws ProgramTooLongError, touching nothing, when one does not.
int checkProgramFits(const Listing& listing);

} // namespace veltrix
