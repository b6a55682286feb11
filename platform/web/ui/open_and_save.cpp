#include "open_and_save.h"

#include "app_errors.h"
#include "dialogs.h"
#include "dialogs_web.h"
#include "form1.h"
#include "platform/ui/platform.h"

#include "platform/web/suspending_js.h"
#include "program/errors.h"
#include "program/program_file.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QTimer>
#include <QtGui/private/qwasmlocalfileaccess_p.h>

#include <emscripten.h>
#include <emscripten/em_js.h>

#include <memory>
#include <utility>

// clang-format off
// The file that the browser's save dialog gave, until Save writes into it.
EM_JS(void, veltrix_save_set_up, (), {
    Module.veltrixSave = { handle: null, name: "", reason: "" };
});
EM_JS(void, veltrix_save_forget, (), { Module.veltrixSave.handle = null; });
// The browser's save dialog: 1 with the file's name in `name`, 0 when cancelled, -1 when
// there is none or it failed (the page then asks for the name and downloads).
VELTRIX_SUSPENDING_JS(int, veltrix_save_pick, (const char* proposed, char* name, int size),
    "{ const S = Module.veltrixSave;"
    "  if (typeof showSaveFilePicker !== 'function') return -1;"
    "  const suggestedName = UTF8ToString(proposed);"
    "  const found = Module.veltrixSuspend(async () => {"
    "      try {"
    "          S.handle = await showSaveFilePicker({ suggestedName });"
    "      } catch (e) {"
    "          return e && e.name === 'AbortError' ? 0 : -1;"
    "      }"
    "      S.name = S.handle.name;"
    "      return 1;"
    "  }, -1);"
    "  if (found === 1) stringToUTF8(S.name, name, size);"
    "  return found; }");
EM_JS(int, veltrix_save_has_file, (), { return Module.veltrixSave.handle ? 1 : 0; });
// Writes the bytes into the file the dialog gave: 1 once the browser has written it, else 0
// with its reason in `reason`.
VELTRIX_SUSPENDING_JS(int, veltrix_save_write, (const char* bytes, int length, char* reason, int size),
    "{ const S = Module.veltrixSave;"
    "  const handle = S.handle;"
    "  const data = HEAPU8.slice(bytes, bytes + length);"
    "  const done = Module.veltrixSuspend(async () => {"
    "      try {"
    "          const stream = await handle.createWritable();"
    "          try {"
    "              await stream.write(data);"
    "              await stream.close();"
    "          } catch (e) {"
    "              await stream.abort().catch(() => {});"
    "              throw e;"
    "          }"
    "          return 1;"
    "      } catch (e) {"
    "          S.reason = String((e && e.message) || e).replace(/[.]$/, '');"
    "          return 0;"
    "      }"
    "  }, -1);"
    "  if (done === -1) S.reason = 'the page was waiting for a dialog; save again';"
    "  if (done !== undefined) S.handle = null;"
    "  if (done === 0 || done === -1) stringToUTF8(S.reason, reason, size);"
    "  return done === 1 ? 1 : 0; }");
// clang-format on

namespace {

TForm1* mainWindow = nullptr;

// Open: the browser's file picker answers later, so Open itself gets "cancelled" and the
// file, once read, opens as a file given from outside does: written to the page's memory and
// read by the program's own reader, so that a file that is no program is refused as on the
// desktop. A file too large for a program is refused before the browser reads it. Both
// go through the event loop: a message box cannot wait inside the browser's callback.
QString openThroughBrowser(QWidget*, const QString&) {
    auto bytes = std::make_shared<QByteArray>();
    auto name = std::make_shared<QString>();
    QWasmLocalFileAccess::openFile(
        ".vtrx", [](bool) {},
        [bytes, name](uint64_t size, const std::string& fileName) -> char* {
            *name = QFileInfo(QString::fromStdString(fileName)).fileName();
            if (size > veltrix::MaxProgramFileBytes) {
                QTimer::singleShot(0, [fileName] {
                    guarded([&] {
                        throw veltrix::FileError(
                            veltrix::tooLargeMessage("The file \"" + fileName + "\""));
                    });
                });
                return nullptr;
            }
            bytes->resize(static_cast<qsizetype>(size));
            return bytes->data();
        },
        [bytes, name] {
            if (!mainWindow)
                return;
            QDir().mkpath(QStringLiteral("/uploads"));
            const QString path = QStringLiteral("/uploads/") + *name;
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
                return;
            file.close();
            QTimer::singleShot(0, [path] { guarded([&] { mainWindow->openProgramPath(path); }); });
        });
    return {};
}

// Save: where the browser has a save dialog of its own (showSaveFilePicker), it asks for the
// file, with the current name proposed, and the program's file is written into the file it
// gives. Elsewhere the page asks for the name and the browser downloads the file.
QString saveThroughBrowser(QWidget* parent, const QString& presetFileName) {
    const QString proposed = presetFileName.startsWith(QLatin1Char('*'))
                                 ? QStringLiteral("program.vtrx")
                                 : QFileInfo(presetFileName).fileName();
    veltrix_save_forget();
    QDir().mkpath(QStringLiteral("/downloads"));
    char chosen[1024] = {};
    switch (veltrix_save_pick(proposed.toUtf8().constData(), chosen, sizeof chosen)) {
    case 1:
        return QStringLiteral("/downloads/") + QString::fromUtf8(chosen);
    case 0:
        return {}; // cancelled
    default:
        break; // no save dialog, or the browser refused it: the download
    }
    QInputDialog ask(parent);
    ask.setWindowTitle(QStringLiteral("Veltrix"));
    ask.setLabelText(QStringLiteral("Save as (the browser downloads the file under this name):"));
    ask.setTextValue(proposed);
    const bool ok = waitForDialog(ask) == QDialog::Accepted;
    const QString name = QFileInfo(ask.textValue().trimmed()).fileName();
    if (!ok || name.isEmpty())
        return {};
    return QStringLiteral("/downloads/") + name;
}

} // namespace

// After Save has written the file to the page's memory: its bytes go into the file of the
// browser's save dialog, or to the browser as a download, which the page cannot follow.
bool deliverSavedFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw veltrix::FileError("The file \"" + name.toStdString() +
                                 "\" could not be read back: " + file.errorString().toStdString() +
                                 ".");
    const QByteArray bytes = file.readAll();
    if (veltrix_save_has_file()) {
        char reason[512] = {};
        if (!veltrix_save_write(bytes.constData(), static_cast<int>(bytes.size()), reason,
                                sizeof reason))
            throw veltrix::FileError("The file \"" + name.toStdString() +
                                     "\" could not be written: " + reason + ".");
        return true;
    }
    QFileDialog::saveFileContent(bytes, name);
    const QString unknown =
        QStringLiteral("The browser downloads \"%1\". Whether it arrives on the disk only the "
                       "browser knows (downloads may be refused or cancelled there), so the "
                       "program still counts as changed, and the page keeps its copy.")
            .arg(name);
    mainWindow->showStatus(unknown);
    // Said in a box once, so that the question before the tab closes is no surprise.
    static bool told = false;
    if (!std::exchange(told, true))
        Dialogs::showMessage(mainWindow, unknown);
    return false;
}

void openAndSaveThroughTheBrowser(TForm1& window) {
    mainWindow = &window;
    Dialogs::hooks().openFile = openThroughBrowser;
    Dialogs::hooks().saveFile = saveThroughBrowser;
    veltrix_save_set_up();
}
