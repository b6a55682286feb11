#include "test_view.h"

#include "app_errors.h"
#include "form1.h"
#include "form2.h"
#include "monitor_window.h"
#include "port_selector.h"
#include "timeline_window.h"
#include "zoom.h"

#include "device/device_link.h"
#include "device/monitor_source.h"
#include "device/serial_link.h"
#include "program/breakpoints.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <emscripten.h>
#include <emscripten/em_js.h>
#include <emscripten/heap.h>

namespace {

TForm1* mainWindow = nullptr;
TForm2* simulatorWindow = nullptr;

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
        const TForm1::PlatformControls form1 = mainWindow->platformControls();
        view.insert(QStringLiteral("edit8"), form1.Edit8.text());
        view.insert(QStringLiteral("edit8Tip"), form1.Edit8.toolTip());
        view.insert(QStringLiteral("edit9"), form1.Edit9.text());
        view.insert(QStringLiteral("board"), form1.ComboBox1.currentText());
        view.insert(QStringLiteral("port"), form1.ComboBox2.currentText());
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
        view.insert(QStringLiteral("start"), simulatorWindow->startStopButton()->text());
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

// clang-format off
EM_JS(void, veltrix_offer_test_view, (), {
    globalThis.veltrixTestView = () => JSON.parse(UTF8ToString(_veltrix_test_view()));
    globalThis.veltrixTestSpeed = (ms) => _veltrix_test_speed(ms);
    globalThis.veltrixBenchTicks = (count) => _veltrix_bench_ticks(count);
});
// clang-format on

void offerTestView(TForm1& main, TForm2& simulator) {
    mainWindow = &main;
    simulatorWindow = &simulator;
    veltrix_offer_test_view();
}
