/*
 * Paints the series of a source as step lines over time, with a grid, a legend and a cursor that
 * reads off values. The view is in one of three states: everything, the last span_ seconds up to
 * the newest point, or a fixed stretch ending at end_. Keys, wheel and settings only change that
 * state and ask for a repaint; viewStart and viewEnd turn it into times, and painting and the
 * mouse both use these with plotArea, so pixels and times agree. The series are borrowed, and
 * their generation number tells whether a repaint is needed. Their points must be in time order.
 */
#include "plot_view.h"

#include "device/conversation.h"
#include "device/series.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QColor Colours[] = {{31, 119, 180}, {214, 39, 40}, {44, 160, 44},   {148, 103, 189},
                          {255, 127, 14}, {140, 86, 75}, {227, 119, 194}, {127, 127, 127},
                          {188, 189, 34}, {23, 190, 207}};

// Starts over after the ten colours: series 10 has the colour of series 0.
QColor colourOf(std::size_t k) {
    return Colours[k % (sizeof Colours / sizeof Colours[0])];
}

// About `count` round steps over `span`: 1, 2 or 5 times a power of ten.
double tickStep(double span, int count) {
    // Rounds the raw step up, so the ticks come out no denser than asked. A span of 10 with a
    // count of 8 gives a raw step of 1.25 and so a step of 2; a raw step of 7 passes 5 and gives
    // 10. The span must be above 0, as its logarithm is taken.
    const double raw = span / std::max(1, count);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double f : {1.0, 2.0, 5.0})
        if (raw <= f * power)
            return f * power;
    return 10 * power;
}

QString numberLabel(double v) {
    // Ticks are found by repeated addition, so the one at zero may come out as something like
    // 1e-17, which would be printed as such.
    return QString::number(std::abs(v) < 1e-12 ? 0 : v, 'g', 6); // not the locale's
}

// The value of `s` at `t`: that of the last point at or before it.
std::optional<double> valueAt(const veltrix::Series& s, double t) {
    // Finds the first point later than `t` and steps back one. With points at 1, 2 and 4 seconds,
    // a time of 2 finds 4 and returns the value at 2; a time of 0.5 has no point before it and
    // returns nothing.
    const auto p = std::upper_bound(
        s.points.begin(), s.points.end(), t,
        [](double time, const veltrix::SeriesPoint& q) { return time < q.seconds; });
    if (p == s.points.begin())
        return std::nullopt;
    return std::prev(p)->value;
}

} // namespace

PlotView::PlotView(QWidget* parent) : QWidget(parent) {
    // Strong focus lets the view get keys after a click or Tab, and tracking delivers mouse moves
    // with no button pressed, which the cursor needs.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(200, 120);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void PlotView::setSeries(const veltrix::SeriesSet* series) {
    series_ = series;
    // The new series may have the same generation as the old, so the remembered one is reset to
    // make refresh repaint.
    generation_ = UINT64_MAX;
    refresh();
}

void PlotView::refresh() {
    const std::uint64_t generation = series_ ? series_->generation() : 0;
    if (generation == generation_)
        return;
    generation_ = generation;
    update();
}

void PlotView::setValueRange(std::optional<std::pair<double, double>> range) {
    valueRange_ = range;
    update();
}

// Goes back to following the newest point, which undoes an earlier scroll, and a given length
// replaces the zoomed span.
void PlotView::setLastSeconds(std::optional<double> seconds) {
    lastSeconds_ = seconds;
    everything_ = !seconds;
    following_ = true;
    if (seconds)
        span_ = *seconds;
    update();
}

// Looks at just the first and last point of each series, which suffices because points are in time
// order. Series over 2 to 9 and 1 to 7 seconds give 1 to 9. Empty series are skipped, and with no
// points at all both results are 0.
void PlotView::dataRange(double& first, double& last) const {
    first = 0;
    last = 0;
    bool any = false;
    if (!series_)
        return;
    for (const veltrix::Series& s : series_->series()) {
        if (s.points.empty())
            continue;
        first = any ? std::min(first, s.points.front().seconds) : s.points.front().seconds;
        last = any ? std::max(last, s.points.back().seconds) : s.points.back().seconds;
        any = true;
    }
}

double PlotView::viewEnd() const {
    double first = 0, last = 0;
    dataRange(first, last);
    // Keeps at least a millisecond in view, so that a single point does not give a span of 0 to
    // divide by.
    if (everything_)
        return std::max(last, first + 1e-3);
    // While following, the right edge waits at span_ until the data reach it. With a span of 10, a
    // newest point at 4 shows 0 to 10, and one at 25 shows 15 to 25.
    return following_ ? std::max(last, span_) : end_;
}

