#include "dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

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
    dialog.selectFile(presetFileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

Hooks realHooks() {
    return {realMessage,
            [](QWidget* parent, const QString& preset) {
                return realFileDialog(parent, preset, QFileDialog::AcceptOpen);
            },
            [](QWidget* parent, const QString& preset) {
                return realFileDialog(parent, preset, QFileDialog::AcceptSave);
            }};
}

} // namespace

Hooks& hooks() {
    static Hooks current = realHooks();
    return current;
}

void resetHooks() {
    hooks() = realHooks();
}

void showMessage(QWidget* parent, const QString& text) {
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

} // namespace Dialogs
