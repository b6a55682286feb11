// Loaded with LD_PRELOAD into an unchanged Qt Widgets program: once the event loop has
// painted the first window, every window is closed as a user would close it, so the program
// ends through its own close handlers (Veltrix writes its settings file). A launcher can so
// time a program's start-up, or check that it starts, from outside. Neither Veltrix nor the
// reference program knows about it.
#include "quit_after_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The rest of the window is painted in the same pass; close after it.
        if (!seen_ && event->type() == QEvent::Paint) {
            seen_ = true;
            QTimer::singleShot(0, qApp, &QApplication::closeAllWindows);
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

void beforeEventLoop() {
    qApp->installEventFilter(new FirstPaint);
    // A program that never paints, or does not end when closed, fails instead of hanging.
    QTimer::singleShot(20000, qApp, [] {
        std::fprintf(stderr, "quit_after_paint: no window was painted and closed\n");
        QCoreApplication::exit(3);
    });
}
