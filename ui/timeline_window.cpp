/*
 * Shows the simulator's recorded run: the chart, the values at the current step, the data memory
 * and the return stack, with exports to files. The window keeps no copy of the run; refresh reads
 * the simulator's history and machine anew and rewrites only cells that differ from what is shown.
 * Buttons and chart signals call the simulator, whose historyChanged callback starts a short timer
 * that leads back to refresh. The simulator must outlive this window, because the destructor still
 * writes to it.
 */
#include "timeline_window.h"

#include "app_errors.h"
#include "dialogs.h"
#include "form2.h"
#include "platform/ui/platform.h"
#include "screen_fit.h"
#include "simulator/timeline.h"
#include "simulator/vcd.h"
#include "ui_timeline_window.h"

#include <QBuffer>
#include <QFile>
#include <QHeaderView>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <sstream>
#include <stdexcept>

namespace {

// How far back the pane looks for the cell written last.
constexpr std::uint64_t WrittenLookBack = 4096;

// The VCD's first line names the writer; the rest is that of `veltrix-cli run --vcd`.
const char* const VcdVersion = "veltrix timeline";

} // namespace

TimelineWindow::TimelineWindow(TForm2& simulator, QWidget* parent)
    : QWidget(parent, OwnWindowsAsDialogs ? Qt::Dialog : Qt::Window), ui(new Ui::TimelineWindow),
      simulator_(simulator), refreshSoon_(new QTimer(this)) {
    ui->setupUi(this);
    ui->chart->setHistory(&simulator_.history());
    ui->memory->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->memory->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QStringList hex;
    for (int i = 0; i < 16; ++i)
        hex << QString::number(i, 16).toUpper();
    ui->memory->setHorizontalHeaderLabels(hex);
    // Rows are labelled in decimal, columns in hex: cell 43 stands in row 32, column B. The items
    // made below must exist before the first refresh, which uses them without a null check.
    QStringList rows;
    for (int i = 0; i < 16; ++i)
        rows << QString::number(i * 16);
    ui->memory->setVerticalHeaderLabels(rows);
    for (int cell = 0; cell < 256; ++cell)
        ui->memory->setItem(cell / 16, cell % 16, new QTableWidgetItem);
    for (int slot = 0; slot < 256; ++slot)
        ui->stack->addItem(QString());

    refreshSoon_->setSingleShot(true);
    refreshSoon_->setInterval(50);
    connect(refreshSoon_, &QTimer::timeout, this, [this] { refresh(); });
    // Changes within 50 ms share one refresh. A running timer is not started again, since a fast
    // run would then keep putting the refresh off. A hidden window skips the work; showBeside
    // catches up.
    simulator_.historyChanged = [this] {
        if (isVisible() && !refreshSoon_->isActive())
            refreshSoon_->start();
    };

    // Qt does not support exceptions that leave a slot, and writeFile throws, so the handlers do
    // their work inside guarded.
    connect(ui->stepBack, &QPushButton::clicked, this,
            [this] { guarded([&] { simulator_.StepBack(); }); });
    connect(ui->step, &QPushButton::clicked, this,
            [this] { guarded([&] { simulator_.Button10Click(); }); });
    connect(ui->chart, &TimelineChart::stepBackRequested, this,
            [this] { guarded([&] { simulator_.StepBack(); }); });
    connect(ui->chart, &TimelineChart::stepRequested, this,
            [this] { guarded([&] { simulator_.Button10Click(); }); });
    connect(ui->chart, &TimelineChart::stepClicked, this,
            [this](std::uint64_t step) { guarded([&] { simulator_.MoveToStep(step); }); });
    connect(ui->exportVcd, &QPushButton::clicked, this, [this] { guarded([&] { exportVcd(); }); });
    connect(ui->exportCsv, &QPushButton::clicked, this, [this] { guarded([&] { exportCsv(); }); });
    connect(ui->exportPicture, &QPushButton::clicked, this,
            [this] { guarded([&] { exportPicture(); }); });
}

// The callback captures this window, so it must be cleared before the window is gone.
TimelineWindow::~TimelineWindow() {
    simulator_.historyChanged = nullptr;
    delete ui;
}

