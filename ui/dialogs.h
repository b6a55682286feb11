#pragma once
// Every modal dialog the program shows goes through here, so tests can observe and
// answer them instead of blocking on a real dialog; so does a file handed to another
// program of the system (the viewer that prints a handout).

#include <QByteArray>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QInputDialog;
class QUrl;
class QWidget;

namespace Dialogs {

struct Hooks {
    // A message box with the given text; returns when the user has closed it.
    std::function<void(QWidget* parent, const QString& text)> message;
    // File dialogs: return the chosen path, or an empty string when cancelled.
    std::function<QString(QWidget* parent, const QString& presetFileName)> openFile;
    std::function<QString(QWidget* parent, const QString& presetFileName)> saveFile;
    // A question box with these buttons; returns the button chosen. Escape and closing the
    // box answer Cancel, also where Cancel is not among the buttons: "not now".
    std::function<QMessageBox::StandardButton(QWidget* parent, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)>
        question;
    // A small box with one line of text to change; returns the text, or none when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& label,
                                         const QString& text)>
        editText;
    // A file the program made for the user (a handout), under the name proposed: the save
    // dialog, then the bytes written. False when the dialog was cancelled; a file that cannot
    // be written raises the file error. The page downloads it.
    std::function<bool(QWidget* parent, const QByteArray& bytes, const QString& presetFileName)>
        exportFile;
    // Opens a file in the system's program for it; false when there is none.
    std::function<bool(const QUrl& url)> openUrl;
};

// The hooks in force; tests replace members, and resetHooks() restores the real dialogs.
Hooks& hooks();
void resetHooks();

void showMessage(QWidget* parent, const QString& text);
QString getOpenFileName(QWidget* parent, const QString& presetFileName);
QString getSaveFileName(QWidget* parent, const QString& presetFileName);
QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton);
// The real question's box, not shown yet, and the answer that the box's result gives: for a
// platform whose dialogs are shown in another way than by exec().
std::unique_ptr<QMessageBox> questionBox(QWidget* parent, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton);
QMessageBox::StandardButton questionAnswer(QMessageBox::StandardButtons buttons, int result);

std::optional<QString> editText(QWidget* parent, const QString& label, const QString& text);
// The real box of editText, not shown yet; its textValue() is the answer when accepted.
std::unique_ptr<QInputDialog> textBox(QWidget* parent, const QString& label, const QString& text);
bool exportFile(QWidget* parent, const QByteArray& bytes, const QString& presetFileName);
bool openUrl(const QUrl& url);

// Save, Discard or Cancel, Save the default.
QMessageBox::StandardButton askToSave(QWidget* parent, const QString& text);

} // namespace Dialogs
