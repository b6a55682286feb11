#include "page_scroll.h"

#include <QEvent>
#include <QMainWindow>

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, veltrix_canvas_minimum, (int width, int height), {
    for (const canvas of Module.qtContainerElements || []) {
        canvas.style.minWidth = width + "px";
        canvas.style.minHeight = height + "px";
    }
});
// clang-format on

// The page shows the main window full-page, so its size is the canvas's: the canvas's least
// size follows the controls instead (in CSS pixels, which are Qt's), with the margin the
// layout leaves at their left and top, and what lies below them (a status line).
class CanvasFollowsWindow : public QObject {
public:
    explicit CanvasFollowsWindow(QMainWindow& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        const QWidget* central = window_.centralWidget();
        if (!central || (type != QEvent::Show && type != QEvent::Resize))
            return false;
        const QRect controls = central->childrenRect();
        const QRect frame = window_.frameGeometry();
        const int below = window_.height() - central->geometry().bottom() - 1;
        const int width = controls.right() + 1 + controls.left();
        const int height = central->y() + controls.bottom() + 1 + controls.top() + below;
        veltrix_canvas_minimum(frame.x() + width,
                               frame.y() + (frame.height() - window_.height()) + height);
        return false;
    }

private:
    QMainWindow& window_;
};

} // namespace

void keepReachableByScrolling(QMainWindow& mainWindow) {
    mainWindow.installEventFilter(new CanvasFollowsWindow(mainWindow));
}
