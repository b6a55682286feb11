#pragma once
// The listing: the lines of the program as the main window's list box holds them.
// The logic works on this interface; the window supplies a list-box-backed one and
// tests and tools use VectorListing.

#include <algorithm>
#include <string>
#include <vector>

namespace veltrix {

class Listing {
public:
    virtual ~Listing() = default;

    virtual int count() const = 0;
    virtual std::string line(int index) const = 0;
    // Writing a line's text leaves the selection where it was.
    virtual void setLine(int index, const std::string& text) = 0;
    // Inserting at the selected index puts the line above it; the same line stays
    // selected, its index now one higher.
    virtual void insertLine(int index, const std::string& text) = 0;
    virtual void removeLine(int index) = 0;
    // Moves the line at `from` so that it stands at `to` afterwards. By default it is removed
    // and inserted again; a listing that keeps things with its lines (the list box's items)
    // moves the line itself, so that they go with it. The selection is set by the caller.
    virtual void moveLine(int from, int to) {
        const std::string text = line(from);
        removeLine(from);
        insertLine(to, text);
    }
    // Replaces every line at once and selects `selected`.
    virtual void assign(std::vector<std::string> lines, int selected) = 0;
    // -1 when nothing is selected.
    virtual int selectedIndex() const = 0;
    // Selects that one line.
    virtual void setSelectedIndex(int index) = 0;
    virtual void setTopIndex(int index) = 0;

    // A range of lines can be selected: from the anchor, where the selection was begun, to
    // the selected line, where it ends (the line selected last, the insertion point). The
    // anchor is the selected line when one line is selected, -1 when none is.
    virtual int anchorIndex() const { return selectedIndex(); }
    // Selects the lines from `anchor` to `index`, either above the other; `index` becomes the
    // selected line.
    virtual void setSelection(int anchor, int index) {
        (void)anchor;
        setSelectedIndex(index);
    }
    // The selected range in listing order; both -1 when nothing is selected.
    int firstSelected() const {
        return selectedIndex() < 0 ? -1 : std::min(anchorOrSelected(), selectedIndex());
    }
    int lastSelected() const {
        return selectedIndex() < 0 ? -1 : std::max(anchorOrSelected(), selectedIndex());
    }

    // The program range: every pass over the program visits the lines from
    // FirstProgramIndex to lastProgramIndex(), between the two sentinel lines.
    static constexpr int FirstProgramIndex = 1;
    int lastProgramIndex() const { return count() - 2; }

private:
    int anchorOrSelected() const {
        const int anchor = anchorIndex();
        return anchor < 0 ? selectedIndex() : anchor;
    }
};

// A listing kept in memory.
class VectorListing : public Listing {
public:
    VectorListing() = default;
    VectorListing(std::vector<std::string> lines, int selected)
        : lines_(std::move(lines)), selected_(selected), anchor_(selected) {}

    int count() const override { return static_cast<int>(lines_.size()); }
    std::string line(int index) const override { return lines_.at(index); }
    void setLine(int index, const std::string& text) override { lines_.at(index) = text; }
    void insertLine(int index, const std::string& text) override {
        lines_.insert(lines_.begin() + index, text);
        for (int* end : {&selected_, &anchor_})
            if (*end >= index)
                ++*end;
    }
    void removeLine(int index) override {
        lines_.erase(lines_.begin() + index);
        if (selected_ == index) {
            setSelection(-1, -1);
            return;
        }
        // The selection shrinks by the removed line; without its anchor it ends next to it.
        if (anchor_ == index)
            anchor_ = selected_ > index ? index : index - 1;
        else if (anchor_ > index)
            --anchor_;
        if (selected_ > index)
            --selected_;
    }
    void assign(std::vector<std::string> lines, int selected) override {
        lines_ = std::move(lines);
        setSelectedIndex(selected);
    }
    int selectedIndex() const override { return selected_; }
    void setSelectedIndex(int index) override { setSelection(index, index); }
    int anchorIndex() const override { return anchor_; }
    void setSelection(int anchor, int index) override {
        selected_ = index;
        anchor_ = index < 0 ? -1 : anchor;
    }
    void setTopIndex(int index) override { top_ = index; }

    int topIndex() const { return top_; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    int selected_ = -1;
    int anchor_ = -1;
    int top_ = 0;
};

} // namespace veltrix
