#pragma once
// The undo history of the listing. Each edit (a command line, a deletion, New, Open) is
// one step: the line changes it makes are recorded as it makes them, through the listing
// that history.listing() hands out, together with the editor state before and after it.
// Undo plays a step's line changes backwards and gives back the state before it; Redo
// plays them forwards and gives back the state after it.
//
// Memory: a step holds only the lines it changed (an insertion, the jump lines the label
// correction rewrote; New and Open the program before and after). The history keeps the
// newest MaxSteps steps within MaxBytes; the oldest steps are dropped first, and the newest
// step is kept even when it alone is larger.

#include "editor.h"
#include "listing.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veltrix {

// What a step restores besides the lines.
struct EditorState {
    int selected = -1;
    int anchor = -1; // the other end of a selected range
    std::int32_t NextAddress = 0;
    std::int32_t LabelCounter = 0;
    std::array<std::uint8_t, 256> LabelTable{};
    // The label fields Edit5 and Edit6: the label command advances them, New resets them.
    std::string Edit5;
    std::string Edit6;
    // The program's file name: undoing an Open must not leave Save proposing the file that
    // was opened over the program now shown.
    std::string fileName;

    bool operator==(const EditorState& other) const;
    bool operator!=(const EditorState& other) const { return !(*this == other); }
};

// The editor's state as a step records it; the selection comes from the editor's listing.
EditorState editorState(Editor& editor, OperandFields& fields, std::string fileName);
class EditHistory {
public:
    static constexpr std::size_t MaxSteps = 10000;
    static constexpr std::size_t MaxBytes = std::size_t(32) << 20;

    // Records the changes made to `lines` through listing() while a step is open.
    explicit EditHistory(Listing& lines);
    ~EditHistory();
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // The listing the edits work on: `lines`, with every change recorded into the open step.
    Listing& listing();

    // Opens a step; the changes until the matching end() are one step. Nested steps join
    // the outer one.
    void begin(const EditorState& before);
    // Closes the step. A step that changed no line is dropped; a kept one ends the redo.
    // True when the outermost step was kept.
    bool end(const EditorState& after);

    // What Undo and Redo give back besides the lines.
    struct Restored {
        EditorState state;
        // Whether the step changed the label fields: only then are they set back, so that
        // what was typed into them since is not taken away.
        bool labelFields = false;
    };

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // Reverts the newest step's lines, selects the line selected before it and returns the
    // state before it; none when there is nothing to undo.
    std::optional<Restored> undo();
    // Does the newest undone step's lines again and returns the state after it.
    std::optional<Restored> redo();

    // Steps held (undoable and redoable) and their approximate size in bytes.
    std::size_t size() const { return steps_.size(); }
    std::size_t bytes() const { return bytes_; }
    void setLimits(std::size_t maxSteps, std::size_t maxBytes);

    // The program as last opened or saved. The program is changed while the lines Save
    // would write differ from it, so undoing back to that state makes it unchanged again.
    // Called inside a step (Open, New), the step sets it: undoing an Open brings back the
    // saved state of the program it brings back.
    void markSaved();
    // The program counts as changed until the next markSaved(): a program that was
    // restored after a crash has never been saved.
    void markUnsaved();
    bool changed() const;

private:
    struct Change;
    struct Step;
    class RecordingListing;

    void trim();

    Listing& lines_;
    std::unique_ptr<RecordingListing> recording_;
    std::deque<std::unique_ptr<Step>> steps_;
    std::size_t done_ = 0; // steps_[0, done_) can be undone, the rest redone
    std::size_t bytes_ = 0;
    std::size_t maxSteps_ = MaxSteps;
    std::size_t maxBytes_ = MaxBytes;
    std::unique_ptr<Step> open_;
    int depth_ = 0;
    // None: never saved.
    using SavedProgram = std::shared_ptr<const std::vector<std::string>>;
    SavedProgram saved_ = std::make_shared<const std::vector<std::string>>();
};

// Sets the counters, the label table and, where the step changed them, the label fields
// (the selection and the lines are set by Undo and Redo themselves; the file name is the
// window's).
void restoreEditorState(Editor& editor, OperandFields& fields,
                        const EditHistory::Restored& restored);

} // namespace veltrix
