// The browser as the program's platform, set up once both windows stand:
// - the font the Linux build shows, DejaVu Sans at 9 points (Qt's browser platform carries
//   the file), so that the captions fit their buttons as there; set before the windows;
// - Open takes a file from the user's disk; Save writes the file that the browser's save
//   dialog gives, or downloads it where there is none: the bytes pass through the page's
//   memory file system and the program's own reader and writer, so the file format is the
//   same to the byte;
// - the handout (Export PDF, Print) downloaded as a PDF;
// - the port selector's entry that opens the browser's chooser of serial ports;
// - the settings written to the page's storage whenever the page is hidden: a tab that
//   closes never closes the main window; the recovery files kept there too
//   (recovery_web.h), and a tab with a changed program asks before it closes;
// - the simulator window as a window of its own size over the main window, not over the
//   whole page;
// - the events that arrive while a serial operation waits for the browser are held back,
//   as a desktop program would only see them after the operation;
// - a read-only view of the windows for the browser tests (veltrixTestView() in the page),
//   and the simulator's tick for the benchmarks (veltrixBenchTicks(count)).

#include "platform.h"

#include "app_errors.h"
#include "application.h"
#include "dialogs.h"
#include "dialogs_web.h"
#include "form1.h"
#include "form2.h"
#include "input_method.h"
#include "monitor_window.h"
#include "page_scroll.h"
#include "port_selector.h"
#include "recovery_web.h"
#include "timeline_window.h"
#include "ui_form1.h"
#include "user_input.h"
#include "zoom.h"

#include "device/device_link.h"
#include "device/monitor_source.h"
#include "device/settings_file.h"
#include "platform/web/web_serial.h"
#include "program/breakpoints.h"
#include "program/errors.h"
#include "program/program_file.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtGui/private/qwasmlocalfileaccess_p.h>

#include <emscripten.h>
#include <emscripten/em_js.h>
#include <emscripten/heap.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <utility>

// clang-format off
// A JavaScript function that may suspend the program: its import name carries the prefix by
// which the linker instruments the functions that reach it (Asyncify).
#define VELTRIX_SUSPENDING_JS(ret, name, params, code) \
    _EM_JS(ret, name, __asyncjs__##name, params, code)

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
TForm2* simulatorWindow = nullptr;

// Holds back input and timer events while a serial operation waits for the browser.
class HoldWhileSerialWaits : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!SerialLink::WebSerialWaiting())
            return false;
        const QEvent::Type type = event->type();
        return type == QEvent::Timer || type == QEvent::Close || isUserInput(type);
    }
};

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

// A handout (Export PDF, Print): the browser downloads it under the name proposed, and its
// viewer prints it.
bool downloadFile(QWidget*, const QByteArray& bytes, const QString& presetFileName) {
    QFileDialog::saveFileContent(bytes, QFileInfo(presetFileName).fileName());
    return true;
}
bool downloadLocalFile(const QUrl& url) {
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QFileDialog::saveFileContent(file.readAll(), QFileInfo(file.fileName()).fileName());
    return true;
}

// The port selector's first entry opens the browser's chooser. It is taken before the
// selector takes it as its text, so no port is opened under the entry's words.
class PortChooser : public QObject {
public:
    explicit PortChooser(PortSelector* selector) : QObject(selector), selector_(selector) {
        const QSignalBlocker blocker(selector);
        const QString text = selector->currentText();
        selector->insertItem(0, QString::fromUtf8(SerialLink::ChooserEntry));
        selector->setEditText(text);
        selector->view()->installEventFilter(this);
        selector->view()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QAbstractItemView* view = selector_->view();
        bool chosen = false;
        if (watched == view->viewport() && event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            chosen = view->indexAt(at).row() == 0;
        } else if (watched == view && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            chosen =
                (key == Qt::Key_Return || key == Qt::Key_Enter) && view->currentIndex().row() == 0;
        }
        if (!chosen)
            return false;
        selector_->hidePopup();
        // The click that chose the entry is the user's gesture the chooser needs.
        const std::string port = SerialLink::RequestWebSerialPort();
        if (!port.empty()) {
            selector_->offerPresentPorts();
            selector_->setEditText(QString::fromStdString(port)); // opens it
        }
        return true;
    }

private:
    PortSelector* selector_;
};