double PlotView::viewStart() const {
    if (everything_) {
        double first = 0, last = 0;
        dataRange(first, last);
        return first;
    }
    return viewEnd() - span_;
}

void PlotView::zoom(double factor) {
    // Both edges are read before any state changes, as they depend on it. While following, the
    // right edge stays: 15 to 25 zoomed by 0.5 becomes 20 to 25. Otherwise the middle stays: 10 to
    // 20 becomes 12.5 to 17.5.
    const double start = viewStart(), end = viewEnd();
    const double span = std::clamp((end - start) * factor, 1e-3, 1e7);
    end_ = following_ ? end : (start + end) / 2 + span / 2;
    span_ = span;
    everything_ = false;
    update();
}

// Moves by a fraction of what is in view: 10 to 20 scrolled by 0.2 becomes 12 to 22. If the newest
// point is at 21, that passes it, so following resumes and the view is 11 to 21. Scrolling left
// always stops following.
void PlotView::scroll(double pages) {
    const double start = viewStart(), end = viewEnd();
    span_ = end - start;
    end_ = end + pages * span_;
    everything_ = false;
    double first = 0, last = 0;
    dataRange(first, last);
    following_ = pages > 0 && end_ >= last; // scrolled past the newest: follow it again
    update();
}

// The margins are measured from sample labels, so they grow with the font. On the right, half a
// label is enough because time labels are centred on their ticks.
QRect PlotView::plotArea() const {
    const int left = fontMetrics().horizontalAdvance("-000000.0") + 8;
    const int bottom = fontMetrics().height() + 6;
    const int right = fontMetrics().horizontalAdvance("00000 s") / 2 + 4; // the last label
    return rect().adjusted(left, 8, -right, -bottom);
}

void PlotView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = plotArea();
    p.setPen(palette().mid().color());
    p.drawRect(area);
    if (!series_ || area.width() <= 2 || area.height() <= 2)
        return;
    const double from = viewStart(), to = viewEnd();
    const int width = area.width();

    // All series are decimated before anything is drawn, since the vertical scale needs the lowest
    // and highest value over all of them. The order is that of the series, so the index picks the
    // same colour here and in the legend.
    std::vector<std::vector<veltrix::PlotColumn>> decimated;
    double low = 0, high = 0;
    bool any = false;
    for (const veltrix::Series& s : series_->series()) {
        decimated.push_back(veltrix::Decimate(s.points, from, to, width));
        for (const auto& c : decimated.back()) {
            low = any ? std::min(low, c.minimum) : c.minimum;
            high = any ? std::max(high, c.maximum) : c.maximum;
            any = true;
        }
    }
    if (valueRange_) {
        low = valueRange_->first;
        high = valueRange_->second;
    } else if (any) {
        // Leaves 5% free above and below: values from 0 to 100 are shown on a scale from -5 to
        // 105.
        const double pad = (high - low) * 0.05;
        low -= pad;
        high += pad;
    }
    // A constant 5 would leave the scale without height, so it is widened to 4 to 6; with no
    // points in view it becomes -1 to 1.
    if (!(high > low)) {
        low -= 1;
        high += 1;
    }
    const auto yOf = [&](double v) {
        return area.bottom() - (v - low) / (high - low) * area.height();
    };

    // The grid and its labels.
    p.setPen(palette().placeholderText().color());
    // Aims at a tick for about every 40 pixels. A height of 200 asks for 5, so a scale from -5 to
    // 105 gets a step of 50, and rounding up to a multiple of it puts ticks at 0, 50 and 100.
    const double yStep = tickStep(high - low, std::max(2, area.height() / 40));
    for (double v = std::ceil(low / yStep) * yStep; v <= high; v += yStep) {
        const int y = static_cast<int>(yOf(v));
        p.drawLine(area.left() - 3, y, area.left(), y);
        p.drawText(QRect(0, y - 10, area.left() - 5, 20), Qt::AlignRight | Qt::AlignVCenter,
                   numberLabel(v));
    }
    const double xStep = tickStep(to - from, std::max(2, area.width() / 90));
    for (double t = std::ceil(from / xStep) * xStep; t <= to; t += xStep) {
        const int x = area.left() + static_cast<int>((t - from) / (to - from) * width);
        p.drawLine(x, area.bottom(), x, area.bottom() + 3);
        p.drawText(QRect(x - 50, area.bottom() + 3, 100, fontMetrics().height()),
                   Qt::AlignHCenter | Qt::AlignTop, numberLabel(t) + " s");
    }

    // Each column: its extent, and the step from the column before.
    p.setClipRect(area.adjusted(1, 1, 0, 0));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t k = 0; k < decimated.size(); ++k) {
        p.setPen(QPen(colourOf(k), 1));
        QPainterPath path;
        bool started = false;
        for (const auto& c : decimated[k]) {
            const double x = area.left() + c.x + 0.5;
            if (!started)
                path.moveTo(x, yOf(c.first));
            else
                path.lineTo(x, yOf(c.first));
            started = true;
            // The vertical line keeps a short peak visible even when many points share the pixel.
            if (c.maximum != c.minimum) {
                path.moveTo(x, yOf(c.minimum));
                path.lineTo(x, yOf(c.maximum));
            }
            // Moves the pen to the column's last value, so the next column's line starts there and
            // not at the maximum just drawn.
            path.moveTo(x, yOf(c.last));
        }
        p.drawPath(path);
    }
    p.setClipping(false);

    // The legend, then the cursor with its values.
    int y = area.top() + 4;
    for (std::size_t k = 0; k < series_->series().size(); ++k) {
        p.setPen(colourOf(k));
        p.drawText(area.left() + 6, y + fontMetrics().ascent(),
                   QString::fromStdString(series_->series()[k].name));
        y += fontMetrics().height();
    }
    // The cursor is kept as a time, not a pixel, so while the view follows new data the line
    // drifts left with it until the mouse moves again.
    if (cursor_ && *cursor_ >= from && *cursor_ <= to) {
        const int x = area.left() + static_cast<int>((*cursor_ - from) / (to - from) * width);
        p.setPen(QPen(palette().text().color(), 1, Qt::DashLine));
        p.drawLine(x, area.top(), x, area.bottom());
        const QStringList values = cursorValues();
        const int boxWidth = [&] {
            int w = 0;
            for (const QString& v : values)
                w = std::max(w, fontMetrics().horizontalAdvance(v));
            return w + 10;
        }();
        // Flips the box to the left of the line when it would reach the right edge: with x at 300,
        // a width of 100 and the edge at 380, it starts at 194.
        const int boxX = x + 6 + boxWidth < area.right() ? x + 6 : x - 6 - boxWidth;
        const QRect box(boxX, area.top() + 4, boxWidth,
                        fontMetrics().height() * static_cast<int>(values.size()) + 6);
        p.fillRect(box, palette().toolTipBase());
        p.setPen(palette().toolTipText().color());
        p.drawRect(box);
        for (int i = 0; i < values.size(); ++i)
            p.drawText(box.left() + 5,
                       box.top() + 3 + i * fontMetrics().height() + fontMetrics().ascent(),
                       values[i]);
    }
}

