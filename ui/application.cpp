#include "application.h"

#include "app_errors.h"

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportHandlerError(e);
        return false;
    }
}
