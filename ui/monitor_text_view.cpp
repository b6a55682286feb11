/*
 * Shows a conversation as scrolling text in which whole lines can be selected, searched and
 * copied. The top line and the selection are kept as line numbers that go on counting when old
 * lines are dropped; a line's index in the conversation is its number less the dropped count. So
 * they stay on the same text while the conversation loses its start. refresh() takes up changes,
 * sets the scroll bar and repaints; the pupil's scrolling arrives in scrollContentsBy(), which
 * decides whether the view goes on following the end.
 */
#include "monitor_text_view.h"

#include "device/conversation.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// A tab fills up to the next multiple of 8: after 3 characters it adds 5 spaces, after 8 it adds
// 8. Columns count from the start of the text, as lineText() puts the prefix in front afterwards.
QString expandTabs(const std::string& text) {
    QString out;
    out.reserve(static_cast<int>(text.size()));
    for (const char c : text) {
        if (c == '\t')
            out += QString(8 - out.size() % 8, ' ');
        else
            out += QLatin1Char(c); // shown text is ASCII
    }
    return out;
}

QString prefixFor(veltrix::LineKind kind) {
    switch (kind) {
    case veltrix::LineKind::Mark:
        return QStringLiteral("» ");
    case veltrix::LineKind::Note:
        return QStringLiteral("! ");
    case veltrix::LineKind::Received:
        break;
    }
    return {};
}

} // namespace

MonitorTextView::MonitorTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Keeps the pointer only, so the conversation must live as long as it is shown; null gives an
// empty view. The largest generation stands for "nothing shown yet": refresh() then does not
// return early when the new conversation has the same generation as the old one.
void MonitorTextView::setConversation(const veltrix::Conversation* conversation) {
    conversation_ = conversation;
    widest_ = 0;
    horizontalScrollBar()->setRange(0, 0);
    following_ = true;
    anchor_ = cursor_ = -1;
    generation_ = UINT64_MAX;
    refresh();
}

std::size_t MonitorTextView::lineCount() const {
    return conversation_ ? conversation_->size() : 0;
}

int MonitorTextView::lineHeight() const {
    // At least 1, because visibleLines() and numberAt() divide by it.
    return std::max(1, fontMetrics().height());
}

int MonitorTextView::visibleLines() const {
    return std::max(1, viewport()->height() / lineHeight());
}

void MonitorTextView::refresh() {
    const std::uint64_t generation = conversation_ ? conversation_->generation() : 0;
    if (generation == generation_)
        return;
    generation_ = generation;
    updateScrollBar();
    viewport()->update();
}

// Holds top_ between the oldest line kept and the start of the last full page, then sets the bar
// to top_ less the dropped lines. With 100 dropped, 50 kept and 20 in view, lastTop is 130 and the
// bar runs from 0 to 30; a top_ of 90 is raised to 100.
void MonitorTextView::updateScrollBar() {
    const std::uint64_t dropped = conversation_ ? conversation_->dropped() : 0;
    const std::size_t count = lineCount();
    const int page = visibleLines();
    const std::uint64_t lastTop = dropped + (count > std::size_t(page) ? count - page : 0);
    if (following_ || top_ > lastTop)
        top_ = lastTop;
    top_ = std::max(top_, dropped);
    // A new range or value can call scrollContentsBy(), which would take it for the pupil's
    // scrolling and change following_.
    settingScrollBar_ = true;
    verticalScrollBar()->setRange(0, static_cast<int>(lastTop - dropped));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setValue(static_cast<int>(top_ - dropped));
    settingScrollBar_ = false;
}

void MonitorTextView::scrollContentsBy(int dx, int) {
    if (settingScrollBar_)
        return;
    if (dx != 0) { // sideways: the lines in view stay
        viewport()->update();
        return;
    }
    // The pupil moved the view: it follows again only at the bottom.
    const QScrollBar* bar = verticalScrollBar();
    top_ =
        (conversation_ ? conversation_->dropped() : 0) + static_cast<std::uint64_t>(bar->value());
    following_ = bar->value() >= bar->maximum();
    viewport()->update();
}

void MonitorTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The number of lines that fit has changed, and with it the last top line and the bar's range.
    updateScrollBar();
}

void MonitorTextView::setTimeShown(bool shown) {
    timeShown_ = shown;
    viewport()->update();
}

int MonitorTextView::firstVisibleIndex() const {
    return static_cast<int>(top_ - (conversation_ ? conversation_->dropped() : 0));
}

