// The main window: its controls, the wiring of their events, and the editing handlers.
#include "form1.h"

#include "app_errors.h"
#include "breakpoint_mark.h"
#include "device/device_link.h"
#include "device/serial_link.h"
#include "form2.h"
#include "layout_commands.h"
#include "platform/ui/platform.h"
#include "program/command_help.h"
#include "program/command_table.h"
#include "recovery.h"
#include "screen_fit.h"
#include "ui_form1.h"
#include "virtual_key.h"
#include "zoom.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <stdexcept>

// The listing is the list box's items; its current row is the selection.
class TForm1::ListBoxListing : public veltrix::Listing {
public:
    explicit ListBoxListing(QListWidget* list) : list_(list) {}

    int count() const override { return list_->count(); }
    std::string line(int index) const override { return item(index)->text().toStdString(); }
    void setLine(int index, const std::string& text) override {
        item(index)->setText(QString::fromStdString(text));
    }
    void insertLine(int index, const std::string& text) override {
        list_->insertItem(index, QString::fromStdString(text));
    }
    void removeLine(int index) override { delete list_->takeItem(index); }
    void moveLine(int from, int to) override {
        QListWidgetItem* moved = list_->takeItem(from);
        list_->insertItem(to, moved);
    }
    void assign(std::vector<std::string> lines, int selected) override {
        QStringList items;
        items.reserve(static_cast<qsizetype>(lines.size()));
        for (const std::string& l : lines)
            items << QString::fromStdString(l);
        list_->clear();
        list_->addItems(items);
        setSelectedIndex(selected);
    }
    int selectedIndex() const override {
        const QListWidgetItem* current = list_->currentItem();
        return current && current->isSelected() ? list_->row(current) : -1;
    }
    void setSelectedIndex(int index) override { setSelection(index, index); }
    // The selection is one range: its end away from the current line is the anchor.
    int anchorIndex() const override {
        const int selected = selectedIndex();
        if (selected < 0)
            return -1;
        int first = selected, last = selected;
        for (const QModelIndex& index : list_->selectionModel()->selectedRows()) {
            first = std::min(first, index.row());
            last = std::max(last, index.row());
        }
        return selected == first ? last : first;
    }
    void setSelection(int anchor, int index) override {
        if (index < 0 || index >= list_->count()) {
            list_->setCurrentItem(nullptr);
            list_->clearSelection();
            return;
        }
        if (anchor < 0 || anchor >= list_->count())
            anchor = index;
        // The user's next Shift+click or Shift+arrow extends from the anchor: only the view's
        // own setCurrentIndex sets where that begins, and only where it does not extend a
        // selection itself, as in single selection.
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setCurrentIndex(list_->model()->index(anchor, 0));
        list_->setSelectionMode(QAbstractItemView::ContiguousSelection);
        QItemSelectionModel* selection = list_->selectionModel();
        const QModelIndex current = list_->model()->index(index, 0);
        selection->select(QItemSelection(list_->model()->index(std::min(anchor, index), 0),
                                         list_->model()->index(std::max(anchor, index), 0)),
                          QItemSelectionModel::ClearAndSelect);
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    void setTopIndex(int index) override {
        if (QListWidgetItem* it = list_->item(index))
            list_->scrollToItem(it, QAbstractItemView::PositionAtTop);
    }
    bool lineMark(int index) const override { return item(index)->data(BreakpointRole).toBool(); }
    void setLineMark(int index, bool marked) override {
        item(index)->setData(BreakpointRole, marked ? QVariant(true) : QVariant());
    }

private:
    QListWidgetItem* item(int index) const {
        QListWidgetItem* it = list_->item(index);
        if (!it)
            throw std::out_of_range("The listing has no line " + std::to_string(index));
        return it;
    }

    QListWidget* list_;
};

class TForm1::LineEditField : public veltrix::TextField {
public:
    explicit LineEditField(QLineEdit* edit) : edit_(edit) {}
    std::string text() const override { return edit_->text().toStdString(); }
    void setText(const std::string& text) override { edit_->setText(QString::fromStdString(text)); }
    // The oldest characters make room: the newest stay in view however long the board
    // sends, and an append costs the same after an hour as at the start.
    void append(const std::string& more) override {
        QString text = edit_->text() + QString::fromStdString(more);
        qsizetype oldest = text.size() - AppendedTextKept;
        if (oldest > 0) {
            if (text.at(oldest).isLowSurrogate())
                ++oldest; // a character is dropped whole
            text.remove(0, oldest);
        }
        edit_->setText(text); // the caret goes to the end
    }
    void showNow() override {
        if (!PaintsDuringWaits)
            edit_->repaint();
    }

private:
    QLineEdit* edit_;
};

class TForm1::OperandEdits : public veltrix::OperandFields {
public:
    explicit OperandEdits(const Ui::TForm1& ui)
        : edits_{LineEditField(ui.Edit1), LineEditField(ui.Edit2), LineEditField(ui.Edit3),
                 LineEditField(ui.Edit4), LineEditField(ui.Edit5), LineEditField(ui.Edit6),
                 LineEditField(ui.Edit7)} {}
    veltrix::TextField& Edit(int number) override { return edits_.at(number - 1); }

private:
    std::array<LineEditField, 7> edits_;
};

TForm1::TForm1(QWidget* parent)
    : TForm1(std::make_unique<SerialLink::SerialPort>(), nullptr, parent) {}

TForm1::TForm1(SerialLink::SerialPort& port, QWidget* parent) : TForm1(nullptr, &port, parent) {}

TForm1::TForm1(std::unique_ptr<SerialLink::SerialPort> ownPort, SerialLink::SerialPort* port,
               QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TForm1), ownPort_(std::move(ownPort)),
      port_(port ? *port : *ownPort_) {
    ui->setupUi(this);
    // The menu bar above the layout's client area and the status bar below it: the controls
    // keep their places in the client area.
    mainMenu_ = createMainMenu(*ui->MainMenu1);
    statusBar()->setSizeGripEnabled(false);
    Zoom::follow(*this);
    fitZoomToScreen();
    placeOnScreen(this, {300, 159}, [this] { fitZoomToScreen(); });
    // A program file dropped on the window is opened (form1_outside.cpp).
    setAcceptDrops(true);

    listing_ = std::make_unique<ListBoxListing>(ui->ListBox1);
    showBreakpointMarks(*ui->ListBox1);
    edit8_ = std::make_unique<LineEditField>(ui->Edit8);
    operandFields_ = std::make_unique<OperandEdits>(*ui);
    history_ = std::make_unique<veltrix::EditHistory>(*listing_);
    editor_ = std::make_unique<veltrix::Editor>(history_->listing());
    // A simulation left running behind the hidden window would move the selection, which
    // is the insertion point, under the pupil's edits, and could raise its error box out of
    // context: whatever hides the window stops it too.
    editor_->closeSimulator = [this] {
        if (simulatorWindow_)
            simulatorWindow_->HideAndStop();
    };
    setUpDevice();

    // The command buttons are the layout's buttons with a Tag, the row of their command.
    // Each also names its command, and the names must agree with the Tags (a debug build
    // stops here when they do not). Pointing at one tells what its command does.
    checkLayoutCommands(*this);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (!button->property("Tag").isValid())
            continue;
        connect(button, &QPushButton::clicked, this,
                [this, button] { guarded([&] { Button1Click(button); }); });
        const int tag = button->property("Tag").toInt();
        if (tag >= 0 && tag < veltrix::CommandCount) {
            const std::string_view help = veltrix::CommandHelp[static_cast<std::size_t>(tag)];
            button->setToolTip(QString::fromUtf8(help.data(), static_cast<qsizetype>(help.size())));
        }
    }
    const std::pair<QPushButton*, void (TForm1::*)()> buttons[] = {
        {ui->Button59, &TForm1::Button59Click}, {ui->Button60, &TForm1::Button60Click},
        {ui->Button61, &TForm1::Button61Click}, {ui->Button62, &TForm1::Button62Click},
        {ui->Button63, &TForm1::Button63Click}, {ui->Button64, &TForm1::Button64Click},
        {ui->Button65, &TForm1::Button65Click}, {ui->Button66, &TForm1::Button66Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this,
                [this, handler = handler] { guarded([&] { (this->*handler)(); }); });
    connect(ui->Edit9, &QLineEdit::textChanged, this, [this] { guarded([&] { Edit9Change(); }); });
    ui->Edit9->installEventFilter(this);
    ui->ListBox1->installEventFilter(this);
    setUpLineEditing();
    ui->ListBox1->viewport()->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([&] { Timer1Timer(); }); });
    Timer1->start();

    guarded([&] { FormCreate(); });
    history_->markSaved();
    setUpShortcuts();

    // Connected after FormCreate: its setting of the remembered texts is no change by the user.
    connect(ui->ComboBox1, &QComboBox::editTextChanged, this,
            [this] { guarded([&] { ComboBox1Change(); }); });
    connect(ui->ComboBox2, &QComboBox::editTextChanged, this,
            [this] { guarded([&] { ComboBox2Change(); }); });
}

