#include "line_edits.h"

#include "command_table.h"
#include "errors.h"
#include "parse_number.h"
#include "program_file.h"
#include "program_line.h"
#include "text.h"

#include <algorithm>
#include <map>
#include <set>

namespace veltrix {
namespace {

// The label numbers from here on start out as fixed addresses: a pasted label takes none.
constexpr int FirstFixedLabel = 240;
// Where a bad line is shown in a message, this much of it.
constexpr std::size_t ShownChars = 60;

bool isMarkerLine(const std::string& line) {
    return line == StartMarker || line == EndMarker;
}

bool isBlank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

std::optional<int> labelNumberOf(const std::string& line) {
    const std::optional<std::int32_t> number = TryStrToInt(labelNumberText(line));
    if (!number || *number < 0 || *number > 255)
        return std::nullopt;
    return *number;
}

// The command row whose line this instruction line is, with the text after its mnemonic;
// none when the line is not as a command button composes it.
struct Composed {
    int tag;
    std::string rest;
};
std::optional<Composed> composedInstruction(const std::string& line) {
    if (line.size() < WordEnd + 2 || !isInstructionLine(line))
        return std::nullopt;
    const std::optional<std::uint64_t> word =
        ParseDigits(line.substr(CodePrefixEnd, 4), 16, 0xFFFF);
    if (!word || line.compare(WordEnd, 2, "  ") != 0)
        return std::nullopt;
    const std::string_view code = codeText(static_cast<Opcode>(*word >> 8));
    for (int tag = 0; tag < CommandCount; ++tag) {
        const CommandSpec& command = CommandTable[tag];
        if (command.CodeText != code || tag == LabelCommandTag || tag == RemarkCommandTag)
            continue;
        const std::size_t textAt = WordEnd + 2;
        if (line.compare(textAt, command.Mnemonic.size(), command.Mnemonic) != 0)
            return std::nullopt;
        std::string rest = line.substr(textAt + command.Mnemonic.size());
        if (command.kind == OperandKind::None && !rest.empty())
            return std::nullopt;
        if (command.jump && (rest.size() < 2 || rest.back() != ':' || !labelNumberOf(line)))
            return std::nullopt;
        return Composed{tag, std::move(rest)};
    }
    return std::nullopt;
}

// Whether a command makes this line: an instruction, a label or a remark.
bool isProgramLine(const std::string& line) {
    if (isLabelLine(line))
        return line.back() == ':' && labelNumberOf(line).has_value();
    if (line.compare(0, LineIndent.size() + RemarkMark.size(),
                     std::string(LineIndent) + std::string(RemarkMark)) == 0)
        return true;
    return composedInstruction(line).has_value();
}

std::string shown(const std::string& line) {
    return charCount(line) <= ShownChars ? line : leftChars(line, ShownChars) + "...";
}

bool isJump(const std::string& line) {
    const std::optional<Composed> composed = composedInstruction(line);
    return composed && CommandTable[composed->tag].jump;
}

// The label numbers the program's lines define or jump to: a pasted label takes none of
// them, so it neither doubles a label nor catches a jump meant for another.
std::set<int> usedLabelNumbers(const Listing& listing) {
    std::set<int> used;
    for (int i = Listing::FirstProgramIndex; i <= listing.lastProgramIndex(); ++i) {
        const std::string line = listing.line(i);
        if (!isLabelLine(line) && !isJump(line))
            continue;
        if (const std::optional<int> number = labelNumberOf(line))
            used.insert(*number);
    }
    return used;
}

// The pasted label numbers and the free numbers they take, in the order they appear;
// `lastMade` is the number taken last.
std::map<int, int> renumberedLabels(const std::vector<std::string>& lines, std::set<int> used,
                                    int after, int& lastMade) {
    std::map<int, int> renumbered;
    int next = after + 1;
    for (const std::string& line : lines) {
        if (!isLabelLine(line))
            continue;
        const int old = *labelNumberOf(line);
        if (renumbered.count(old))
            continue;
        // Upwards from the label after Edit5's, then from 1, as far as 239.
        int found = -1;
        for (int tries = 0; tries < FirstFixedLabel && found < 0; ++tries, ++next) {
            if (next < 1 || next >= FirstFixedLabel)
                next = 1;
            if (!used.count(next))
                found = next;
        }
        if (found < 0)
            throw LineEditError("Not pasted: no label number below " +
                                std::to_string(FirstFixedLabel) + " is free for label L" +
                                std::to_string(old) + ".");
        used.insert(found);
        renumbered[old] = found;
        lastMade = found;
    }
    return renumbered;
}

// A pasted jump to a label pasted with it names the label's new number; its operand is
// left to the correction (a Gosub's F0..FF would otherwise keep it from being corrected).
std::string renamedJump(const std::string& line, int number) {
    const std::size_t l = line.find('L');
    return leftChars(line, OpcodeEnd) + "00" + line.substr(WordEnd, l + 1 - WordEnd) +
           std::to_string(number) + ":";
}

// What the status line shows of a jump: its text after the word, "Goto L7:".
std::string jumpText(const std::string& line) {
    return line.substr(WordEnd + 2);
}

int instructionCount(const Listing& listing) {
    int n = 0;
    for (int i = Listing::FirstProgramIndex; i <= listing.lastProgramIndex(); ++i)
        n += isInstructionLine(listing.line(i)) ? 1 : 0;
    return n;
}

// The selected range without the sentinels; empty when the range is all sentinels.
std::vector<int> selectedProgramIndexes(const Listing& listing) {
    std::vector<int> indexes;
    const int last = std::min(listing.lastSelected(), listing.count() - 1);
    for (int i = std::max(listing.firstSelected(), 0); i <= last; ++i)
        if (!isSentinel(listing, i))
            indexes.push_back(i);
    return indexes;
}

} // namespace

bool isSentinel(const Listing& listing, int index) {
    return index <= 0 || index >= listing.count() - 1 ||
           (index == 1 && listing.line(1) == StartMarker && listing.line(0) != StartMarker);
}

std::string selectedLinesText(const Listing& listing) {
    std::vector<std::string> lines;
    for (const int i : selectedProgramIndexes(listing)) {
        std::string line = listing.line(i);
        if (!isMarkerLine(line))
            lines.push_back(std::move(line));
    }
    return programFileText(lines);
}

std::vector<std::string> pastedProgramLines(std::string_view text) {
    if (text.size() > MaxProgramFileBytes)
        throw LineEditError("Not pasted: the text is larger than " +
                            std::to_string(MaxProgramFileBytes >> 20) +
                            " MB, far more than a program of 256 instructions.");
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    std::vector<std::string> lines;
    int number = 0;
    for (const std::string_view piece : splitLines(text)) {
        ++number;
        // One line at a time, so that a bad one is named by its number in the text.
        for (std::string& line : programFileLines(piece)) {
            if (isBlank(line) || isMarkerLine(line))
                continue;
            if (!isProgramLine(line))
                throw LineEditError("Not pasted: line " + std::to_string(number) +
                                    " of the text is no program line: \"" + shown(line) + "\"");
            lines.push_back(std::move(line));
        }
    }
    if (lines.empty())
        throw LineEditError("Not pasted: the clipboard holds no program lines.");
    return lines;
}

std::string PasteOutcome::message() const {
    std::string text = std::to_string(inserted) + (inserted == 1 ? " line" : " lines") + " pasted.";
    if (!missingLabels.empty()) {
        text += missingLabels.size() == 1 ? " No line of the program defines the label of "
                                          : " No line of the program defines the labels of ";
        for (std::size_t i = 0; i < missingLabels.size(); ++i)
            text += (i ? ", \"" : "\"") + missingLabels[i] + "\"";
        text += ".";
    }
    if (instructions > 256)
        text += " The program now has " + std::to_string(instructions) +
                " instructions, more than the 256 the board and the simulator hold.";
    return text;
}

PasteOutcome pasteLines(Editor& editor, OperandFields& fields, std::string_view text) {
    Listing& listing = editor.listing();
    std::vector<std::string> lines = pastedProgramLines(text);
    const int at = listing.selectedIndex();
    if (at <= 0 || at >= listing.count())
        throw LineEditError("Not pasted: select the line above which the lines go.");

    std::map<int, int> renumbered;
    int lastMade = 0;
    // As the label command does: the new labels follow the one Edit5 names.
    if (std::any_of(lines.begin(), lines.end(),
                    [](const std::string& l) { return isLabelLine(l); }))
        renumbered = renumberedLabels(lines, usedLabelNumbers(listing),
                                      ParseNumber(fields.Edit(5).text()) & 0xFFFF, lastMade);
    std::vector<std::string> unresolved;
    int counted = 0;
    for (std::string& line : lines) {
        if (isLabelLine(line)) {
            line = labelLine(std::to_string(renumbered.at(*labelNumberOf(line))));
            continue;
        }
        if (isInstructionLine(line))
            ++counted;
        if (!isJump(line))
            continue;
        const int number = *labelNumberOf(line);
        const auto found = renumbered.find(number);
        if (found != renumbered.end())
            line = renamedJump(line, found->second);
        else if (number < FirstFixedLabel)
            unresolved.push_back(line);
    }

    if (editor.closeSimulator)
        editor.closeSimulator();
    if (!renumbered.empty()) {
        editor.LabelCounter = lastMade;
        fields.Edit(5).setText(std::to_string(lastMade));
        fields.Edit(6).setText(std::to_string(lastMade));
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        listing.insertLine(at + static_cast<int>(i), lines[i]);
    listing.setTopIndex(listing.count() - 1);
    editor.NextAddress += counted;
    editor.LabelKorrektur();

    PasteOutcome outcome;
    outcome.inserted = static_cast<int>(lines.size());
    outcome.instructions = instructionCount(listing);
    const std::set<int> defined = [&] {
        std::set<int> numbers;
        for (int i = Listing::FirstProgramIndex; i <= listing.lastProgramIndex(); ++i)
            if (const std::string line = listing.line(i); isLabelLine(line))
                if (const std::optional<int> number = labelNumberOf(line))
                    numbers.insert(*number);
        return numbers;
    }();
    for (const std::string& line : unresolved) {
        const std::string shownJump = jumpText(line);
        if (!defined.count(*labelNumberOf(line)) &&
            std::find(outcome.missingLabels.begin(), outcome.missingLabels.end(), shownJump) ==
                outcome.missingLabels.end())
            outcome.missingLabels.push_back(shownJump);
    }
    return outcome;
}

bool removeSelectedLines(Editor& editor) {
    Listing& listing = editor.listing();
    const std::vector<int> indexes = selectedProgramIndexes(listing);
    if (indexes.empty())
        return false;
    for (auto i = indexes.rbegin(); i != indexes.rend(); ++i)
        listing.removeLine(*i);
    listing.setSelectedIndex(indexes.front());
    editor.LabelKorrektur();
    return true;
}

bool deleteSelectedLines(Editor& editor) {
    if (editor.closeSimulator)
        editor.closeSimulator();
    return removeSelectedLines(editor);
}

bool moveSelectedLines(Editor& editor, int direction) {
    Listing& listing = editor.listing();
    const int first = listing.firstSelected();
    const int last = listing.lastSelected();
    if (first < 0 || (direction != -1 && direction != 1))
        return false;
    const int neighbour = direction < 0 ? first - 1 : last + 1;
    for (int i = std::min(first, neighbour); i <= std::max(last, neighbour); ++i)
        if (isSentinel(listing, i))
            return false;
    if (editor.closeSimulator)
        editor.closeSimulator();
    const int anchor = listing.anchorIndex();
    const int selected = listing.selectedIndex();
    // The neighbour goes to the other side of the range: one line moves, however many are
    // selected.
    listing.moveLine(neighbour, direction < 0 ? last : first);
    listing.setSelection(anchor + direction, selected + direction);
    editor.LabelKorrektur();
    return true;
}

std::optional<LineOperand> lineOperand(const Listing& listing, int index) {
    if (index < 0 || index >= listing.count() || isSentinel(listing, index))
        return std::nullopt;
    std::optional<Composed> composed = composedInstruction(listing.line(index));
    if (!composed || CommandTable[composed->tag].kind == OperandKind::None)
        return std::nullopt;
    if (CommandTable[composed->tag].jump)
        composed->rest.pop_back(); // the colon after the label number
    return LineOperand{composed->tag, std::move(composed->rest)};
}

bool changeOperand(Editor& editor, int index, const std::string& operandText) {
    const std::optional<LineOperand> operand = lineOperand(editor.listing(), index);
    if (!operand)
        return false;
    // A line break would make two lines of the program file.
    if (operandText.find_first_of("\r\n") != std::string::npos)
        throw LineEditError("An operand is one line: it was not changed.");
    // A label number is read as the correction reads it, so that the line it would refuse is
    // never written.
    if (CommandTable[operand->tag].jump) {
        const std::int32_t number = StrToIntStrict(operandText);
        if (number < 0 || number > 255)
            throw LabelRangeError("Label number " + std::to_string(number) +
                                  " is outside 0 to 255");
    }
    const std::string line = composeInstructionLine(operand->tag, operandText, editor.LabelTable);
    if (editor.closeSimulator)
        editor.closeSimulator();
    editor.listing().setLine(index, line);
    editor.LabelKorrektur();
    return true;
}

} // namespace veltrix
