#include "application.h"

#include "app_errors.h"
#include "icons_when_drawn.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The drawing of the installed desktop entry's icon, as pixels: an SVG icon would load
    // Qt's SVG support at start. It is read when first drawn: the page's main window shows
    // none. The desktop entry's id is set here, and the name that X11 gives the windows as
    // their class (its StartupWMClass), so that the desktop groups the windows under that
    // entry whatever name the program was started by.
    setWindowIcon(iconMadeWhenDrawn([] { return QIcon(QStringLiteral(":/veltrix/veltrix.png")); }));
    setApplicationName(QStringLiteral("veltrix"));
    setDesktopFileName(QStringLiteral("io.github.veltrix.Veltrix"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportHandlerError(e);
        return false;
    }
}
