#pragma once
// The listing: the lines of the program as the main window's list box holds them.
// The logic works on this interface; the window supplies a list-box-backed one and
// tests and tools use VectorListing.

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
    // Replaces every line at once and selects `selected`.
    virtual void assign(std::vector<std::string> lines, int selected) = 0;
    // -1 when nothing is selected.
    virtual int selectedIndex() const = 0;
    virtual void setSelectedIndex(int index) = 0;
    virtual void setTopIndex(int index) = 0;
    // A mark of the line that is no part of its text (a breakpoint): it moves with the line
    // through inserts and removals above it and goes with it when it is removed.
    virtual bool lineMark(int /*index*/) const { return false; }
    virtual void setLineMark(int /*index*/, bool /*marked*/) {}

    // The program range: every pass over the program visits the lines from
    // FirstProgramIndex to lastProgramIndex(), between the two sentinel lines.
    static constexpr int FirstProgramIndex = 1;
    int lastProgramIndex() const { return count() - 2; }
};

// A listing kept in memory.
class VectorListing : public Listing {
public:
    VectorListing() = default;
    VectorListing(std::vector<std::string> lines, int selected)
        : lines_(std::move(lines)), marks_(lines_.size()), selected_(selected) {}

    int count() const override { return static_cast<int>(lines_.size()); }
    std::string line(int index) const override { return lines_.at(index); }
    void setLine(int index, const std::string& text) override { lines_.at(index) = text; }
    void insertLine(int index, const std::string& text) override {
        lines_.insert(lines_.begin() + index, text);
        marks_.insert(marks_.begin() + index, false);
        if (selected_ >= index)
            ++selected_;
    }
    void removeLine(int index) override {
        lines_.erase(lines_.begin() + index);
        marks_.erase(marks_.begin() + index);
        if (selected_ == index)
            selected_ = -1;
        else if (selected_ > index)
            --selected_;
    }
    void assign(std::vector<std::string> lines, int selected) override {
        lines_ = std::move(lines);
        marks_.assign(lines_.size(), false);
        selected_ = selected;
    }
    int selectedIndex() const override { return selected_; }
    void setSelectedIndex(int index) override { selected_ = index; }
    void setTopIndex(int index) override { top_ = index; }
    bool lineMark(int index) const override { return marks_.at(index) != 0; }
    void setLineMark(int index, bool marked) override { marks_.at(index) = marked; }

    int topIndex() const { return top_; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    std::vector<char> marks_; // by line
    int selected_ = -1;
    int top_ = 0;
};

} // namespace veltrix