void TimelineWindow::showBeside(const QWidget& mainWindow) {
    // A window already open stays where the user put it. A hidden simulator window has no say in
    // the position; the main window's frame stands in for it.
    if (!isVisible()) {
        const QRect main = mainWindow.frameGeometry();
        const QRect sim = simulator_.isVisible() ? simulator_.frameGeometry() : main;
        placeOnScreen(this, {std::max(main.right(), sim.right()) + 8, main.top()});
    }
    show();
    raise();
    activateWindow();
    ui->chart->setFocus();
    refresh();
}

void TimelineWindow::refresh() {
    const veltrix::Recorder& h = simulator_.history();
    ui->chart->historyChanged();
    const veltrix::Machine& m = simulator_.machine();
    std::int32_t written = -1;
    if (!h.empty()) {
        const std::uint64_t current = h.current();
        const veltrix::StepRecord& s = h.at(current);
        QString values = QStringLiteral("Step %L1 of %L2, %L3 ms:")
                             .arg(current)
                             .arg(h.last())
                             .arg(veltrix::tickTime(h, current));
        for (const veltrix::TimelineRow& row : veltrix::TimelineRows) {
            const int value = veltrix::rowValue(row, s);
            if (value >= 0)
                values += QStringLiteral("  %1 %2")
                              .arg(QString::fromUtf8(row.name.data(), qsizetype(row.name.size())))
                              .arg(value);
        }
        if (h.full())
            values += QStringLiteral("  (history full: older steps are gone)");
        ui->cursorValues->setText(values);
        // Walks back from the current step to the latest one that wrote a data cell. The limit
        // bounds the cost of each refresh; if none is found, written stays -1 and no cell is
        // marked.
        for (std::uint64_t k = current; k > h.first() && current - k < WrittenLookBack; --k)
            if (h.at(k).cell == veltrix::StepRecord::DataCell) {
                written = h.at(k).cellAddress;
                break;
            }
    }
    // Only what changed: the run's tick goes on between the repaints.
    for (int cell = 0; cell < 256; ++cell) {
        // Bit 8 carries the mark beside the value, so a cell is redrawn when only its mark comes
        // or goes: a 5 is kept as 5 unmarked and as 261 marked. The stack below does the same for
        // its pointer.
        const int value = m.DataMemory[cell] | (cell == written ? 0x100 : 0);
        if (shownMemory_[cell] == value)
            continue;
        shownMemory_[cell] = value;
        QTableWidgetItem* item = ui->memory->item(cell / 16, cell % 16);
        item->setText(QString::number(m.DataMemory[cell]));
        item->setBackground(cell == written ? QBrush(QColor(255, 200, 120)) : QBrush());
    }
    for (int slot = 0; slot < 256; ++slot) {
        const int value = m.ReturnStack[slot] | (slot == m.StackPointer ? 0x100 : 0);
        if (shownStack_[slot] == value)
            continue;
        shownStack_[slot] = value;
        ui->stack->item(slot)->setText(
            QStringLiteral("%1%2: %3")
                .arg(slot == m.StackPointer ? QStringLiteral("SP → ") : QString())
                .arg(slot)
                .arg(m.ReturnStack[slot]));
    }
    // Scrolls only when the pointer has moved; otherwise each refresh would undo the user's own
    // scrolling.
    if (m.StackPointer != shownPointer_) {
        shownPointer_ = m.StackPointer;
        ui->stack->scrollToItem(ui->stack->item(m.StackPointer));
    }
}

// False means the user cancelled the dialog; a file that cannot be opened or takes too few bytes
// throws. The exports build their bytes before calling this, so steps recorded while the dialog is
// open are not in the file.
bool TimelineWindow::writeFile(const QString& suggested, const QByteArray& bytes) {
    const QString path = Dialogs::getSaveFileName(this, suggested);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("Could not write " + path).toStdString());
    return true;
}

bool TimelineWindow::exportVcd() {
    std::ostringstream out;
    veltrix::writeVcd(out, VcdVersion, simulator_.history());
    return writeFile(QStringLiteral("run.vcd"), QByteArray::fromStdString(out.str()));
}

bool TimelineWindow::exportCsv() {
    std::ostringstream out;
    veltrix::writeCsv(out, simulator_.history());
    return writeFile(QStringLiteral("run.csv"), QByteArray::fromStdString(out.str()));
}

bool TimelineWindow::exportPicture() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Takes the window as it looks now, so the picture holds only the stretch of time in view,
    // while the other exports are given the whole history.
    grab().save(&buffer, "PNG");
    return writeFile(QStringLiteral("timeline.png"), bytes);
}
