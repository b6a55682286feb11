#pragma once
// The timeline's drawing: one row per signal over simulated time, a cursor at the current
// step. Zoom with Ctrl+wheel, + and -; scroll with the wheel, Home and End; a click picks the
// step at its time.

#include "simulator/recorder.h"

#include <QWidget>

#include <cstdint>

class TimelineChart : public QWidget {
    Q_OBJECT

public:
    explicit TimelineChart(QWidget* parent = nullptr);

    void setHistory(const veltrix::Recorder* history) { history_ = history; }
    // After the history changed: follows the newest step while the end is in view.
    void historyChanged();

    double msPerPixel() const { return msPerPixel_; }
    double startMs() const { return startMs_; }
    void zoom(int steps, int aroundX);
    void scrollBy(double pixels);
    void showStart();
    void showEnd();
    // The time at x, and the x of a time.
    double timeAt(int x) const { return startMs_ + (x - Margin) * msPerPixel_; }
    int xAt(double timeMs) const { return Margin + int((timeMs - startMs_) / msPerPixel_); }

    static constexpr int Margin = 52;
    static constexpr int RowHeight = 20;

signals:
    void stepClicked(std::uint64_t step);
    void stepBackRequested();
    void stepRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    double endMs() const;

    const veltrix::Recorder* history_ = nullptr;
    double startMs_ = 0;
    double msPerPixel_ = 10; // a step of 100 ms is 10 pixels wide
};
