#pragma once
// Modal dialogs in a browser. Qt's exec() spins here without ever yielding to the page: its
// loop finds a posted event left that it does not deliver, so it never suspends to wait for
// events, and the page freezes. A dialog is shown
// application-modal instead, and the handler that asked waits for its end by sleeping
// (Asyncify), while the page delivers the user's input to it as to any window.

#include <functional>

class QDialog;

// Puts the page's message box and question into the dialog seam (dialogs.h). Until the
// event loop runs, and while another wait is suspended, nothing can wait: a message stays
// shown without waiting, a question is answered Cancel ("not now"); `onFirstPass` runs once
// the event loop runs.
void useDialogsOfThePage(std::function<void()> onFirstPass);

// Shows `dialog` application-modal and waits until it is closed: its result, or -1 when the
// page cannot wait now (the dialog is not shown then).
int waitForDialog(QDialog& dialog);
