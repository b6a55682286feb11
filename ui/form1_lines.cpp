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
#include <QThread>

#include <algorithm>

namespace {

// Windows lets one program at a time at its clipboard, and another one (a clipboard viewer, a
// remote desktop's copy of it) may hold it for a moment: a write that did not take is tried
// again. False when it never took.
bool putOnClipboard(const std::string& lines) {
    const QString text = QString::fromStdString(lines);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return true;
    // Read back from another program's copy, the line ends may be its own.
    const auto took = [&] {
        return clipboard->text().replace(QLatin1String("\r\n"), QLatin1String("\n")) ==
               QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    };
    for (int attempt = 0; attempt < 20 && !took(); ++attempt) {
        QThread::msleep(25);
        clipboard->setText(text);
    }
    return took();
}

// The clipboard's text; on Windows an empty one is asked again, as another program may have
// held it at the first try.
QString clipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    QString text = clipboard->text();
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return text;
    for (int attempt = 0; attempt < 20 && text.isEmpty(); ++attempt) {
        QThread::msleep(25);
        text = clipboard->text();
    }
    return text;
}

const QString ClipboardHeld =
    QStringLiteral("Nothing %1: another program holds the clipboard; try again.");

} // namespace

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
        if (!putOnClipboard(text)) {
            showStatus(ClipboardHeld.arg(QStringLiteral("copied")));
            return;
        }
        actions_.paste->setEnabled(true); // Windows tells of the change only later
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
        // The lines go only once they are on the clipboard.
        if (!putOnClipboard(text)) {
            showStatus(ClipboardHeld.arg(QStringLiteral("cut")));
            return;
        }
        actions_.paste->setEnabled(true);
        recordStep([&] { veltrix::deleteSelectedLines(editor()); });
        const auto lines = std::count(text.begin(), text.end(), '\n');
        showStatus(lines == 1 ? QStringLiteral("1 line cut.")
                              : QStringLiteral("%1 lines cut.").arg(lines));
    });
}

void TForm1::pasteLines() {
    guarded([&] {
        // In the page the browser may refuse to give the clipboard's text: that is no text.
        const std::string text = clipboardText().toStdString();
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
