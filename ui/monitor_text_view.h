#pragma once
// The monitor's text: a view that paints the lines of a conversation straight from its
// bounded store, so a million lines cost what the visible ones cost. It follows the newest
// line until the pupil scrolls up, and again once scrolled back to the bottom (or End).

#include <QAbstractScrollArea>

#include <cstdint>

namespace veltrix {
class Conversation;
}

class MonitorTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit MonitorTextView(QWidget* parent = nullptr);

    void setConversation(const veltrix::Conversation* conversation);
    // Takes in what the conversation got since the last call.
    void refresh();
    void setTimeShown(bool shown);

    bool following() const { return following_; }
    // The next line after the selected one (from the top when none is) whose text holds
    // `text`, ignoring case, selected and brought into view; false when no line does.
    bool findNext(const QString& text);
    // The selected lines, with their times when the time column shows.
    QString selectedText() const;
    void copy() const;
    // The first and last selected line, counted in the conversation; -1 when none.
    std::int64_t selectedIndex() const;
    int firstVisibleIndex() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int lineHeight() const;
    int visibleLines() const;
    std::size_t lineCount() const;
    // The line at `y` of the viewport, counted from the start (dropped lines included).
    std::uint64_t numberAt(int y) const;
    void updateScrollBar();
    void showNumber(std::uint64_t number); // scrolls so that the line is in view
    QString lineText(std::size_t index) const;

    const veltrix::Conversation* conversation_ = nullptr;
    std::uint64_t top_ = 0; // the first visible line, counted from the start
    bool following_ = true;
    bool timeShown_ = true;
    bool settingScrollBar_ = false;
    int widest_ = 0; // the widest line painted, in pixels
    std::uint64_t generation_ = UINT64_MAX;
    // The selection, counted from the start; anchor_ < 0 when nothing is selected.
    std::int64_t anchor_ = -1;
    std::int64_t cursor_ = -1;
};
