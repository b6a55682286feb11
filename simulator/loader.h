#pragma once
// "simulate": copies the instruction words of the listing into the machine.

#include "machine.h"
#include "program/program_size.h"

#include <stdexcept>
#include <vector>

namespace veltrix {

class Listing;
class TextField;

// Stores the word of every instruction line of the program range at consecutive
// addresses from 0, writes the dump "p<count>  <word> <word> ..." to edit8, and sets
// LastAddress and ProgramCounter. Registers, ports and run state stay as they are.
//
// Throws ProgramTooLongError before anything is written when there are more than 256
// instructions. Throws ConversionError at a line whose "0x" word is no hexadecimal
// number; the lines above it are then already stored and shown, LastAddress,
// ProgramCounter and InstructionCount keep their old values.
void LoadProgram(const Listing& listing, TextField& edit8, Machine& machine);

// The address at which LoadProgram stores each line of the program range, in listing order
// from Listing::FirstProgramIndex; -1 for a line that carries no word (a label, a remark).
std::vector<int> programAddresses(const Listing& listing);

} // namespace veltrix
