/*
 * Shows the text and plot of one of two sources, the board's or the simulator's, in a window that
 * is built on first demand and then kept. A holder object parented to the main window owns the
 * simulator's source and the window, and feeds that source from the simulator's print callback.
 * The window only reads from its sources, apart from clearing them: a timer that runs while it is
 * visible makes both views take in what is new. Commands go the other way, through callbacks into
 * the main window. setUpMonitor has to run before showMonitor, which relies on the holder being
 * there.
 */
#include "monitor_window.h"

#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "platform/ui/platform.h"
#include "ui_monitor_window.h"

#include "device/device_link.h"
#include "device/monitor_source.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

#include <memory>
#include <sstream>

namespace {

// Owns the simulator's source and the monitor window, which is made at its first use.
class MonitorHolder : public QObject {
public:
    // Making `main` the parent ties the holder's life to the main window, and the object name is
    // what holderOf later searches for. Each printed value becomes one line of text ended by a
    // carriage return, so 200 arrives as "200\r". The callback captures `this` and writes to the
    // source directly, so values are gathered even before the window exists.
    MonitorHolder(TForm1& main, TForm2& simulator) : QObject(&main), main_(main) {
        setObjectName("MonitorHolder");
        simulator.onPrinted = [this](std::uint8_t value, double seconds) {
            simulatorSource.conversation.received(std::to_string(value) + "\r", seconds);
        };
    }
    ~MonitorHolder() override = default;

    MonitorWindow& window() {
        if (!window_) {
            MonitorWindow::Actions actions{
                [this](const QString& text) { main_.sendInputValue(text); },
                [this] { main_.Button64Click(); }, [this] { main_.Button65Click(); }};
            // No parent is passed, so the unique_ptr is the window's one owner. The window keeps
            // references to both sources, and its actions capture this holder.
            window_ = std::make_unique<MonitorWindow>(main_.device().monitor, simulatorSource,
                                                      std::move(actions));
            // Without this, a monitor left open would keep the application running after the main
            // window was closed.
            window_->setAttribute(Qt::WA_QuitOnClose, false);
        }
        return *window_;
    }

    // Declared before window_, so it is destroyed after the window that refers to it.
    veltrix::MonitorSource simulatorSource;

private:
    TForm1& main_;
    std::unique_ptr<MonitorWindow> window_;
};

// MonitorHolder has no Q_OBJECT of its own, so the search can only check for a QObject and the
// name singles out the right child. The result is null when setUpMonitor has not run for `main`.
MonitorHolder* holderOf(TForm1& main) {
    return main.findChild<MonitorHolder*>("MonitorHolder", Qt::FindDirectChildrenOnly);
}

// Writes the bytes unchanged, as the file is not opened in text mode. QFile buffers, so a full
// disk may show only at the flush; that is why the flush is checked along with the open and the
// byte count.
void writeFile(QWidget* parent, const QString& path, const std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.flush())
        Dialogs::showMessage(
            parent, QObject::tr("%1 could not be written: %2").arg(path, file.errorString()));
}

std::string csvOf(const veltrix::SeriesSet& series) {
    std::ostringstream out;
    series.writeCsv(out);
    return out.str();
}

} // namespace

MonitorWindow::MonitorWindow(veltrix::MonitorSource& board, veltrix::MonitorSource& simulator,
                             Actions actions, QWidget* parent)
    : QWidget(parent, OwnWindowsAsDialogs ? Qt::Dialog : Qt::Window), ui(new Ui::MonitorWindow),
      board_(board), simulator_(simulator), actions_(std::move(actions)),
      refreshTimer_(new QTimer(this)) {
    ui->setupUi(this);
    // Only the interval is set here; showEvent starts the timer and hideEvent stops it.
    refreshTimer_->setInterval(RefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, &MonitorWindow::refresh);

    connect(ui->SourceBox, &QComboBox::currentIndexChanged, this, [this] { chooseSource(); });
    connect(ui->TimeBox, &QCheckBox::toggled, ui->TextView, &MonitorTextView::setTimeShown);
    // Refreshes at once, so the views do not show the cleared lines until the next tick.
    connect(ui->ClearButton, &QPushButton::clicked, this, [this] {
        source().clear();
        refresh();
    });
    connect(ui->SaveButton, &QPushButton::clicked, this, &MonitorWindow::save);
    connect(ui->FindButton, &QPushButton::clicked, this, &MonitorWindow::find);
    connect(ui->FindEdit, &QLineEdit::returnPressed, this, &MonitorWindow::find);
    connect(ui->CopyButton, &QPushButton::clicked, ui->TextView, &MonitorTextView::copy);
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    // Limits the shortcut to when the focus is in this window or one of its children, so the main
    // window's keys are unaffected.
    findKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(findKey, &QShortcut::activated, this, [this] {
        ui->Tabs->setCurrentWidget(ui->TextTab);
        ui->FindEdit->setFocus();
        ui->FindEdit->selectAll();
    });

    connect(ui->SendEdit, &QLineEdit::returnPressed, this, &MonitorWindow::sendLine);
    connect(ui->SendButton, &QPushButton::clicked, this, &MonitorWindow::sendLine);
    connect(ui->StopButton, &QPushButton::clicked, this, [this] { actions_.stop(); });
    connect(ui->GoButton, &QPushButton::clicked, this, [this] { actions_.go(); });

    connect(ui->AutoscaleBox, &QCheckBox::toggled, this, &MonitorWindow::applyPlotSettings);
    connect(ui->MinimumBox, &QDoubleSpinBox::valueChanged, this, &MonitorWindow::applyPlotSettings);
    connect(ui->MaximumBox, &QDoubleSpinBox::valueChanged, this, &MonitorWindow::applyPlotSettings);
    connect(ui->LastBox, &QCheckBox::toggled, this, &MonitorWindow::applyPlotSettings);
    connect(ui->SecondsBox, &QSpinBox::valueChanged, this, &MonitorWindow::applyPlotSettings);
    connect(ui->ExportCsvButton, &QPushButton::clicked, this, &MonitorWindow::exportCsv);
    connect(ui->ExportPictureButton, &QPushButton::clicked, this, &MonitorWindow::exportPicture);

    // The signals above fire only on a change, so the state the controls start with has to be
    // applied by hand.
    chooseSource();
    applyPlotSettings();
}

