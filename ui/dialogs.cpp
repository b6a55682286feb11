/*
 * Each dialog request goes through a table of replaceable functions, and an entry left empty falls
 * back to the real dialog. The real question and text dialogs run boxes built by questionBox() and
 * textBox(), which callers can also show in their own way. A cancelled dialog comes back as an
 * empty path, no text, false or the Cancel button, depending on its kind. The export combines the
 * save dialog with the writing, and reports a failed write by an exception instead of false.
 */
#include "dialogs.h"

#include "program/errors.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>

namespace Dialogs {
namespace {

void realMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Veltrix"), text, QMessageBox::Ok, parent);
    box.exec();
}

QString realFileDialog(QWidget* parent, const QString& presetFileName,
                       QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Save replaces the file it proposes without a question; realSaveDialog asks for others.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(presetFileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, which callers read as cancelled.
    return dialog.selectedFiles().value(0);
}

// Re-saving the current file asks nothing. Choosing another file that exists is asked
// about, so a slip in the dialog cannot replace it; "No" shows the dialog again.
QString realSaveDialog(QWidget* parent, const QString& presetFileName) {
    const QFileInfo proposed(presetFileName);
    // Only `shown` follows the user's choice; `proposed` stays the first preset. After "No" to
    // b.txt the dialog offers b.txt, yet accepting it asks again.
    QString shown = presetFileName;
    for (;;) {
        const QString chosen = realFileDialog(parent, shown, QFileDialog::AcceptSave);
        const QFileInfo file(chosen);
        // An empty path is a cancel and ends the loop. Absolute paths are compared, so a relative
        // preset still matches the full path that the dialog returns for the same file.
        if (chosen.isEmpty() || !file.exists() || file.isDir() ||
            file.absoluteFilePath() == proposed.absoluteFilePath())
            return chosen;
        const auto answer = QMessageBox::question(
            parent, QStringLiteral("Veltrix"),
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // Escape counts as No here, as No is the box's only rejecting button, and so leads back to
        // the file dialog.
        if (answer == QMessageBox::Yes)
            return chosen;
        shown = chosen;
    }
}

QMessageBox::StandardButton realQuestion(QWidget* parent, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) {
    // Both calls need the same `buttons`: the first decides whether a hidden Cancel is added, the
    // second which results count as answers.
    const std::unique_ptr<QMessageBox> box = questionBox(parent, text, buttons, defaultButton);
    return questionAnswer(buttons, box->exec());
}

std::optional<QString> realEditText(QWidget* parent, const QString& label, const QString& text) {
    const std::unique_ptr<QInputDialog> box = textBox(parent, label, text);
    if (box->exec() != QDialog::Accepted)
        return std::nullopt;
    return box->textValue();
}

bool realExportFile(QWidget* parent, const QByteArray& bytes, const QString& presetFileName) {
    // Asked through the hook, so a replaced saveFile also chooses the path for a real export.
    const QString path = getSaveFileName(parent, presetFileName);
    if (path.isEmpty())
        return false;
    // The bytes go to a temporary file that takes the place of `path` only at commit(). When a
    // step fails, a file already there keeps its old content.
    QSaveFile file(path);
    // The order matters: commit() is reached only after all bytes were accepted, so a short write
    // is never put in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw veltrix::FileError(
            QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()).toStdString());
    return true;
}

Hooks realHooks() {
    // The values are matched to the members of Hooks by position, so their order must follow the
    // struct's.
    return {realMessage,
            [](QWidget* parent, const QString& preset) {
                return realFileDialog(parent, preset, QFileDialog::AcceptOpen);
            },
            realSaveDialog,
            realQuestion,
            realEditText,
            realExportFile,
            [](const QUrl& url) { return QDesktopServices::openUrl(url); }};
}

} // namespace

// The caller owns the box although it has a parent: it must be released before `parent` is
// destroyed, which would delete it too.
std::unique_ptr<QMessageBox> questionBox(QWidget* parent, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Veltrix"), text,
                                             buttons, parent);
    box->setDefaultButton(defaultButton);
    // Escape and closing the box are no answer: without a Cancel of its own the box gets a
    // hidden one, or Qt would take them for No.
    if (!buttons.testFlag(QMessageBox::Cancel))
        box->addButton(QMessageBox::Cancel)->hide();
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

// With Yes and No as buttons, a result of No is returned as it is; the hidden Cancel, or a result
// of 0 that names no button, gives Cancel.
QMessageBox::StandardButton questionAnswer(QMessageBox::StandardButtons buttons, int result) {
    const auto chosen = QMessageBox::StandardButton(result);
    return (buttons | QMessageBox::Cancel).testFlag(chosen) ? chosen : QMessageBox::Cancel;
}

Hooks& hooks() {
    // Made at the first call and shared by the whole program; the reference lets a caller replace
    // single members in place.
    static Hooks current = realHooks();
    return current;
}

void resetHooks() {
    hooks() = realHooks();
}

void showMessage(QWidget* parent, const QString& text) {
    // Calling an empty std::function would throw, so a hook that was cleared gets the real dialog.
    if (hooks().message)
        hooks().message(parent, text);
    else
        realMessage(parent, text);
}

QString getOpenFileName(QWidget* parent, const QString& presetFileName) {
    return hooks().openFile ? hooks().openFile(parent, presetFileName)
                            : realHooks().openFile(parent, presetFileName);
}

QString getSaveFileName(QWidget* parent, const QString& presetFileName) {
    return hooks().saveFile ? hooks().saveFile(parent, presetFileName)
                            : realHooks().saveFile(parent, presetFileName);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) {
    return hooks().question ? hooks().question(parent, text, buttons, defaultButton)
                            : realQuestion(parent, text, buttons, defaultButton);
}

std::unique_ptr<QInputDialog> textBox(QWidget* parent, const QString& label, const QString& text) {
    auto box = std::make_unique<QInputDialog>(parent);
    box->setWindowTitle(QStringLiteral("Veltrix"));
    box->setInputMode(QInputDialog::TextInput);
    box->setLabelText(label);
    box->setTextValue(text);
    return box;
}

// An accepted empty line is a value of its own; only a cancel gives no value.
std::optional<QString> editText(QWidget* parent, const QString& label, const QString& text) {
    return hooks().editText ? hooks().editText(parent, label, text)
                            : realEditText(parent, label, text);
}

bool exportFile(QWidget* parent, const QByteArray& bytes, const QString& presetFileName) {
    return hooks().exportFile ? hooks().exportFile(parent, bytes, presetFileName)
                              : realExportFile(parent, bytes, presetFileName);
}

bool openUrl(const QUrl& url) {
    return hooks().openUrl ? hooks().openUrl(url) : QDesktopServices::openUrl(url);
}

QMessageBox::StandardButton askToSave(QWidget* parent, const QString& text) {
    // Cancel is among the buttons here, so questionBox() adds no hidden one, and Escape gives the
    // same answer as the visible button.
    return question(parent, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QMessageBox::Save);
}

} // namespace Dialogs
