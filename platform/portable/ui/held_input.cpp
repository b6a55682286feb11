// The input given while a transfer held the window, dropped through Qt's own event loop.

#include "platform/ui/held_input.h"

#include "user_input.h"

#include <QApplication>
#include <QEvent>

namespace {

class InputDrop : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        // A dialog opened by something delivered here still takes its answer.
        return isUserInput(event->type()) && !QApplication::activeModalWidget();
    }
};

} // namespace

// Delivers what waits, all but the user's input, which is dropped; the X11 and offscreen
// event loops hold timers back on request.
void dropInputGivenMeanwhile() {
    InputDrop drop;
    qApp->installEventFilter(&drop);
    // Input from the window system comes in stages (read from the display connection, then
    // delivered), each taking a pass; a few passes reach everything that waited.
    constexpr int Passes = 4;
    for (int pass = 0; pass < Passes; ++pass)
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers |
                                        QEventLoop::ExcludeSocketNotifiers);
    qApp->removeEventFilter(&drop);
}
