#pragma once
// Modal dialogs in a browser. Qt's exec() spins here without ever yielding to the page: its
// loop finds a posted event left that it does not deliver, so it never suspends to wait for
// events, and the page freezes. A dialog is shown application-modal instead, and the handler
// that asked waits for its end by sleeping (Asyncify), while the page delivers the user's
// input to it as to any window.

#include <functional>

class QDialog;

// Puts the page's message box and question into the dialog seam (dialogs.h). A message is
// shown and not waited for. A question waits for its answer; until the event loop runs, and
// while another wait is suspended, it cannot wait, and is answered Cancel ("not now").
// `onFirstPass` runs once the event loop runs.
//
// It also gives the page's JavaScript Module.veltrixSuspend(work, otherwise): the promise of
// `work` (an async function) as a suspension of the calling C++ function, which gets its
// value, or `otherwise` when it fails; `otherwise` at once when the program cannot suspend
// now (another suspension is in flight). Called again while the program resumes, it hands
// back the value: what the work found beyond it is best kept aside and handed out then.
void useDialogsOfThePage(std::function<void()> onFirstPass);

// Shows `dialog` application-modal and waits until it is closed: its result, or -1 when the
// page cannot wait now (the dialog is not shown then).
int waitForDialog(QDialog& dialog);