// The first line is the time. A series that has no point yet at that time gets no line.
QStringList PlotView::cursorValues() const {
    QStringList lines;
    if (!cursor_ || !series_)
        return lines;
    lines << QString::fromStdString(veltrix::SecondsText(*cursor_)) + " s";
    for (const veltrix::Series& s : series_->series())
        if (const auto v = valueAt(s, *cursor_))
            lines << QString::fromStdString(s.name + ": " + veltrix::NumberText(*v));
    return lines;
}

void PlotView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    // The plus sign shares a key with = on many keyboards, so this zooms in without Shift.
    case Qt::Key_Equal:
        zoom(0.5);
        break;
    case Qt::Key_Minus:
        zoom(2);
        break;
    case Qt::Key_Left:
        scroll(-0.2);
        break;
    case Qt::Key_Right:
        scroll(0.2);
        break;
    case Qt::Key_End:
        following_ = true;
        update();
        break;
    default:
        // Passes other keys on, so they can still reach the parent widgets.
        QWidget::keyPressEvent(event);
    }
}

// A usual wheel notch is 120 units. One notch up zooms by 0.8, two by 0.64, and one down by 1.25,
// which undoes one up. Smaller deltas from touchpads give fractions of a step. With Shift, or on a
// purely sideways turn, a notch scrolls by a fifth of the view instead.
void PlotView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const int steps = (delta.y() != 0 ? delta.y() : delta.x());
    if (steps == 0)
        return;
    if (event->modifiers() & Qt::ShiftModifier || delta.y() == 0)
        scroll(-steps / 120.0 * 0.2);
    else
        zoom(std::pow(0.8, steps / 120.0));
    event->accept();
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
    const QRect area = plotArea();
    const int x = event->position().toPoint().x();
    if (x < area.left() || x > area.right()) {
        cursor_.reset();
    } else {
        const double from = viewStart(), to = viewEnd();
        // The reverse of the mapping used in painting: with the area starting at 70 and 500 wide,
        // x = 320 in a view of 10 to 20 gives 15 seconds. Only x counts, so the cursor also shows
        // with the mouse above or below the area.
        cursor_ = from + (x - area.left()) / double(area.width()) * (to - from);
    }
    update();
}

void PlotView::leaveEvent(QEvent*) {
    cursor_.reset();
    update();
}
