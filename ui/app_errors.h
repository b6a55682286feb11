#pragma once
// The one place where an error that ends an event handler is reported: its message is
// shown in a message box and the program goes on.

#include <exception>
#include <utility>

class QWidget;

void reportHandlerError(const std::exception& error);

// Runs an event handler under the application-wide error report.
template <class Handler> void guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        reportHandlerError(e);
    }
}
