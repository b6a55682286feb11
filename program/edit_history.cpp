/*
 * Records the line changes of an edit and replays them for undo and redo. Between begin() and
 * end(), the wrapping listing passes each call to the real one and appends a Change to the open
 * step; end() then moves that step into steps_, where done_ divides the undoable steps from the
 * redoable ones. Replay works on lines_ directly, not on the wrapper, so undoing is not itself
 * recorded. The saved program travels along as a shared snapshot, and what is not a line goes back
 * to the caller for restoreEditorState().
 */
#include "edit_history.h"

#include "program_file.h"

#include <utility>

namespace veltrix {

// All eight fields take part. A field added to EditorState has to be added here too, or two states
// that differ only in it count as equal.
bool EditorState::operator==(const EditorState& other) const {
    return selected == other.selected && anchor == other.anchor &&
           NextAddress == other.NextAddress && LabelCounter == other.LabelCounter &&
           LabelTable == other.LabelTable && Edit5 == other.Edit5 && Edit6 == other.Edit6 &&
           fileName == other.fileName;
}

// One change of the lines, with what it takes to undo it.
struct EditHistory::Change {
    // The kind decides which of the fields below are filled; the others stay empty or 0. For a
    // Move, index is the position the line came from.
    enum class Kind { Set, Insert, Remove, Move, Assign };
    Kind kind;
    int index = 0;
    int to = 0;                                   // Move
    std::string before;                           // Set, Remove
    std::string after;                            // Set, Insert
    std::vector<std::string> allBefore, allAfter; // Assign

    // An estimate from text lengths, not from allocated capacity. What matters is that it gives
    // the same number when the step is added to bytes_ and when it is taken off again, so a Change
    // must not be altered once its step is kept.
    std::size_t bytes() const {
        std::size_t n = sizeof(Change) + before.size() + after.size();
        for (const auto* lines : {&allBefore, &allAfter})
            for (const std::string& line : *lines)
                n += sizeof(std::string) + line.size();
        return n;
    }
};

// One undoable edit. The two saved programs are shared pointers, so a step costs no copy of them,
// and bytes() does not count their text.
struct EditHistory::Step {
    EditorState before, after;
    std::vector<Change> changes;
    SavedProgram savedBefore, savedAfter;

    bool changesLabelFields() const {
        return before.Edit5 != after.Edit5 || before.Edit6 != after.Edit6;
    }

    std::size_t bytes() const {
        std::size_t n = sizeof(Step) + before.Edit5.size() + before.Edit6.size() +
                        before.fileName.size() + after.Edit5.size() + after.Edit6.size() +
                        after.fileName.size();
        for (const Change& change : changes)
            n += change.bytes();
        return n;
    }
};

// Passes everything on to the real listing and, while a step is open, records each
// change of a line into it. Selection and scrolling are not changes of the program.
class EditHistory::RecordingListing : public Listing {
public:
    RecordingListing(Listing& lines, EditHistory& history) : lines_(lines), history_(history) {}