TForm1::~TForm1() {
    if (simulatorWindow_)
        simulatorWindow_->shownOrHidden = nullptr;
    delete ui;
}

void TForm1::setSimulatorWindow(TForm2* window) {
    simulatorWindow_ = window;
    // Its entries in the Simulator menu follow whether it is shown.
    if (window)
        window->shownOrHidden = [this] { updateMenuStates(); };
}

veltrix::Listing& TForm1::listing() {
    return history_->listing();
}
veltrix::TextField& TForm1::edit8() {
    return *edit8_;
}
veltrix::OperandFields& TForm1::operandFields() {
    return *operandFields_;
}
TForm1::PlatformControls TForm1::platformControls() {
    return {*ui->ComboBox2, *ui->ComboBox1, *ui->Edit8, *ui->Edit9};
}

void TForm1::Button1Click(QObject* sender) {
    recordStep([&] { editor_->Button1Click(sender->property("Tag").toInt(), *operandFields_); });
}

void TForm1::ZeileEinfuegen(const std::string& line) {
    editor_->ZeileEinfuegen(line);
}
void TForm1::LabelKorrektur() {
    editor_->LabelKorrektur();
}
void TForm1::ListBox1KeyDown(int key) {
    recordStep([&] { editor_->ListBox1KeyDown(key); });
}

