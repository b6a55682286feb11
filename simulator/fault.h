#pragma once
// The faults that stop a simulated program: each with the text the simulator window shows
// and a stable English key for the command line's answers and scripts that read them.
// A new fault is one enum value at the end, its row, and LastFault.

#include <cstddef>
#include <iterator>
#include <string_view>

namespace veltrix {

enum class Fault {
    LineOutsideProgram, // the program counter left the program
    DivisionByZero,     // A = A / B with B = 0
    NoInstructions,     // started or stepped with no program loaded
};
inline constexpr Fault LastFault = Fault::NoInstructions;

struct FaultRow {
    Fault fault;
    std::string_view message; // the window's text, in the simulator's language
    std::string_view key;     // never changes once published
};

// In the order of Fault.
inline constexpr FaultRow FaultTable[] = {
    {Fault::LineOutsideProgram,
     "Programmfehler: Es wurde eine Zeile außerhalb des aktuellen Programms aufgerufen",
     "line outside the program"},
    {Fault::DivisionByZero, "Programmfehler: Division durch 0 (A = A / B mit B = 0)",
     "division by zero"},
    {Fault::NoInstructions,
     "Kein Programm geladen: das Programm enthält keine Befehle. "
     "Befehle einfügen und \"simulate\" drücken.",
     "no instructions"},
};

constexpr const FaultRow& faultRow(Fault fault) {
    return FaultTable[static_cast<std::size_t>(fault)];
}

namespace detail {
constexpr bool faultRowsInOrder() {
    for (std::size_t i = 0; i < std::size(FaultTable); ++i)
        if (static_cast<std::size_t>(FaultTable[i].fault) != i)
            return false;
    return static_cast<std::size_t>(LastFault) + 1 == std::size(FaultTable);
}
} // namespace detail
static_assert(detail::faultRowsInOrder(), "FaultTable has one row per Fault, in its order");

} // namespace veltrix
