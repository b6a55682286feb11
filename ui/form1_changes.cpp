// Changes of the program: each edit as a step of the undo history, the question before a
// changed program is thrown away, the modified mark in the caption, and the recovery file
// that a crash leaves behind.
#include "form1.h"

#include "app_errors.h"
#include "dialogs.h"
#include "form2.h"
#include "program/breakpoints.h"
#include "program/program_file.h"
#include "recovery.h"
#include "ui_form1.h"

#include <QDateTime>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>

void TForm1::setUpShortcuts() {
    // The keys are the main menu's (form1_menu.cpp).
    setUpMenu();

    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(RecoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, [this] { guarded([&] { writeRecovery(); }); });
}

veltrix::EditorState TForm1::editorState() {
    return veltrix::editorState(editor(), operandFields(), CurrentFileName.toStdString());
}

void TForm1::recordStep(const std::function<void()>& edit) {
    history_->begin(editorState());
    try {
        edit();
    } catch (...) {
        // What the edit did before it failed is a step too: it can be undone.
        programChanged(history_->end(editorState()));
        throw;
    }
    programChanged(history_->end(editorState()));
}

void TForm1::undo() {
    if (history_->canUndo())
        restoreStep(*history_->undo());
}

void TForm1::redo() {
    if (history_->canRedo())
        restoreStep(*history_->redo());
}

void TForm1::restoreStep(const veltrix::EditHistory::Restored& restored) {
    // Undo and Redo are edits of the listing like any other.
    if (editor().closeSimulator)
        editor().closeSimulator();
    veltrix::restoreEditorState(editor(), operandFields(), restored);
    CurrentFileName = QString::fromStdString(restored.state.fileName);
    programChanged(true);
}

bool TForm1::isProgramChanged() const {
    return history_->changed();
}

bool TForm1::confirmDiscard() {
    if (!isProgramChanged())
        return true;
    switch (Dialogs::askToSave(
        this, QStringLiteral("The program has been changed.\nDo you want to save it?"))) {
    case QMessageBox::Save:
        return saveProgram();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void TForm1::programChanged(bool listingChanged) {
    updateMenuStates();
    const bool changed = isProgramChanged();
    setWindowModified(changed);
    if (listingChanged)
        lastChangeAt_ = QDateTime::currentSecsSinceEpoch();
    if (!recovery_)
        return;
    if (!changed) {
        recoveryTimer_->stop();
        recovery_->remove();
    } else if (!recoveryTimer_->isActive()) {
        // Not restarted by each change: a pupil who keeps clicking is still covered.
        recoveryTimer_->start();
    }
}

void TForm1::writeRecovery() {
    if (!recovery_)
        return;
    if (!isProgramChanged()) {
        recovery_->remove();
        return;
    }
    veltrix::RecoveryState state;
    const veltrix::Listing& lines = listing();
    state.lines.reserve(static_cast<std::size_t>(lines.count()));
    for (int i = 0; i < lines.count(); ++i)
        state.lines.push_back(lines.line(i));
    state.selected = lines.selectedIndex();
    state.fileName = CurrentFileName.toStdString();
    state.changedAt = lastChangeAt_;
    state.NextAddress = editor().NextAddress;
    state.LabelCounter = editor().LabelCounter;
    state.breakpoints = veltrix::breakpointLines(lines);
    // In the status line, not a box: the pupil's keys stay where they were.
    if (const QString notice = recovery_->write(state); !notice.isEmpty())
        showStatus(notice);
}

void TForm1::startRecovery(const QString& folder) {
    recovery_ = std::make_unique<RecoveryFiles>(
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         : folder);
    // Offered one after another, newest first, until one is restored or the question is
    // closed without an answer; the others stay for the next start. Only No forgets one.
    std::vector<RecoveryFiles::Orphan> orphans = recovery_->orphans();
    for (RecoveryFiles::Orphan& orphan : orphans) {
        const QMessageBox::StandardButton answer = offerRecovery(orphan.state);
        if (answer == QMessageBox::Yes)
            recovery_->adopt(std::move(orphan));
        else if (answer == QMessageBox::No)
            RecoveryFiles::discard(std::move(orphan));
        if (answer != QMessageBox::No)
            break;
    }
    programChanged(false);
}

QMessageBox::StandardButton TForm1::offerRecovery(veltrix::RecoveryState state) {
    const veltrix::VectorListing shown(state.lines, state.selected);
    const auto programLines = veltrix::programLinesToSave(shown).size();
    const QString when =
        QLocale().toString(QDateTime::fromSecsSinceEpoch(state.changedAt), QLocale::ShortFormat);
    const QString name = state.fileName.empty()
                             ? QString()
                             : QStringLiteral(" (%1)").arg(QString::fromStdString(state.fileName));
    const QString text =
        QStringLiteral("Veltrix was not closed properly, and a program had not been saved%1:\n"
                       "%2 lines, last changed %3.\n\nDo you want to restore it?")
            .arg(name, QString::number(programLines), when); // one pass: a name may hold "%2"
    const QMessageBox::StandardButton answer =
        Dialogs::question(this, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return answer;
    guarded([&] {
        recordStep([&] {
            // Restored, it has never been saved: it stays changed until it is.
            history_->markUnsaved();
            listing().assign(std::move(state.lines), state.selected);
            veltrix::setBreakpointLines(listing(), state.breakpoints);
            editor().NextAddress = state.NextAddress;
            editor().LabelCounter = state.LabelCounter;
            CurrentFileName = QString::fromStdString(state.fileName);
            editor().LabelKorrektur();
        });
    });
    // Restoring is not a change of the user's: a second crash offers the same time.
    lastChangeAt_ = state.changedAt;
    return answer;
}