QJsonArray rect(const QWidget* widget) {
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return {at.x(), at.y(), widget->width(), widget->height()};
}

// Whether a shown window is on the page, where it takes clicks: shown, it gets there a
// frame later.
bool onThePage(const QWidget* window) {
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// The shown controls of a window by their names, after `prefix`, with their places.
void addControls(QJsonObject& controls, const QWidget* window, const QString& prefix) {
    if (!window || !window->isVisible())
        return;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() && widget->isVisible())
            controls.insert(prefix + widget->objectName(), rect(widget));
    }
}

} // namespace

// The windows as a test sees them: the listing, Edit8, the selectors, the simulator's port,
// a modal dialog's text and buttons, an open list, the menus and an open menu, the zoom and
// the status bar, and the places of the shown controls (the simulator window's after "Form2.").
extern "C" EMSCRIPTEN_KEEPALIVE const char* veltrix_test_view() {
    static QByteArray json;
    QJsonObject view;
    if (mainWindow) {
        QJsonArray lines;
        veltrix::Listing& listing = mainWindow->listing();
        for (int i = 0; i < listing.count(); ++i)
            lines.append(QString::fromStdString(listing.line(i)));
        view.insert(QStringLiteral("listing"), lines);
        view.insert(QStringLiteral("selected"), listing.selectedIndex());
        view.insert(QStringLiteral("edit8"), mainWindow->ui->Edit8->text());
        view.insert(QStringLiteral("edit8Tip"), mainWindow->ui->Edit8->toolTip());
        view.insert(QStringLiteral("edit9"), mainWindow->ui->Edit9->text());
        view.insert(QStringLiteral("board"), mainWindow->ui->ComboBox1->currentText());
        view.insert(QStringLiteral("port"), mainWindow->ui->ComboBox2->currentText());
        // The received bytes that wait, in the port and to be shown, and the program's memory.
        view.insert(QStringLiteral("waitingToBeShown"),
                    static_cast<qint64>(mainWindow->device().BytesWaitingToBeShown() +
                                        mainWindow->port().BytesWaiting()));
        view.insert(QStringLiteral("heapBytes"), static_cast<qint64>(emscripten_get_heap_size()));
    }
    if (simulatorWindow) {
        const veltrix::Machine& machine = simulatorWindow->machine();
        view.insert(QStringLiteral("simulator"), onThePage(simulatorWindow));
        view.insert(QStringLiteral("pins"), machine.PortPins);
        view.insert(QStringLiteral("portOut"), machine.PortOut);
        view.insert(QStringLiteral("regA"), machine.RegA);
        if (const auto* start =
                simulatorWindow->findChild<QAbstractButton*>(QStringLiteral("Button9")))
            view.insert(QStringLiteral("start"), start->text());
        // The debugger: the tick's interval, a pause, the history's step, the timeline.
        view.insert(QStringLiteral("tickMs"), simulatorWindow->Timer1->interval());
        view.insert(QStringLiteral("paused"), simulatorWindow->paused());
        view.insert(QStringLiteral("step"), qint64(simulatorWindow->history().current()));
        view.insert(QStringLiteral("label1"),
                    simulatorWindow->findChild<QLabel*>(QStringLiteral("Label1"))->text());
        const auto* timeline = simulatorWindow->findChild<TimelineWindow*>();
        view.insert(QStringLiteral("timeline"), timeline && onThePage(timeline));
    }
    if (mainWindow) {
        QJsonArray marked;
        for (const int line : veltrix::breakpointLines(mainWindow->listing()))
            marked.append(line);
        view.insert(QStringLiteral("breakpoints"), marked);
        view.insert(QStringLiteral("status"), mainWindow->statusBar()->currentMessage());
    }
    if (mainWindow) {
        // The menu bar's menus and an open menu's entries, by their texts without the
        // mnemonic's "&", with their places; and the zoom.
        QJsonObject menus;
        const QMenuBar* bar = mainWindow->menuBar();
        for (QAction* menu : bar->actions()) {
            const QRect place = bar->actionGeometry(menu);
            const QPoint at = bar->mapToGlobal(place.topLeft());
            menus.insert(menu->text().remove(QLatin1Char('&')),
                         QJsonArray{at.x(), at.y(), place.width(), place.height()});
        }
        view.insert(QStringLiteral("menus"), menus);
        if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QJsonObject entries;
            for (QAction* action : open->actions()) {
                if (action->isSeparator())
                    continue;
                const QRect place = open->actionGeometry(action);
                const QPoint at = open->mapToGlobal(place.topLeft());
                entries.insert(
                    action->text().remove(QLatin1Char('&')),
                    QJsonArray{at.x(), at.y(), place.width(), place.height(), action->isEnabled()});
            }
            view.insert(QStringLiteral("menu"), entries);
        }
        view.insert(QStringLiteral("zoom"), Zoom::percent());
        view.insert(QStringLiteral("status"), mainWindow->statusBar()->currentMessage());
    }
    QJsonObject controls;
    addControls(controls, mainWindow, QString());
    addControls(controls, simulatorWindow, QStringLiteral("Form2."));
    // The monitor once opened: its controls after "Monitor.", the newest lines of its source.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* monitor = qobject_cast<MonitorWindow*>(top); monitor && monitor->isVisible()) {
            addControls(controls, monitor, QStringLiteral("Monitor."));
            const veltrix::Conversation& lines = monitor->source().conversation;
            QJsonArray newest;
            for (std::size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
                newest.append(QString::fromStdString(lines.shown(i)));
            view.insert(QStringLiteral("monitor"), newest);
            view.insert(QStringLiteral("monitorLines"), static_cast<qint64>(lines.size()));
            view.insert(QStringLiteral("monitorPoints"),
                        static_cast<qint64>(monitor->source().series.pointCount()));
        }
    }
    // A dialog once the user can answer it: on the page, and active, so that it takes keys.
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && onThePage(modal) && modal->isActiveWindow()) {
        QJsonObject dialog;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            dialog.insert(QStringLiteral("text"), box->text());
        if (auto* input = qobject_cast<QInputDialog*>(modal))
            dialog.insert(QStringLiteral("text"), input->labelText());
        QJsonObject buttons;
        for (const QAbstractButton* button : modal->findChildren<QAbstractButton*>())
            if (button->isVisible())
                buttons.insert(button->text().remove(QLatin1Char('&')), rect(button));
        dialog.insert(QStringLiteral("buttons"), buttons);
        view.insert(QStringLiteral("modal"), dialog);
    }
    view.insert(QStringLiteral("controls"), controls);
    // The window that is active, by its name ("Form1", "Form2"), and the control that the
    // keys go to: the page hands them to the window that had the focus last, which a list
    // that has just closed can still be.
    if (const QWidget* active = QApplication::activeWindow())
        view.insert(QStringLiteral("active"), active->objectName());
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window()->windowHandle() == QGuiApplication::focusWindow())
        view.insert(QStringLiteral("keysTo"), focus->objectName());
    // An open list of a selector: its entries with their places, and the widths they need to
    // be shown whole.
    if (auto* list = qobject_cast<QAbstractItemView*>(
            QApplication::activePopupWidget()
                ? QApplication::activePopupWidget()->findChild<QAbstractItemView*>()
                : nullptr)) {
        QJsonArray entries;
        QJsonArray needs;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QRect place = list->visualRect(index);
            const QPoint at = list->viewport()->mapToGlobal(place.topLeft());
            entries.append(
                QJsonArray{index.data().toString(), at.x(), at.y(), place.width(), place.height()});
            needs.append(list->sizeHintForIndex(index).width());
        }
        view.insert(QStringLiteral("popup"), entries);
        view.insert(QStringLiteral("popupNeeds"), needs);
    }
    json = QJsonDocument(view).toJson(QJsonDocument::Compact);
    return json.constData();
}

