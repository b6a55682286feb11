// New, Open and Save.
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "platform/ui/platform.h"
#include "program/errors.h"
#include "program/program_file.h"

#include <QTimer>

#include <cstdio>

namespace {

const QString AnyProgram = QStringLiteral("*.vtrx");

} // namespace

void TForm1::Button59Click() {
    // Asked first: a cancelled question leaves the simulation running as it was.
    if (!confirmDiscard())
        return;
    // Stopped before the dialog, even if it is cancelled: a simulation must not run on
    // while the listing is replaced under it.
    if (simulatorWindow_)
        simulatorWindow_->HideAndStop();
    const QString path = Dialogs::getOpenFileName(this, AnyProgram);
    if (path.isEmpty())
        return;
    openProgramPath(path);
}

void TForm1::openProgramPath(const QString& path, const QString& saveAs) {
    if (simulatorWindow_)
        simulatorWindow_->HideAndStop();
    // The name is part of the step: undoing the Open gives back the name of the program
    // it brings back, so that Save cannot write that program over the file opened.
    recordStep([&] {
        CurrentFileName = path;
        try {
            veltrix::OpenProgram(editor(), path.toStdString());
        } catch (const veltrix::FileError& e) {
            // Also on standard error: a file given from outside (a terminal, the file
            // manager) may be opened with no one at the window.
            std::fprintf(stderr, "veltrix: %s\n", e.what());
            throw;
        }
        if (!saveAs.isEmpty())
            CurrentFileName = saveAs;
        history_->markSaved();
    });
    if (saveAs.isEmpty())
        rememberRecent(path);
}

void TForm1::Button60Click() {
    saveProgram();
}

bool TForm1::saveProgram() {
    const QString path =
        Dialogs::getSaveFileName(this, CurrentFileName.isEmpty() ? AnyProgram : CurrentFileName);
    if (path.isEmpty())
        return false;
    CurrentFileName = path;
    veltrix::SaveProgram(listing(), path.toStdString());
    // Only a file known to be written makes the program saved: a download may never
    // arrive, so the program stays changed and keeps its recovery file.
    if (!deliverSavedFile(path))
        return false;
    rememberRecent(path);
    history_->markSaved();
    programChanged(false);
    return true;
}

void TForm1::Button61Click() {
    if (!confirmDiscard())
        return;
    recordStep([&] {
        veltrix::NewProgram(editor(), operandFields());
        // The empty program is what there is to lose now.
        history_->markSaved();
    });
}
