/*
 * Draws a recorder's steps as rows of signals over simulated time, and turns mouse and keys into a
 * changed view or a signal. The history is only read; a click or an arrow key emits a signal and
 * leaves the stepping to the owner. The view is two numbers, startMs_ and msPerPixel_: zooming,
 * scrolling and historyChanged set them and ask for a repaint, and timeAt and xAt convert between
 * time and x. The owner calls historyChanged after new steps, since setHistory alone repaints
 * nothing.
 */
#include "timeline_chart.h"

#include "simulator/timeline.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using veltrix::RowKind;
using veltrix::TimelineRows;

namespace {

const QColor OutputColour(200, 0, 0);
const QColor InputColour(40, 90, 200);
// At the closest zoom a millisecond is 2 pixels wide, at the farthest a pixel covers 1000 seconds.
// The lower limit also keeps xAt from dividing by zero.
constexpr double MinMsPerPixel = 0.5;
constexpr double MaxMsPerPixel = 1e6;
constexpr std::uint64_t ScanLimit = 64; // steps looked at within one pixel column

} // namespace

TimelineChart::TimelineChart(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

QSize TimelineChart::sizeHint() const {
    return {640, RowHeight * int(TimelineRows.size()) + 24};
}
QSize TimelineChart::minimumSizeHint() const {
    return {Margin + 100, RowHeight * int(TimelineRows.size()) + 24};
}

// The time of the newest step, or 0 without one, so callers need no check for an empty history.
double TimelineChart::endMs() const {
    if (!history_ || history_->empty())
        return 0;
    return double(history_->at(history_->last()).timeMs);
}

void TimelineChart::historyChanged() {
    // Following the run: the newest step stays at the right edge.
    const double visible = (width() - Margin) * msPerPixel_;
    // A chart 652 pixels wide at 10 ms per pixel shows 6000 ms. Once the end lies more than 5700
    // ms after the start, the view jumps to put it at 5400 ms, so the view does not shift with
    // each new step.
    const double end = endMs();
    if (end > startMs_ + visible * 0.95)
        startMs_ = std::max(0.0, end - visible * 0.9);
    // A full history has lost its oldest steps, so the view may not start before the first one
    // still held.
    if (history_ && !history_->empty())
        startMs_ = std::max(startMs_, double(history_->at(history_->first()).timeMs) - 0.0);
    update();
}

// Keeps the time under aroundX in place while each step halves or doubles the scale. From start 0
// at 10 ms per pixel, x = 152 stands at 1000 ms; one step in gives 5 ms per pixel and a start of
// 500 ms, so x = 152 is still 1000 ms. Only the limit at 0 can shift it.
void TimelineChart::zoom(int steps, int aroundX) {
    const double anchor = timeAt(aroundX);
    msPerPixel_ = std::clamp(msPerPixel_ * std::pow(2.0, -steps), MinMsPerPixel, MaxMsPerPixel);
    startMs_ = std::max(0.0, anchor - (aroundX - Margin) * msPerPixel_);
    update();
}

void TimelineChart::scrollBy(double pixels) {
    startMs_ = std::clamp(startMs_ + pixels * msPerPixel_, 0.0, std::max(0.0, endMs()));
    update();
}

void TimelineChart::showStart() {
    startMs_ = history_ && !history_->empty() ? double(history_->at(history_->first()).timeMs) : 0;
    update();
}

void TimelineChart::showEnd() {
    startMs_ = std::max(0.0, endMs() - (width() - Margin) * msPerPixel_ * 0.9);
    update();
}

void TimelineChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor text = palette().color(QPalette::Text);
    const QColor grid = palette().color(QPalette::Mid);
    const int rows = int(TimelineRows.size());
    for (int r = 0; r < rows; ++r) {
        const int top = r * RowHeight;
        p.setPen(grid);
        p.drawLine(0, top + RowHeight - 1, width(), top + RowHeight - 1);
        p.setPen(text);
        p.drawText(
            QRect(4, top, Margin - 8, RowHeight), Qt::AlignVCenter | Qt::AlignLeft,
            QString::fromUtf8(TimelineRows[r].name.data(), qsizetype(TimelineRows[r].name.size())));
    }
    const int axis = rows * RowHeight;
    if (!history_ || history_->empty()) {
        p.drawText(QRect(Margin, axis, width() - Margin, 20), Qt::AlignVCenter,
                   QStringLiteral("Nothing recorded yet"));
        return;
    }
    const veltrix::Recorder& h = *history_;
    const double end = endMs();

    // Each pixel column shows the step standing at its time.
    struct Point {
        int y;
        bool output;
    };
    std::vector<std::optional<Point>> last(TimelineRows.size());
    // Far enough left that the first label of a row passes the spacing tests below.
    std::vector<int> lastLabelX(TimelineRows.size(), -1000);
    std::vector<int> lastValue(TimelineRows.size(), -2);
    std::uint64_t previousStep = h.first();
    bool firstColumn = true;
    for (int x = Margin; x < width(); ++x) {
        const double t = timeAt(x);
        if (t > end || t < 0)
            break;
        const std::uint64_t step = veltrix::stepAt(h, std::uint64_t(t));
        const veltrix::StepRecord& s = h.at(step);
        for (int r = 0; r < rows; ++r) {
            const veltrix::TimelineRow& row = TimelineRows[r];
            const int top = r * RowHeight;
            const int value = veltrix::rowValue(row, s);
            switch (row.kind) {
            case RowKind::Pin:
            case RowKind::Byte: {
                const bool output = row.kind == RowKind::Pin && veltrix::pinIsOutput(s, row.index);
                // A byte is scaled to the row's inner 14 pixels: 0 is drawn at top + 17, 128 at
                // top + 10 and 255 at top + 3.
                const int y = row.kind == RowKind::Pin
                                  ? (value ? top + 3 : top + RowHeight - 4)
                                  : top + RowHeight - 3 - value * (RowHeight - 6) / 255;
                QPen pen(row.kind == RowKind::Byte ? text : output ? OutputColour : InputColour);
                pen.setWidth(output ? 2 : 1);
                if (row.kind == RowKind::Pin && !output)
                    pen.setStyle(Qt::DashLine);
                p.setPen(pen);
                if (last[r])
                    p.drawLine(x - 1, last[r]->y, x, y);
                last[r] = Point{y, output};
                break;
            }
            // A column may span many steps, so looking only at the step standing there would miss
            // prints. While the same step stands, the loop has nothing to visit, so a print is
            // marked once and not across the step's whole width. ScanLimit bounds the work when
            // zoomed far out.
            case RowKind::Printed: {
                // Any print among the steps since the last column.
                for (std::uint64_t k = firstColumn ? step : previousStep + 1;
                     k <= step && k < previousStep + 1 + ScanLimit; ++k) {
                    const veltrix::StepRecord& printedStep = h.at(k);
                    if (!printedStep.printed)
                        continue;
                    p.setPen(OutputColour);
                    p.drawLine(x, top + 2, x, top + RowHeight - 3);
                    if (x - lastLabelX[r] > 28) {
                        p.setPen(text);
                        p.drawText(x + 2, top + RowHeight - 5, QString::number(printedStep.A));
                        lastLabelX[r] = x;
                    }
                }
                break;
            }
            case RowKind::Address:
                if (value != lastValue[r]) {
                    p.setPen(grid);
                    p.drawLine(x, top + 2, x, top + RowHeight - 3);
                    if (value >= 0 && x - lastLabelX[r] > 24) {
                        p.setPen(text);
                        p.drawText(x + 2, top + RowHeight - 5, QString::number(value));
                        lastLabelX[r] = x;
                    }
                    // Stored even when the label had no room, so the number is not added later at
                    // a place where nothing changed.
                    lastValue[r] = value;
                }
                break;
            }
        }
        previousStep = step;
        firstColumn = false;
    }

    // The time axis and the cursor.
    p.setPen(text);
    const double span = (width() - Margin) * msPerPixel_;
    // Grows through 1, 2, 5, 10, 20, 50 and so on until at most 8 intervals fit: a span of 6000 ms
    // gives 12 at 500, so the tick becomes 1000 ms.
    double tick = 1;
    while (span / tick > 8)
        tick *= (QString::number(tick).startsWith('2') ? 2.5 : 2);
    for (double t = std::ceil(startMs_ / tick) * tick; t < startMs_ + span; t += tick) {
        const int x = xAt(t);
        p.drawLine(x, axis, x, axis + 4);
        p.drawText(x + 2, axis + 14, QStringLiteral("%1 ms").arg(qint64(t)));
    }
    const int cursor = xAt(double(veltrix::tickTime(h, h.current())));
    p.setPen(QPen(QColor(0, 150, 0), 1));
    p.drawLine(cursor, 0, cursor, axis);
    if (h.full()) {
        p.setPen(text);
        p.drawText(QRect(Margin, axis + 2, width() - Margin - 4, 20), Qt::AlignRight,
                   QStringLiteral("history full: the oldest steps are gone"));
    }
}

void TimelineChart::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (event->button() != Qt::LeftButton || !history_ || history_->empty())
        return;
    const int x = int(event->position().x());
    if (x < Margin)
        return;
    const double t = timeAt(x);
    emit stepClicked(veltrix::stepAt(*history_, std::uint64_t(std::max(0.0, t))));
}

void TimelineChart::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a common wheel. Turned away from the user, it zooms in at
    // the mouse with Ctrl; without Ctrl it scrolls 60 pixels towards earlier times.
    const int notches = event->angleDelta().y() / 120;
    if (event->modifiers() & Qt::ControlModifier)
        zoom(notches, int(event->position().x()));
    else
        scrollBy(-notches * 60.0);
    event->accept();
}

void TimelineChart::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoom(1, width() / 2);
        break;
    case Qt::Key_Minus:
        zoom(-1, width() / 2);
        break;
    case Qt::Key_Home:
        showStart();
        break;
    case Qt::Key_End:
        showEnd();
        break;
    case Qt::Key_Left:
        emit stepBackRequested();
        break;
    case Qt::Key_Right:
        emit stepRequested();
        break;
    default:
        // Returns before accept(), so a key the chart does not use can still reach the parent
        // widget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