// The Speed menu's entry of `ms` (0: as the board), for the tests: it has no key.
extern "C" EMSCRIPTEN_KEEPALIVE void veltrix_test_speed(int ms) {
    if (mainWindow)
        if (auto* action = mainWindow->findChild<QAction*>(QStringLiteral("speed%1").arg(ms)))
            action->trigger();
}

// For the benchmarks: the mean time in milliseconds of `count` simulator ticks.
extern "C" EMSCRIPTEN_KEEPALIVE double veltrix_bench_ticks(int count) {
    if (!simulatorWindow || count <= 0)
        return 0;
    const double start = emscripten_get_now();
    for (int i = 0; i < count; ++i)
        guarded([] { simulatorWindow->Timer1Timer(); });
    return (emscripten_get_now() - start) / count;
}

// The page is hidden or closed: the settings as FormClose would write them, and the
// recovery files.
extern "C" EMSCRIPTEN_KEEPALIVE void veltrix_page_hidden() {
    if (!mainWindow)
        return;
    keepRecoveryFolder();
    try {
        veltrix::WriteSettingsFile(mainWindow->device().settingsFile,
                                   {mainWindow->ui->ComboBox2->currentText().toStdString(),
                                    mainWindow->ui->ComboBox1->currentText().toStdString()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "veltrix: %s\n", e.what()); // no dialog while the page goes
    }
}

// A changed program: the browser asks whether to leave the page (in words of its own).
extern "C" EMSCRIPTEN_KEEPALIVE int veltrix_program_changed() {
    return mainWindow && mainWindow->isProgramChanged() ? 1 : 0;
}

// clang-format off
EM_JS(void, veltrix_watch_page, (), {
    addEventListener("pagehide", () => _veltrix_page_hidden());
    document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "hidden")
            _veltrix_page_hidden();
    });
    addEventListener("beforeunload", (event) => {
        if (_veltrix_program_changed()) {
            event.preventDefault();
            event.returnValue = "";
        }
    });
    // The debugger's keys are the page's, not the browser's (reload, caret browsing, the
    // address bar): the page's handler still gets them.
    addEventListener("keydown", (event) => {
        if (["F5", "F7", "F9"].includes(event.key) ||
            (event.ctrlKey && (event.key === "l" || event.key === "L")))
            event.preventDefault();
    }, true);
    globalThis.veltrixTestView = () => JSON.parse(UTF8ToString(_veltrix_test_view()));
    globalThis.veltrixTestSpeed = (ms) => _veltrix_test_speed(ms);
    globalThis.veltrixBenchTicks = (count) => _veltrix_bench_ticks(count);
});
// clang-format on

