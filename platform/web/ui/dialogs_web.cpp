#include "dialogs_web.h"

#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include <emscripten.h>
#include <emscripten/em_js.h>

// clang-format off
// Whether the program may suspend now: not while another suspension is in flight.
EM_JS(int, veltrix_can_suspend, (), {
    return typeof Asyncify !== "undefined" && !Asyncify.currData ? 1 : 0;
});
// The handler that waits for a dialog sleeps until the dialog closes, or `ms` at most. The
// wake-up comes as a microtask once the event that closed the dialog is done, so the handler
// resumes before the page takes the user's next click. (The import's prefix makes the linker
// instrument the functions that reach it, as for every suspending function.)
_EM_JS(void, veltrix_dialog_sleep, __asyncjs__veltrix_dialog_sleep, (int ms),
       "{ return Asyncify.handleSleep((wakeUp) => {"
       "    let woken = false;"
       "    const wake = () => {"
       "        if (woken) return;"
       "        woken = true;"
       "        Module.veltrixDialogWake = null;"
       "        clearTimeout(timer);"
       "        wakeUp(0);"
       "    };"
       "    const timer = setTimeout(wake, ms);"
       "    Module.veltrixDialogWake = () => Promise.resolve().then(wake);"
       "}); }");
// Module.veltrixSuspend(work, otherwise) for the page's other waits (dialogs_web.h).
EM_JS(void, veltrix_suspend_set_up, (), {
    Module.veltrixSuspend = (work, otherwise) => {
        const rewinding = typeof Asyncify !== "undefined" && Asyncify.state === Asyncify.State.Rewinding;
        if (typeof Asyncify === "undefined" || (Asyncify.currData && !rewinding))
            return otherwise;
        return Asyncify.handleSleep((wakeUp) => { work().then(wakeUp, () => wakeUp(otherwise)); });
    };
});
EM_JS(void, veltrix_dialog_closed, (), {
    if (Module.veltrixDialogWake)
        Module.veltrixDialogWake();
});
// clang-format on

namespace {

// Before the event loop runs, a suspension would end main() when it resumes.
bool eventLoopRuns = false;

bool canWait() {
    return eventLoopRuns && veltrix_can_suspend() != 0;
}

// A dialog that goes away without closing (hidden by code) is noticed this late.
constexpr int LookAgainMs = 250;

// The page's windows take the keys only while they are active: the dialog while it is
// shown, and the window that was active before once it is closed (the page's platform does
// not hand the activation back by itself).
void showInFront(QDialog& dialog) {
    // At start-up no window is active yet, and just after another dialog has closed the page
    // may not have handed the activation back: the keys go to the dialog's window
    // afterwards, or to the main window.
    QPointer<QWidget> before = QApplication::activeWindow();
    if ((!before || !before->isVisible()) && dialog.parentWidget())
        before = dialog.parentWidget()->window();
    if (!before || !before->isVisible()) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto main = std::find_if(windows.begin(), windows.end(), [](QWidget* window) {
            return window->isVisible() && qobject_cast<QMainWindow*>(window);
        });
        before = main == windows.end() ? nullptr : *main;
    }
    QObject::connect(&dialog, &QDialog::finished, &dialog, [before] {
        if (before)
            before->activateWindow();
    });
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

// A press on a window that a modal box blocks activates that window in the page's platform
// (a second click of a double-click on the button that opened the box, or any click
// beside it), and the keys would go there: the activation goes back to the box.
class KeysStayWithTheBox : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !watched->isWindowType())
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        const QWindow* boxWindow = modal ? modal->windowHandle() : nullptr;
        const auto* window = static_cast<QWindow*>(watched);
        if (boxWindow && modal->isVisible() && window != boxWindow &&
            !boxWindow->isAncestorOf(window, QWindow::IncludeTransients))
            modal->activateWindow();
        return false;
    }
};

void messageInThePage(QWidget* parent, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Veltrix"), text,
                                QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not waited for: a message needs no answer, and it is mostly shown from where an error
    // was caught; a suspension there left the next error's box unshown. The handler goes
    // on at once, and what follows a message is the end of the handler or a reset.
    showInFront(*box);
}

QMessageBox::StandardButton questionInThePage(QWidget* parent, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
    const std::unique_ptr<QMessageBox> box =
        Dialogs::questionBox(parent, text, buttons, defaultButton);
    const int result = waitForDialog(*box);
    return result < 0 ? QMessageBox::Cancel : Dialogs::questionAnswer(buttons, result);
}

std::optional<QString> editTextInThePage(QWidget* parent, const QString& label,
                                         const QString& text) {
    const std::unique_ptr<QInputDialog> box = Dialogs::textBox(parent, label, text);
    if (waitForDialog(*box) != QDialog::Accepted)
        return std::nullopt;
    return box->textValue();
}

} // namespace

int waitForDialog(QDialog& dialog) {
    if (!canWait())
        return -1;
    const QMetaObject::Connection closed =
        QObject::connect(&dialog, &QDialog::finished, [] { veltrix_dialog_closed(); });
    showInFront(dialog);
    while (dialog.isVisible())
        veltrix_dialog_sleep(LookAgainMs);
    QObject::disconnect(closed);
    return dialog.result();
}

void useDialogsOfThePage(std::function<void()> onFirstPass) {
    veltrix_suspend_set_up();
    Dialogs::hooks().message = messageInThePage;
    Dialogs::hooks().question = questionInThePage;
    Dialogs::hooks().editText = editTextInThePage;
    qApp->installEventFilter(new KeysStayWithTheBox(qApp));
    QTimer::singleShot(0, [onFirstPass = std::move(onFirstPass)] {
        eventLoopRuns = true;
        onFirstPass();
    });
}