// Needs a conversation and an index below lineCount(); the callers see to both.
QString MonitorTextView::lineText(std::size_t index) const {
    const veltrix::ConversationLine line = conversation_->line(index);
    return prefixFor(line.kind) + expandTabs(conversation_->shown(index)) +
           (line.continues ? QStringLiteral(" …") : QString());
}

void MonitorTextView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    if (!conversation_)
        return;
    const int h = lineHeight();
    const int ascent = fontMetrics().ascent();
    const int timeWidth = timeShown_ ? fontMetrics().horizontalAdvance("00000.000  ") : 0;
    const std::uint64_t dropped = conversation_->dropped();
    const std::int64_t selFirst = std::min(anchor_, cursor_);
    const std::int64_t selLast = std::max(anchor_, cursor_);
    const QPalette& pal = palette();
    int widest = 0;
    // A last row cut off by the lower edge is drawn too, though visibleLines() counts whole rows:
    // 100 pixels at 15 a row count as 6 but draw 7.
    for (int row = 0; row * h < viewport()->height(); ++row) {
        const std::uint64_t number = top_ + row;
        if (number < dropped || number - dropped >= lineCount())
            break;
        const std::size_t index = static_cast<std::size_t>(number - dropped);
        const veltrix::ConversationLine line = conversation_->line(index);
        const int y = row * h;
        // Both ends belong to the selection, whichever way it was dragged; an anchor_ of -1 means
        // there is none.
        const bool selected =
            anchor_ >= 0 && std::int64_t(number) >= selFirst && std::int64_t(number) <= selLast;
        if (selected)
            p.fillRect(0, y, viewport()->width(), h, pal.highlight());
        if (timeShown_) {
            p.setPen(selected ? pal.highlightedText().color() : pal.placeholderText().color());
            p.drawText(2, y + ascent, QString::fromStdString(veltrix::SecondsText(line.seconds)));
        }
        QColor colour = pal.text().color();
        if (line.kind == veltrix::LineKind::Mark)
            colour = QColor(0, 70, 170);
        else if (line.kind == veltrix::LineKind::Note)
            colour = QColor(170, 0, 0);
        p.setPen(selected ? pal.highlightedText().color() : colour);
        const QString text = lineText(index);
        widest = std::max(widest, fontMetrics().horizontalAdvance(text));
        // Keeps text that is scrolled sideways from running over the time column.
        p.setClipRect(timeWidth, y, viewport()->width() - timeWidth, h);
        p.drawText(2 + timeWidth - horizontalScrollBar()->value(), y + ascent, text);
        p.setClipping(false);
    }
    // Long lines scroll sideways, as far as the widest line seen so far needs.
    if (widest > widest_) {
        // It does not shrink when shorter lines come into view, so the bar keeps its range while
        // the pupil scrolls; setConversation() starts it again at 0.
        widest_ = widest;
        horizontalScrollBar()->setRange(0,
                                        std::max(0, widest_ + timeWidth + 8 - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }
}

// A y above the view counts as the top row. The result can lie past the last line.
std::uint64_t MonitorTextView::numberAt(int y) const {
    return top_ + static_cast<std::uint64_t>(std::max(0, y) / lineHeight());
}

void MonitorTextView::mousePressEvent(QMouseEvent* event) {
    const std::uint64_t dropped = conversation_ ? conversation_->dropped() : 0;
    // A click below the text selects the last line. The 1 keeps the subtraction from going below
    // zero in an empty conversation.
    const std::uint64_t number =
        std::min<std::uint64_t>(numberAt(event->position().toPoint().y()),
                                dropped + std::max<std::size_t>(lineCount(), 1) - 1);
    cursor_ = static_cast<std::int64_t>(number);
    // With Shift the old anchor stays and the selection stretches to the clicked line.
    if (!(event->modifiers() & Qt::ShiftModifier) || anchor_ < 0)
        anchor_ = cursor_;
    viewport()->update();
}

void MonitorTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || anchor_ < 0)
        return;
    // May go past the last line; selectedText() cuts the range to the lines kept.
    cursor_ = static_cast<std::int64_t>(numberAt(event->position().toPoint().y()));
    viewport()->update();
}