    int count() const override { return lines_.count(); }
    std::string line(int index) const override { return lines_.line(index); }
    void setLine(int index, const std::string& text) override {
        Step* step = history_.open_.get();
        // The old text has to be read before the write replaces it; without an open step the read
        // is spared.
        std::string before = step ? lines_.line(index) : std::string();
        lines_.setLine(index, text);
        if (step && before != text) // the label correction writes back every jump line
            step->changes.push_back({Change::Kind::Set, index, 0, std::move(before), text, {}, {}});
    }
    void insertLine(int index, const std::string& text) override {
        lines_.insertLine(index, text);
        if (Step* step = history_.open_.get())
            step->changes.push_back({Change::Kind::Insert, index, 0, {}, text, {}, {}});
    }
    void removeLine(int index) override {
        // Read before the removal, since afterwards this index belongs to the next line or to
        // none.
        std::string before = lines_.line(index);
        lines_.removeLine(index);
        if (Step* step = history_.open_.get())
            step->changes.push_back(
                {Change::Kind::Remove, index, 0, std::move(before), {}, {}, {}});
    }
    void moveLine(int from, int to) override {
        lines_.moveLine(from, to);
        if (Step* step = history_.open_.get())
            step->changes.push_back({Change::Kind::Move, from, to, {}, {}, {}, {}});
    }
    void assign(std::vector<std::string> lines, int selected) override {
        Step* step = history_.open_.get();
        if (!step) {
            lines_.assign(std::move(lines), selected);
            return;
        }
        // The new lines are copied into the change here because the call below moves them away;
        // the old ones are likewise collected before assign() replaces them.
        Change change{Change::Kind::Assign, 0, 0, {}, {}, {}, lines};
        change.allBefore.reserve(static_cast<std::size_t>(lines_.count()));
        for (int i = 0; i < lines_.count(); ++i)
            change.allBefore.push_back(lines_.line(i));
        lines_.assign(std::move(lines), selected);
        // New on an empty program changes nothing to undo.
        if (change.allBefore != change.allAfter)
            step->changes.push_back(std::move(change));
    }
    int selectedIndex() const override { return lines_.selectedIndex(); }
    void setSelectedIndex(int index) override { lines_.setSelectedIndex(index); }
    void setTopIndex(int index) override { lines_.setTopIndex(index); }
    int anchorIndex() const override { return lines_.anchorIndex(); }
    void setSelection(int anchor, int index) override { lines_.setSelection(anchor, index); }

private:
    Listing& lines_;
    EditHistory& history_;
};

EditorState editorState(Editor& editor, OperandFields& fields, std::string fileName) {
    EditorState state;
    state.selected = editor.listing().selectedIndex();
    state.anchor = editor.listing().anchorIndex();
    state.NextAddress = editor.NextAddress;
    state.LabelCounter = editor.LabelCounter;
    state.LabelTable = editor.LabelTable;
    state.Edit5 = fields.Edit(5).text();
    state.Edit6 = fields.Edit(6).text();
    state.fileName = std::move(fileName);
    return state;
}

void restoreEditorState(Editor& editor, OperandFields& fields,
                        const EditHistory::Restored& restored) {
    const EditorState& state = restored.state;
    editor.NextAddress = state.NextAddress;
    editor.LabelCounter = state.LabelCounter;
    editor.LabelTable = state.LabelTable;
    if (restored.labelFields) {
        fields.Edit(5).setText(state.Edit5);
        fields.Edit(6).setText(state.Edit6);
    }
}

// The recording listing keeps references to both `lines` and this object, so `lines` must outlive
// the history and the history must stay at its address, which is why it cannot be copied.
EditHistory::EditHistory(Listing& lines)
    : lines_(lines), recording_(std::make_unique<RecordingListing>(lines, *this)) {}

// Defined here, where Step and RecordingListing are complete types, as the unique_ptr members need
// for deleting them.
EditHistory::~EditHistory() = default;

Listing& EditHistory::listing() {
    return *recording_;
}

// Only the outermost call opens a step and keeps its state; the `before` of a nested call is
// ignored.
void EditHistory::begin(const EditorState& before) {
    if (depth_++ > 0)
        return;
    open_ = std::make_unique<Step>();
    open_->before = before;
    open_->savedBefore = saved_;
}

bool EditHistory::end(const EditorState& after) {
    // An end() without a begin() does nothing. With two nested steps the depth goes 1, 2, 1, 0,
    // and only the last end() gets past this line.
    if (depth_ == 0 || --depth_ > 0)
        return false;
    std::unique_ptr<Step> step = std::move(open_);
    if (step->changes.empty())
        return false;
    step->after = after;
    step->savedAfter = saved_;
    // A new edit cuts off what could be redone: with 5 steps and done_ at 3, the last two go and
    // the new step becomes the fourth. Each step's size is taken off before the step is destroyed.
    while (steps_.size() > done_) {
        bytes_ -= steps_.back()->bytes();
        steps_.pop_back();
    }
    bytes_ += step->bytes();
    steps_.push_back(std::move(step));
    done_ = steps_.size();
    trim();
    return true;
}

void EditHistory::trim() {
    while (steps_.size() > 1 && (steps_.size() > maxSteps_ || bytes_ > maxBytes_)) {
        // Steps leave from the front, and done_ counts from the front, so it has to fall with
        // them: after step 10001 is kept under the default limit, both the size and done_ go back
        // to 10000.
        bytes_ -= steps_.front()->bytes();
        steps_.pop_front();
        if (done_ > 0)
            --done_;
    }
}

void EditHistory::setLimits(std::size_t maxSteps, std::size_t maxBytes) {
    maxSteps_ = maxSteps;
    maxBytes_ = maxBytes;
    trim();
}

std::optional<EditHistory::Restored> EditHistory::undo() {
    if (!canUndo())
        return std::nullopt;
    // The step stays in the deque for redo(); only done_ moves back past it.
    const Step& step = *steps_[--done_];
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
        switch (change->kind) {
        case Change::Kind::Set:
            lines_.setLine(change->index, change->before);
            break;
        case Change::Kind::Insert:
            lines_.removeLine(change->index);
            break;
        case Change::Kind::Remove:
            lines_.insertLine(change->index, change->before);
            break;
        case Change::Kind::Move:
            lines_.moveLine(change->to, change->index);
            break;
        case Change::Kind::Assign:
            lines_.assign(change->allBefore, step.before.selected);
            break;
        }
    }
    // Set last, since the replayed insertions and removals may move the selection.
    lines_.setSelection(step.before.anchor, step.before.selected);
    // Only a step that set the saved state takes it back: a Save since the step stays.
    if (step.savedBefore != step.savedAfter)
        saved_ = step.savedBefore;
    return Restored{step.before, step.changesLabelFields()};
}

std::optional<EditHistory::Restored> EditHistory::redo() {
    if (!canRedo())
        return std::nullopt;
    // The mirror of undo(): takes the step at done_, then moves past it, and replays in recorded
    // order so that every index fits again.
    const Step& step = *steps_[done_++];
    for (const Change& change : step.changes) {
        switch (change.kind) {
        case Change::Kind::Set:
            lines_.setLine(change.index, change.after);
            break;
        case Change::Kind::Insert:
            lines_.insertLine(change.index, change.after);
            break;
        case Change::Kind::Remove:
            lines_.removeLine(change.index);
            break;
        case Change::Kind::Move:
            lines_.moveLine(change.index, change.to);
            break;
        case Change::Kind::Assign:
            lines_.assign(change.allAfter, step.after.selected);
            break;
        }
    }
    lines_.setSelection(step.after.anchor, step.after.selected);
    // This compares pointers, not lines: a markSaved() within the step makes a new snapshot and
    // counts as a change even if the text is the same.
    if (step.savedBefore != step.savedAfter)
        saved_ = step.savedAfter;
    return Restored{step.after, step.changesLabelFields()};
}

// Stores the lines themselves and not a flag, so changed() can tell when undo or redo arrives back
// at the saved text. A new object is made each time; older steps keep theirs.
void EditHistory::markSaved() {
    saved_ = std::make_shared<const std::vector<std::string>>(programLinesToSave(lines_));
}

void EditHistory::markUnsaved() {
    saved_.reset();
}

bool EditHistory::changed() const {
    // The null test comes first, so a program marked unsaved is never compared. Otherwise each
    // call builds the complete list of lines to save.
    return !saved_ || programLinesToSave(lines_) != *saved_;
}

} // namespace veltrix
