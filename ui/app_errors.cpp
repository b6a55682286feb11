/*
 * Sends the error text to Dialogs, parented to the active window.
 */
#include "app_errors.h"

#include "dialogs.h"

#include <QApplication>

void reportHandlerError(const std::exception& error) {
    Dialogs::showMessage(QApplication::activeWindow(), QString::fromUtf8(error.what()));
}
