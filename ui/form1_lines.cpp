// Lines as units of editing: copy, cut, paste, delete and move the selected lines, and
// change an instruction's operand in place. The rules are the core's (program/line_edits.h);
// here they meet the clipboard, the status bar and the box that asks for the operand.
#include "form1.h"

#include "app_errors.h"
#include "dialogs.h"
#include "program/command_table.h"
#include "program/line_edits.h"
#include "ui_form1.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QStatusBar>
#include <algorithm>

void TForm1::setUpLineEditing() {
    // Shift+click and Shift+arrows select a range; the current line is the insertion point.
    ui->ListBox1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    connect(ui->ListBox1, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([&] { changeOperand(); }); });
}

void TForm1::copyLines() {
    guarded([&] {
        const std::string text = veltrix::selectedLinesText(listing());
        if (text.empty()) {
            showStatus(QStringLiteral("Nothing copied: no program line is selected."));
            return;
        }
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        const auto lines = std::count(text.begin(), text.end(), '\n');
        showStatus(lines == 1 ? QStringLiteral("1 line copied.")
                              : QStringLiteral("%1 lines copied.").arg(lines));
    });
}

void TForm1::cutLines() {
    guarded([&] {
        const std::string text = veltrix::selectedLinesText(listing());
        if (text.empty()) {
            showStatus(QStringLiteral("Nothing cut: no program line is selected."));
            return;
        }
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        recordStep([&] { veltrix::deleteSelectedLines(editor()); });
        const auto lines = std::count(text.begin(), text.end(), '\n');
        showStatus(lines == 1 ? QStringLiteral("1 line cut.")
                              : QStringLiteral("%1 lines cut.").arg(lines));
    });
}

void TForm1::pasteLines() {
    guarded([&] {
        // In the page the browser may refuse to give the clipboard's text: that is no text.
        const std::string text = QGuiApplication::clipboard()->text().toStdString();
        veltrix::PasteOutcome outcome;
        recordStep([&] { outcome = veltrix::pasteLines(editor(), operandFields(), text); });
        showStatus(QString::fromStdString(outcome.message()));
    });
}

void TForm1::deleteLines() {
    guarded([&] { recordStep([&] { veltrix::deleteSelectedLines(editor()); }); });
}

void TForm1::moveLinesUp() {
    guarded([&] { recordStep([&] { veltrix::moveSelectedLines(editor(), -1); }); });
}

void TForm1::moveLinesDown() {
    guarded([&] { recordStep([&] { veltrix::moveSelectedLines(editor(), 1); }); });
}

void TForm1::changeOperand() {
    guarded([&] {
        const int index = listing().selectedIndex();
        const std::optional<veltrix::LineOperand> operand = veltrix::lineOperand(listing(), index);
        if (!operand)
            return;
        // A running simulation would move the selection while the box is open.
        if (editor().closeSimulator)
            editor().closeSimulator();
        const std::string line = listing().line(index);
        const veltrix::CommandSpec& command = veltrix::CommandTable[operand->tag];
        const QString name = QString::fromUtf8(command.Mnemonic.data(),
                                               static_cast<qsizetype>(command.Mnemonic.size()))
                                 .trimmed();
        const QString label = command.jump ? QStringLiteral("Label number of \"%1\":").arg(name)
                                           : QStringLiteral("Operand of \"%1\":").arg(name);
        const std::optional<QString> typed =
            Dialogs::editText(this, label, QString::fromStdString(operand->text));
        if (!typed)
            return;
        // The box keeps the event loop running: whatever changed the line meanwhile wins.
        if (index >= listing().count() || listing().line(index) != line) {
            showStatus(QStringLiteral("The line changed while the box was open; its operand "
                                      "was not changed."));
            return;
        }
        recordStep([&] { veltrix::changeOperand(editor(), index, typed->toStdString()); });
    });
}

void TForm1::showStatus(const QString& message) {
    statusBar()->showMessage(message);
}
