// New, Open and Save.
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "program/program_file.h"

#include <QTimer>

namespace {

const QString AnyProgram = QStringLiteral("*.vtrx");

} // namespace

void TForm1::Button59Click() {
    // Stopped before the dialog, even if it is cancelled: a simulation must not run on
    // while the listing is replaced under it.
    if (simulatorWindow_)
        simulatorWindow_->HideAndStop();
    const QString path = Dialogs::getOpenFileName(this, AnyProgram);
    if (path.isEmpty())
        return;
    CurrentFileName = path;
    veltrix::OpenProgram(editor(), path.toStdString());
}

void TForm1::Button60Click() {
    const QString path =
        Dialogs::getSaveFileName(this, CurrentFileName.isEmpty() ? AnyProgram : CurrentFileName);
    if (path.isEmpty())
        return;
    CurrentFileName = path;
    veltrix::SaveProgram(listing(), path.toStdString());
}

void TForm1::Button61Click() {
    veltrix::NewProgram(editor(), operandFields());
}
