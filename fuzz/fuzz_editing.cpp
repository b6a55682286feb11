// Command presses, selections of a line or a range, Delete, New, pastes, moves, operand
// changes, Undo and Redo in any order: after every edit that went through, the sentinels
// stand and every jump carries its label's address; an edit refused changes nothing; Undo
// gives back the listing and the editor state from before the step, Redo from after it.
#include "fuzz_targets.h"

#include "program/command_table.h"
#include "program/edit_history.h"
#include "program/editor.h"
#include "program/errors.h"
#include "program/key_codes.h"
#include "program/line_edits.h"
#include "program/parse_number.h"
#include "program/program_file.h"
#include "program/program_line.h"
#include "program/text.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veltrix::fuzz {
namespace {

struct Fields : OperandFields {
    MemoryTextField edits[7];
    TextField& Edit(int number) override { return edits[number - 1]; }
};

// Reads the fuzz input as a sequence of small numbers and texts.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    int next() { return at_ < size_ ? data_[at_++] : 0; }
    std::string text() {
        std::string s;
        for (int n = next() % 12; n > 0 && !done(); --n)
            s.push_back(static_cast<char>(next()));
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Program text to paste, made mostly of lines a command makes, so that pastes go through.
std::string pasteText(Input& in) {
    std::string text;
    for (int n = in.next() % 6; n > 0 && !in.done(); --n) {
        const int number = in.next();
        switch (in.next() % 5) {
        case 0:
            text += labelLine(std::to_string(number));
            break;
        case 1:
            text += "0x" + hexByte(static_cast<std::uint8_t>(0x20 + in.next() % 7)) + "00  " +
                    std::string(CommandTable[LabelCommandTag + 1 + in.next() % 7].Mnemonic) +
                    std::to_string(number) + ":";
            break;
        case 2:
            text += "0x4A00  Nop";
            break;
        case 3:
            text += "              Rem " + in.text();
            break;
        default:
            text += in.text();
            break;
        }
        text += in.next() % 2 ? "\r\n" : "\n";
    }
    return text;
}

// The label number a label line or jump line names; it was read once already.
int labelNumber(const std::string& afterL) {
    return StrToIntStrict(dropLastChar(afterL));
}

// Every label line's entry is its address; every jump carries the entry it names.
// `provisional` is the label the label command just made, whose entry is not yet final.
void checkLabels(const Editor& editor, Listing& listing, std::optional<int> provisional) {
    std::map<int, int> address;
    int a = 0;
    for (int i = Listing::FirstProgramIndex; i <= listing.lastProgramIndex(); ++i) {
        const std::string line = listing.line(i);
        if (isInstructionLine(line))
            ++a;
        if (isLabelLine(line))
            address[labelNumber(charsFrom(line, 16))] = a % 256;
    }
    for (const auto& [k, at] : address)
        VELTRIX_FUZZ_CHECK(k == provisional || editor.LabelTable[k] == at);

    for (int i = Listing::FirstProgramIndex; i <= listing.lastProgramIndex(); ++i) {
        const std::string line = listing.line(i);
        if (!isCorrectedJumpLine(line))
            continue;
        const int k = labelNumber(line.substr(line.find('L') + 1));
        const auto found = address.find(k);
        if (found != address.end())
            VELTRIX_FUZZ_CHECK(charsFrom(line, 5).substr(0, 2) == hexByte(found->second));
        else if (k != provisional)
            VELTRIX_FUZZ_CHECK(charsFrom(line, 5).substr(0, 2) == hexByte(editor.LabelTable[k]));
    }
}

// What Undo and Redo give back, without the label fields: those are given back only where
// the step changed them, and the input overwrites them before every press.
struct Snapshot {
    std::vector<std::string> lines;
    EditorState state;
    bool operator==(const Snapshot& o) const { return lines == o.lines && state == o.state; }
};

Snapshot snapshot(const VectorListing& listing, Editor& editor, Fields& fields) {
    EditorState state = editorState(editor, fields, {});
    state.Edit5.clear();
    state.Edit6.clear();
    return {listing.lines(), state};
}

} // namespace

int editing(const std::uint8_t* data, std::size_t size) {
    VectorListing listing;
    EditHistory history(listing);
    Editor editor(history.listing());
    Fields fields;
    editor.setUp();
    Input in(data, size);
    // The steps as the history must hold them: before and after; the first `done` undoable.
    std::vector<std::pair<Snapshot, Snapshot>> steps;
    std::size_t done = 0;

    while (!in.done()) {
        // The kept inputs were written for the first six operations; the line edits came
        // later, as the bytes from 240 on.
        const int byte = in.next();
        const int op = byte < 240 ? byte % 6 : 6 + (byte - 240) % 4;
        if (op >= 4) {
            const bool undo = op == 4;
            const auto restored = undo ? history.undo() : history.redo();
            VELTRIX_FUZZ_CHECK(restored.has_value() == (undo ? done > 0 : done < steps.size()));
            if (!restored)
                continue;
            restoreEditorState(editor, fields, *restored);
            const Snapshot now = snapshot(listing, editor, fields);
            VELTRIX_FUZZ_CHECK(undo ? now == steps[--done].first : now == steps[done++].second);
            continue;
        }
        const Snapshot before = snapshot(listing, editor, fields);
        history.begin(editorState(editor, fields, {}));
        struct EndStep {
            EditHistory& history;
            Editor& editor;
            Fields& fields;
            ~EndStep() { history.end(editorState(editor, fields, {})); }
        };
        const auto recorded = [&] {
            // A step is kept exactly when the lines changed.
            const Snapshot after = snapshot(listing, editor, fields);
            if (after.lines == before.lines)
                return;
            steps.resize(done);
            steps.emplace_back(before, after);
            ++done;
        };
        std::optional<int> provisional;
        try {
            const EndStep end{history, editor, fields};
            switch (op) {
            case 0: {
                const int tag = in.next() % CommandCount;
                const std::string text = in.text();
                for (MemoryTextField& edit : fields.edits)
                    edit.setText(text);
                editor.Button1Click(tag, fields);
                if (tag == LabelCommandTag)
                    provisional = editor.LabelCounter;
                break;
            }
            case 1:
                listing.setSelectedIndex(in.next() % (listing.count() + 1) - 1);
                continue;
            case 2: {
                const int key = in.next() % 2 ? KeyDelete : KeyDown;
                const int before = listing.count();
                editor.ListBox1KeyDown(key);
                // Only a deletion runs the correction.
                if (listing.count() == before)
                    continue;
                break;
            }
            case 3:
                NewProgram(editor, fields);
                break;
            case 6: {
                const int count = listing.count() + 1;
                listing.setSelection(in.next() % count - 1, in.next() % count - 1);
                continue;
            }
            case 7:
                pasteLines(editor, fields, pasteText(in));
                break;
            case 8:
                if (!moveSelectedLines(editor, in.next() % 2 ? 1 : -1))
                    continue;
                break;
            default:
                if (!changeOperand(editor, listing.selectedIndex(), in.text()))
                    continue;
                break;
            }
        } catch (const LineEditError&) {
            // Refused before anything changed.
            VELTRIX_FUZZ_CHECK(snapshot(listing, editor, fields) == before);
            recorded();
            continue;
        } catch (const ConversionError&) {
            recorded();
            continue;
        } catch (const LabelRangeError&) {
            recorded();
            continue;
        }
        recorded();
        VELTRIX_FUZZ_CHECK(history.size() == steps.size());
        VELTRIX_FUZZ_CHECK(listing.count() >= 2);
        VELTRIX_FUZZ_CHECK(listing.line(0) == StartMarker);
        VELTRIX_FUZZ_CHECK(listing.line(listing.count() - 1) == EndMarker);
        checkLabels(editor, listing, provisional);
    }
    return 0;
}

} // namespace veltrix::fuzz
