#include "screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

int fittedStart(int start, int length, int areaStart, int areaLength) {
    if (length > areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

const QScreen* screenAt(const QPoint& position, const QWidget* window) {
    const QScreen* screen = QGuiApplication::screenAt(position);
    return screen ? screen : window->screen();
}

// The frame as the screen shows it: at a fractional scale the window system rounds it to
// its own pixels, which can make it up to a pixel and a half of ours larger.
QRect frameOnScreen(const QWidget* window, const QPoint& position, const QScreen& screen) {
    const qreal ratio = screen.devicePixelRatio();
    const int rounding = std::floor(ratio) == ratio ? 0 : 2;
    return {position, window->frameGeometry().size() + QSize(rounding, rounding)};
}

void fit(QWidget* window, const QPoint& position) {
    if (const QScreen* screen = screenAt(position, window))
        window->move(
            fittedPosition(frameOnScreen(window, position, *screen), screen->availableGeometry()));
}

// Waits for the first frame the window manager gives the window, then fits the framed
// window once; later moves are the user's. A window that grows later (its fonts polished
// once shown, a zoom) and then no longer fits is moved just enough again.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, const QPoint& position, std::function<void()> framed)
        : QObject(window), window_(window), position_(position), framed_(std::move(framed)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || !window_->isVisible() ||
            window_->frameGeometry() == window_->geometry())
            return false;
        // The resize that comes with the frame can still show a passing position; the move
        // that follows it has the frame where the window manager put it.
        if (!framedOnce_ && event->type() == QEvent::Move) {
            framedOnce_ = true;
            // Moved from within the move that brought its frame, the window would be placed
            // by a frame position that X11 has not settled yet: a pixel or two off.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (framed_)
                        framed_();
                    fitIfOutside(position_);
                },
                Qt::QueuedConnection);
        } else if (framedOnce_ && event->type() == QEvent::Resize) {
            QMetaObject::invokeMethod(
                this, [this] { fitIfOutside(window_->frameGeometry().topLeft()); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void fitIfOutside(const QPoint& position) {
        const QScreen* screen = screenAt(position, window_);
        if (screen && !screen->availableGeometry().contains(
                          frameOnScreen(window_, window_->frameGeometry().topLeft(), *screen)))
            fit(window_, position);
    }

    QWidget* window_;
    QPoint position_;
    std::function<void()> framed_;
    bool framedOnce_ = false;
};

} // namespace

QPoint fittedPosition(const QRect& frame, const QRect& available) {
    return {fittedStart(frame.left(), frame.width(), available.left(), available.width()),
            fittedStart(frame.top(), frame.height(), available.top(), available.height())};
}

void placeOnScreen(QWidget* window, const QPoint& position, std::function<void()> framed) {
    fit(window, position);
    new FrameWatch(window, position, std::move(framed));
}

void keepOnScreen(QWidget* window) {
    fit(window, window->frameGeometry().topLeft());
}

void shrinkToScreen(QWidget* window) {
    const QSize decoration = window->frameGeometry().size() - window->size();
    const QSize room = window->screen()->availableGeometry().size() - decoration;
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
}
