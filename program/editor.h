#pragma once
// The program editor: composing command lines, inserting and deleting them, and keeping
// every jump's operand equal to its label's address.

#include "listing.h"
#include "text_field.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace veltrix {

// The operand fields Edit1..Edit7 of the main window.
class OperandFields {
public:
    virtual ~OperandFields() = default;
    virtual TextField& Edit(int number) = 0; // 1..7
};

class Editor {
public:
    explicit Editor(Listing& listing) : listing_(listing) {}

    // Hides the simulator window; called first by every edit and by New.
    std::function<void()> closeSimulator;

    std::array<std::uint8_t, 256> LabelTable{};
    std::int32_t NextAddress = 0;
    std::int32_t LabelCounter = 0;

    // Start-up: the two sentinel lines with the end marker selected, labels 240..255
    // preset to their own numbers, both counters 0.
    void setUp();
    // The empty program: the two sentinel lines with the end marker selected, both
    // counters 0. LabelTable keeps its entries.
    void clearProgram();

    // The handler of all 58 command buttons; `tag` is the button's row in CommandTable.
    void Button1Click(int tag, OperandFields& fields);
    void ZeileEinfuegen(const std::string& line);
    void LabelKorrektur();
    // Delete, with any modifier, removes the selected lines (line_edits.h).
    void ListBox1KeyDown(int keyCode);

    Listing& listing() { return listing_; }

private:
    Listing& listing_;
};

// The line of the command in CommandTable row `tag` (neither the label nor the remark
// command) with `operandText` in its operand field, as its button composes it. Throws the
// conversion error for a broken hexadecimal operand, LabelRangeError for a jump's label
// number outside the table.
std::string composeInstructionLine(int tag, const std::string& operandText,
                                   const std::array<std::uint8_t, 256>& labelTable);

} // namespace veltrix
