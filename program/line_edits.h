#pragma once
// Lines as units of editing: the selected range of the listing as text for the clipboard,
// program text pasted back in, the range deleted or moved past its neighbour, and an
// instruction's operand changed in place. Every change goes through the listing's own line
// operations and ends in the label correction, as the command buttons' insertions do.

#include "editor.h"
#include "listing.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix {

// An edit refused before anything changed; the message says why.
class LineEditError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lines no edit removes, moves or moves past: the first and the last line, and the start
// marker below the header of an opened file.
bool isSentinel(const Listing& listing, int index);

// The selected program lines as a program file holds them (each ended by CR LF), without
// sentinels and marker lines; empty when no program line is selected.
std::string selectedLinesText(const Listing& listing);

// The lines of a pasted text, read as Open reads a file (line ends, byte-order mark,
// Latin-1, lines of fewer than two characters dropped), and blank lines and marker lines
// dropped too. Throws LineEditError for a text larger than a program file may be, for one
// without program lines, and for one with a line that no command makes, naming the first.
std::vector<std::string> pastedProgramLines(std::string_view text);

// What a paste did, for the status line.
struct PasteOutcome {
    int inserted = 0;
    // Pasted jumps to labels that no line of the program defines, as "Goto L7:".
    std::vector<std::string> missingLabels;
    int instructions = 0; // in the program afterwards
    std::string message() const;
};

// Inserts the text's program lines above the selected line, as the command buttons insert
// them one by one: each pasted label takes the next free label number below 240 after the
// one in Edit5 (jumps pasted with it follow it, and Edit5, Edit6 and LabelCounter end at
// the last one, as the label command leaves them), NextAddress counts every line but
// labels and remarks, and the label correction runs once. Throws LineEditError, with
// nothing changed, for bad text, for no line selected or the first line selected, and when
// no label number is free.
PasteOutcome pasteLines(Editor& editor, OperandFields& fields, std::string_view text);

// Removes the selected lines but the sentinels and selects the line that moved up into the
// first one's place, then runs the label correction; the counters stay. False when there
// was nothing to remove. deleteSelectedLines hides the simulator window first.
bool removeSelectedLines(Editor& editor);
bool deleteSelectedLines(Editor& editor);

// Moves the selected lines up (-1) or down (+1) past their neighbour, keeps them selected
// and runs the label correction. False, with nothing changed, when the range holds a
// sentinel or its neighbour is one.
bool moveSelectedLines(Editor& editor, int direction);

// The operand of an instruction line as its operand field would hold it: the text after
// the mnemonic, for a jump the label's number. None for label and remark lines, for lines
// without an operand, for sentinels and for lines no command composed.
struct LineOperand {
    int tag; // the command's row in CommandTable
    std::string text;
};
std::optional<LineOperand> lineOperand(const Listing& listing, int index);

// Recomposes the line at `index` as its command button would with `operandText` in its
// field, in place, and runs the label correction; the operand fields and the counters stay.
// False for a line lineOperand() gives none for. A text with a line break throws
// LineEditError, a bad number the conversion error, both with nothing changed.
bool changeOperand(Editor& editor, int index, const std::string& operandText);

} // namespace veltrix
