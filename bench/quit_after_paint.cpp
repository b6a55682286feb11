// Loaded with LD_PRELOAD into an unchanged Qt Widgets program: once the event loop has
// painted the first window, the program quits, so a launcher can time its start-up from
// outside. Neither Veltrix nor the reference program knows about it.
#include "quit_after_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The rest of the window is painted in the same pass; quit after it.
        if (!seen_ && event->type() == QEvent::Paint) {
            seen_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

void quitAfterFirstPaint() {
    qApp->installEventFilter(new FirstPaint);
    // A program that never paints fails the benchmark instead of hanging it.
    QTimer::singleShot(20000, qApp, [] {
        std::fprintf(stderr, "quit_after_paint: no window was painted\n");
        QCoreApplication::exit(3);
    });
}