// A close that the user cancels, or whose Save fails, leaves everything as it was: the
// port stays open and the settings file is written at the close that happens.
void TForm1::closeEvent(QCloseEvent* event) {
    bool goOn = false;
    guarded([&] { goOn = confirmDiscard(); });
    if (!goOn) {
        event->ignore();
        return;
    }
    guarded([&] { FormClose(); });
    // Saved, unchanged or discarded: nothing is left to recover.
    if (recovery_) {
        recoveryTimer_->stop();
        recovery_->remove();
    }
    QMainWindow::closeEvent(event);
}

std::function<void()> TForm1::listingMenuKey(const QKeyEvent* press) {
    const Qt::KeyboardModifiers modifiers =
        press->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (modifiers == Qt::AltModifier && press->key() == Qt::Key_Up)
        return [this] { moveLinesUp(); };
    if (modifiers == Qt::AltModifier && press->key() == Qt::Key_Down)
        return [this] { moveLinesDown(); };
    if (modifiers == Qt::NoModifier && press->key() == Qt::Key_F2)
        return [this] { changeOperand(); };
    return {};
}

// Key presses reach the handlers first; the control then handles the key as usual.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // A line the pupil selects with the mouse during a run is theirs: the run stops as it
    // does for a key, so the next tick cannot move the selection away under the next command.
    if (watched == ui->ListBox1->viewport() && event->type() == QEvent::MouseButtonPress &&
        simulatorWindow_ && simulatorWindow_->tickRunning() && editor_->closeSimulator)
        guarded(editor_->closeSimulator);
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = virtualKeyCode(press->key());
        if (watched == ui->ListBox1 && listingMenuKey(press)) {
            // The Edit menu's keys of the listing: taken here, so they act while it has the
            // focus only (Alt+Down still opens a selector's list) and once.
            guarded([&] { listingMenuKey(press)(); });
            return true;
        }
        if (watched == ui->ListBox1)
            guarded([&] { ListBox1KeyDown(key); });
        else if (watched == ui->Edit9)
            guarded([&] { Edit9KeyDown(key); });
    }
    return QMainWindow::eventFilter(watched, event);
}
