/*
 * Turns command buttons and keys into changes of the listing and keeps the jump addresses right. A
 * click composes a line from the command's table row and its operand field, ZeileEinfuegen puts it
 * in before the selected line, and LabelKorrektur then recomputes the label addresses and rewrites
 * the jumps. LabelTable, from label number to address, is shared by these steps. The simulator is
 * closed before a line is inserted or a key is handled.
 */
#include "editor.h"

#include "command_table.h"
#include "errors.h"
#include "key_codes.h"
#include "line_edits.h"
#include "parse_number.h"
#include "program_line.h"
#include "text.h"

#include <stdexcept>

namespace veltrix {
namespace {

// Label numbers index LabelTable; anything else is refused before the table is touched.
int checkedLabelNumber(std::int64_t number) {
    if (number < 0 || number > 255)
        throw LabelRangeError("Label number " + std::to_string(number) + " is outside 0 to 255");
    return static_cast<int>(number);
}

// The label of a label or jump line; a text that is no number is the conversion error.
int labelNumberIn(const std::string& line) {
    return checkedLabelNumber(StrToIntStrict(labelNumberText(line)));
}

} // namespace

// clearProgram() leaves LabelTable alone, so the entries for 240 to 255 are set here: each stands
// for its own number until a label line gives it an address.
void Editor::setUp() {
    clearProgram();
    for (int k = 240; k <= 255; ++k)
        LabelTable[k] = static_cast<std::uint8_t>(k);
}

void Editor::clearProgram() {
    listing_.assign({std::string(StartMarker), std::string(EndMarker)}, 1);
    NextAddress = 0;
    LabelCounter = 0;
}

void Editor::Button1Click(int tag, OperandFields& fields) {
    if (tag < 0 || tag >= CommandCount)
        throw std::out_of_range("No command has the tag " + std::to_string(tag));
    const CommandSpec& command = CommandTable[tag];
    const int fieldNumber = static_cast<int>(command.kind);

    if (tag == LabelCommandTag) {
        TextField& edit5 = fields.Edit(5);
        // The new label is one above the field's number: 7 gives 8. With 255 the result is 256,
        // which is refused here, before the counter, the fields or the listing change.
        const int number = checkedLabelNumber((ParseNumber(edit5.text()) & 0xFFFF) + 1);
        LabelCounter = number;
        edit5.setText(std::to_string(number));
        fields.Edit(6).setText(std::to_string(number));
        ZeileEinfuegen(labelLine(edit5.text()));
        // ZeileEinfuegen counts every line as an address; a label occupies none, so the count is
        // taken back, as it is for a remark below.
        --NextAddress;
        // Provisional until the next correction puts the label where it stands.
        LabelTable[number] = static_cast<std::uint8_t>(NextAddress);
        return;
    }
    if (tag == RemarkCommandTag) {
        ZeileEinfuegen(std::string(command.CodeText) + std::string(command.Mnemonic) +
                       fields.Edit(fieldNumber).text());
        --NextAddress;
        return;
    }

    const std::string text =
        command.kind == OperandKind::None ? std::string() : fields.Edit(fieldNumber).text();
    // The line is composed first, so a label number out of range throws before the listing is
    // touched.
    ZeileEinfuegen(composeInstructionLine(tag, text, LabelTable));
}

// Puts together the code, the operand byte in hex, two blanks and the listing text: "PWM1 = " with
// 100 gives the byte 64 and the text "PWM1 = 100". A jump gets its label's address as the byte but
// shows the label number and a colon.
std::string composeInstructionLine(int tag, const std::string& operandText,
                                   const std::array<std::uint8_t, 256>& labelTable) {
    const CommandSpec& command = CommandTable.at(static_cast<std::size_t>(tag));
    std::string line(command.CodeText);
    std::string shownText;
    if (command.kind == OperandKind::None) {
        line += "00";
    } else {
        const std::int32_t value = ParseNumber(operandText);
        if (command.jump) {
            line += hexByte(labelTable[checkedLabelNumber(value)]);
            shownText = operandText + ":";
        } else {
            line += hexByte(static_cast<std::uint8_t>(value));
            shownText = operandText;
        }
    }
    return line + "  " + std::string(command.Mnemonic) + shownText;
}

void Editor::ZeileEinfuegen(const std::string& line) {
    if (closeSimulator)
        closeSimulator();
    const int selected = listing_.selectedIndex();
    // Index 0 is the start marker, so nothing goes in above it; -1 means no selection.
    if (selected > 0 && selected < listing_.count()) {
        listing_.insertLine(selected, line);
        listing_.setTopIndex(listing_.count() - 1);
    }
    ++NextAddress;
    LabelKorrektur();
}

// Two passes, because a jump may stand before its label: all addresses must be known before any
// jump is rewritten. A label's address is the number of instruction lines above it, so after a
// Goto and a Nop it is 2. If a number is used twice, the lower label counts.
void Editor::LabelKorrektur() {
    const int last = listing_.lastProgramIndex();

    std::uint8_t address = 0;
    for (int i = Listing::FirstProgramIndex; i <= last; ++i) {
        const std::string line = listing_.line(i);
        if (isInstructionLine(line))
            ++address;
        if (isLabelLine(line))
            LabelTable[labelNumberIn(line)] = address;
    }

    for (int i = Listing::FirstProgramIndex; i <= last; ++i) {
        const std::string line = listing_.line(i);
        if (!isCorrectedJumpLine(line))
            continue;
        const std::uint8_t target = LabelTable[labelNumberIn(line)];
        // Only the operand byte is exchanged; the opcode before it and the listing text behind it
        // stay.
        listing_.setLine(i, leftChars(line, OpcodeEnd) + hexByte(target) +
                                charsFrom(line, WordEnd + 1));
    }
}

void Editor::ListBox1KeyDown(int keyCode) {
    if (closeSimulator)
        closeSimulator();
    if (keyCode == KeyDelete)
        removeSelectedLines(*this);
}

} // namespace veltrix
