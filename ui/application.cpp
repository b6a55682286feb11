#include "application.h"

#include "app_errors.h"

#include <QIcon>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The same drawing as the icon of the installed desktop entry, whose id is set here so
    // that the desktop groups the windows under that entry.
    setWindowIcon(QIcon(QStringLiteral(":/veltrix/veltrix.svg")));
    setDesktopFileName(QStringLiteral("org.example.veltrix"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportHandlerError(e);
        return false;
    }
}
