#pragma once
// The monitor's plot, painted by our own code: the series of a source over time, each
// decimated to one column a pixel. Follows the newest point, over the last N seconds or
// everything; the keys and the wheel zoom (+, -, wheel) and scroll (Left, Right, Shift+wheel;
// End follows again); a cursor under the mouse shows the values at its time.

#include <QWidget>

#include <cstdint>
#include <optional>

namespace veltrix {
class SeriesSet;
}

class PlotView : public QWidget {
    Q_OBJECT

public:
    explicit PlotView(QWidget* parent = nullptr);

    void setSeries(const veltrix::SeriesSet* series);
    // Takes in what the series got since the last call.
    void refresh();

    // A fixed range of values, or (empty) the range of what is in view.
    void setValueRange(std::optional<std::pair<double, double>> range);
    // The last `seconds`, following the newest point; empty: everything.
    void setLastSeconds(std::optional<double> seconds);

    // What is in view, in seconds.
    double viewStart() const;
    double viewEnd() const;
    bool following() const { return following_; }
    void zoom(double factor); // below 1 zooms in
    void scroll(double pages);

    // The time at the cursor, when it is in the plot, and the lines of the values there.
    std::optional<double> cursorTime() const { return cursor_; }
    QStringList cursorValues() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect plotArea() const;
    void dataRange(double& first, double& last) const;

    const veltrix::SeriesSet* series_ = nullptr;
    std::uint64_t generation_ = UINT64_MAX;
    std::optional<std::pair<double, double>> valueRange_;
    std::optional<double> lastSeconds_ = 10;
    bool following_ = true;
    bool everything_ = false; // the whole range, as it grows
    double span_ = 10;        // seconds in view
    double end_ = 10;         // the right edge when not following
    std::optional<double> cursor_;
};
