#include "dialogs_web.h"

#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <emscripten.h>
#include <emscripten/em_js.h>

// clang-format off
// Whether the program may suspend now: not while another suspension is in flight.
EM_JS(int, veltrix_can_suspend, (), {
    return typeof Asyncify !== "undefined" && !Asyncify.currData ? 1 : 0;
});
// clang-format on

namespace {

// Before the event loop runs, a suspension would end main() when it resumes.
bool eventLoopRuns = false;

bool canWait() {
    return eventLoopRuns && veltrix_can_suspend() != 0;
}

// A frame's time: the page answers the click that closes a dialog within it.
constexpr unsigned PollMs = 16;

// The page's windows take the keys only while they are active: the dialog while it is
// shown, and the window that was active before once it is closed (the page's platform does
// not hand the activation back by itself).
void showInFront(QDialog& dialog) {
    const QPointer<QWidget> before = QApplication::activeWindow();
    QObject::connect(&dialog, &QDialog::finished, &dialog, [before] {
        if (before)
            before->activateWindow();
    });
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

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

} // namespace

int waitForDialog(QDialog& dialog) {
    if (!canWait())
        return -1;
    showInFront(dialog);
    while (dialog.isVisible())
        emscripten_sleep(PollMs);
    return dialog.result();
}

void useDialogsOfThePage(std::function<void()> onFirstPass) {
    Dialogs::hooks().message = messageInThePage;
    Dialogs::hooks().question = questionInThePage;
    QTimer::singleShot(0, [onFirstPass = std::move(onFirstPass)] {
        eventLoopRuns = true;
        onFirstPass();
    });
}