// Frees only the struct of pointers; the widgets themselves are children of this window and go
// with it.
MonitorWindow::~MonitorWindow() {
    delete ui;
}

// Index 1 is the simulator; any other index, including the -1 of an empty selection, falls back to
// the board.
veltrix::MonitorSource& MonitorWindow::source() {
    return ui->SourceBox->currentIndex() == 1 ? simulator_ : board_;
}

// Hands both views pointers into the chosen source, so the text and the plot must be switched
// together to show the same data.
void MonitorWindow::chooseSource() {
    ui->TextView->setConversation(&source().conversation);
    ui->Plot->setSeries(&source().series);
    // The simulator takes no numbers from here: its input is the panel's.
    const bool board = &source() == &board_;
    for (QWidget* w : {static_cast<QWidget*>(ui->SendEdit), static_cast<QWidget*>(ui->SendButton),
                       static_cast<QWidget*>(ui->StopButton), static_cast<QWidget*>(ui->GoButton)})
        w->setEnabled(board);
}

void MonitorWindow::refresh() {
    ui->TextView->refresh();
    ui->Plot->refresh();
}

void MonitorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catches up on what came while the window was hidden, instead of waiting for the first tick.
    refresh();
    refreshTimer_->start();
}

void MonitorWindow::hideEvent(QHideEvent* event) {
    refreshTimer_->stop();
    QWidget::hideEvent(event);
}

void MonitorWindow::sendLine() {
    // Sent as Enter in the input field sends it; the input field keeps its own text.
    actions_.sendNumber(ui->SendEdit->text());
    // Shows what sending added without waiting for the timer.
    refresh();
}

void MonitorWindow::find() {
    const bool found = ui->TextView->findNext(ui->FindEdit->text());
    ui->FindLabel->setText(found ? tr("Find:") : tr("Not found:"));
}

void MonitorWindow::save() {
    // The bytes exactly as they came, or the numbers as CSV: the file's name chooses.
    const QString path = Dialogs::getSaveFileName(this, QStringLiteral("monitor.txt"));
    // An empty path means that no file was chosen, so nothing is written.
    if (path.isEmpty())
        return;
    writeFile(this, path,
              path.endsWith(".csv", Qt::CaseInsensitive) ? csvOf(source().series)
                                                         : source().conversation.receivedBytes());
}

void MonitorWindow::exportCsv() {
    const QString path = Dialogs::getSaveFileName(this, QStringLiteral("plot.csv"));
    if (!path.isEmpty())
        writeFile(this, path, csvOf(source().series));
}

// Saves the plot as it would be painted now, at its present size and with the present zoom. The
// format is PNG whatever ending the name has.
void MonitorWindow::exportPicture() {
    const QString path = Dialogs::getSaveFileName(this, QStringLiteral("plot.png"));
    if (path.isEmpty())
        return;
    if (!ui->Plot->grab().save(path, "PNG"))
        Dialogs::showMessage(this, tr("%1 could not be written").arg(path));
}

// Passes on both settings whichever control changed, and enables the number boxes only while their
// values count. setLastSeconds also takes the plot back to following the newest point.
void MonitorWindow::applyPlotSettings() {
    const bool fixed = !ui->AutoscaleBox->isChecked();
    ui->MinimumBox->setEnabled(fixed);
    ui->MaximumBox->setEnabled(fixed);
    ui->SecondsBox->setEnabled(ui->LastBox->isChecked());
    ui->Plot->setValueRange(fixed ? std::optional<std::pair<double, double>>(
                                        {ui->MinimumBox->value(), ui->MaximumBox->value()})
                                  : std::nullopt);
    ui->Plot->setLastSeconds(
        ui->LastBox->isChecked() ? std::optional<double>(ui->SecondsBox->value()) : std::nullopt);
}

void setUpMonitor(TForm1& main, TForm2& simulator) {
    // Not a leak: the holder's constructor makes it a child of `main`, which deletes it.
    new MonitorHolder(main, simulator);
    addMenuAction(*main.mainMenu().view, main, QObject::tr("&Monitor"),
                  {QKeySequence(Qt::CTRL | Qt::Key_M)}, [&main] { showMonitor(main); });
}

MonitorWindow& showMonitor(TForm1& main) {
    MonitorWindow& window = holderOf(main)->window();
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}