const bool PaintsDuringWaits = true;
const bool OwnWindowsAsDialogs = true;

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

// Set before the windows are made: set later, each window would lay out its texts again,
// and repaint once shown.
void setUpPlatformBeforeWindows() {
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

void setUpPlatform(TForm1& form1, TForm2& form2) {
    mainWindow = &form1;
    simulatorWindow = &form2;
    // The page's C library starts with a mask that takes every permission from a new file:
    // the file of a first Save would be read-only to the next Save of that name.
    ::umask(022);
    qApp->installEventFilter(new HoldWhileSerialWaits(qApp));
    Dialogs::hooks().openFile = openThroughBrowser;
    Dialogs::hooks().saveFile = saveThroughBrowser;
    veltrix_save_set_up();
    Dialogs::hooks().exportFile = downloadFile;
    Dialogs::hooks().openUrl = downloadLocalFile;
    // The start-up's offer of an unsaved program cannot wait for its answer before the
    // event loop runs: it comes again once it does, and once the files of tabs that are
    // gone have come from the browser's storage, whichever is later.
    const auto offer = [&form1, waitingFor = std::make_shared<int>(2)] {
        if (--*waitingFor == 0)
            form1.startRecovery();
    };
    useDialogsOfThePage(offer);
    mirrorRecoveryFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), offer);
    if (SerialLink::WebSerialAvailable())
        new PortChooser(form1.ui->ComboBox2);
    // The main window fills the page from its top left corner. The page shows every other
    // window full-page too, and the simulator would hide the listing and Edit8 that it
    // writes: as a dialog it is a window of its own size, over the main window, as on the
    // desktop.
    form1.move(0, 0);
    keepReachableByScrolling(form1);
    takeInputMethodText();
    form2.setWindowFlag(Qt::Dialog);
    veltrix_watch_page();
}