// Scrolls only if the line is out of view, and then puts it near the middle: number 500 with 20
// lines in view gives a top_ of 490, which updateScrollBar() limits at both ends.
void MonitorTextView::showNumber(std::uint64_t number) {
    const int page = visibleLines();
    if (number < top_ || number >= top_ + page) {
        // Cleared first, or updateScrollBar() would move the view back to the end.
        following_ = false;
        top_ = number > std::uint64_t(page / 2) ? number - page / 2 : 0;
    }
    updateScrollBar();
    // Following goes on only if the view is at the bottom and the shown line is the last one;
    // otherwise new lines would carry it out of sight.
    following_ = verticalScrollBar()->value() >= verticalScrollBar()->maximum() &&
                 number + 1 >= (conversation_ ? conversation_->dropped() : 0) + lineCount();
    viewport()->update();
}

void MonitorTextView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll) && lineCount() > 0) {
        anchor_ = static_cast<std::int64_t>(conversation_->dropped());
        cursor_ = static_cast<std::int64_t>(conversation_->dropped() + lineCount() - 1);
        viewport()->update();
    } else if (event->key() == Qt::Key_End || event->matches(QKeySequence::MoveToEndOfDocument)) {
        // Set here because scrollContentsBy() ignores the changes updateScrollBar() makes. The
        // keys below move the bar itself, so following_ is settled there.
        following_ = true;
        updateScrollBar();
        viewport()->update();
    } else if (event->key() == Qt::Key_Home ||
               event->matches(QKeySequence::MoveToStartOfDocument)) {
        bar->setValue(0);
    } else if (event->key() == Qt::Key_PageUp) {
        bar->setValue(bar->value() - bar->pageStep());
    } else if (event->key() == Qt::Key_PageDown) {
        bar->setValue(bar->value() + bar->pageStep());
    } else if (event->key() == Qt::Key_Up) {
        bar->setValue(bar->value() - 1);
    } else if (event->key() == Qt::Key_Down) {
        bar->setValue(bar->value() + 1);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// Searches from the line after the cursor, wraps round and tries the cursor's own line last: with
// 10 lines and the cursor at index 7, the order is 8, 9, 0 to 7. Without a cursor, or if its line
// was dropped, it starts at the oldest line. Prefixes and times are not searched.
bool MonitorTextView::findNext(const QString& text) {
    if (!conversation_ || text.isEmpty() || lineCount() == 0)
        return false;
    const std::string wanted = text.toLower().toStdString();
    const std::uint64_t dropped = conversation_->dropped();
    const std::size_t count = lineCount();
    const std::size_t start =
        cursor_ >= std::int64_t(dropped) && std::uint64_t(cursor_) - dropped < count
            ? static_cast<std::size_t>(std::uint64_t(cursor_) - dropped + 1)
            : 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t index = (start + k) % count;
        std::string shown = conversation_->shown(index);
        std::transform(shown.begin(), shown.end(), shown.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (shown.find(wanted) != std::string::npos) {
            anchor_ = cursor_ = static_cast<std::int64_t>(dropped + index);
            showNumber(dropped + index);
            return true;
        }
    }
    return false;
}

// The index of the selection's upper end: number 105 with 100 dropped gives 5. It is also negative
// if that line has been dropped.
std::int64_t MonitorTextView::selectedIndex() const {
    if (anchor_ < 0 || !conversation_)
        return -1;
    return std::min(anchor_, cursor_) - static_cast<std::int64_t>(conversation_->dropped());
}

QString MonitorTextView::selectedText() const {
    if (anchor_ < 0 || !conversation_)
        return {};
    const std::uint64_t dropped = conversation_->dropped();
    // Lines dropped since they were selected are left out; if all of them are gone, `last` lies
    // before `first` and the text stays empty.
    const std::uint64_t first = std::max<std::uint64_t>(std::min(anchor_, cursor_), dropped);
    const std::uint64_t last =
        std::min<std::uint64_t>(std::max(anchor_, cursor_), dropped + lineCount() - 1);
    QString text;
    for (std::uint64_t n = first; n <= last && lineCount() > 0; ++n) {
        const auto index = static_cast<std::size_t>(n - dropped);
        if (timeShown_)
            text +=
                QString::fromStdString(veltrix::SecondsText(conversation_->line(index).seconds)) +
                '\t';
        // Tabs are copied as they are, and the mark of a continued line is left out.
        text += prefixFor(conversation_->line(index).kind) +
                QString::fromLatin1(conversation_->shown(index)) + '\n';
    }
    return text;
}

void MonitorTextView::copy() const {
    const QString text = selectedText();
    // Without a selection the clipboard keeps what it holds.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}
