#include "screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

int fittedStart(int start, int length, int areaStart, int areaLength) {
    if (length > areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

QRect availableAt(const QPoint& position, const QWidget* window) {
    const QScreen* screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

void fit(QWidget* window, const QPoint& position) {
    const QRect frame(position, window->frameGeometry().size());
    const QRect available = availableAt(position, window);
    if (available.isValid())
        window->move(fittedPosition(frame, available));
}

// Waits for the first frame the window manager gives the window, then fits the framed
// window once and goes; later moves are the user's.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, const QPoint& position)
        : QObject(window), window_(window), position_(position) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The resize that comes with the frame can still show a passing position; the move
        // that follows it has the frame where the window manager put it.
        if (watched == window_ && event->type() == QEvent::Move && window_->isVisible() &&
            window_->frameGeometry() != window_->geometry()) {
            window_->removeEventFilter(this);
            const QRect available = availableAt(position_, window_);
            if (available.isValid() && !available.contains(window_->frameGeometry()))
                fit(window_, position_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QPoint position_;
};

} // namespace

QPoint fittedPosition(const QRect& frame, const QRect& available) {
    return {fittedStart(frame.left(), frame.width(), available.left(), available.width()),
            fittedStart(frame.top(), frame.height(), available.top(), available.height())};
}

void placeOnScreen(QWidget* window, const QPoint& position) {
    fit(window, position);
    new FrameWatch(window, position);
}
