// The device link's handlers of the main window: start and close, the board and port
// selectors, Run, EEPROM, Stop, Go, the input value and the receive poll. The work is done
// by veltrix::DeviceLink; these only pass the controls' texts.

#include "form1.h"

#include "device/device_link.h"
#include "form2.h"
#include "platform/ui/held_input.h"
#include "popup_width.h"
#include "ui_form1.h"

#include "device/serial_link.h"
#include "program/key_codes.h"

#include <QSignalBlocker>

#include <array>
#include <cstdio>

namespace {

std::string textOf(const QComboBox* box) {
    return box->currentText().toStdString();
}

// Edit8 says only "COM error"; why, and what to do about it, is where the user looks next:
// the tooltips of Edit8 and the port selector, and one line on standard error. A good open
// clears the tooltips; a failed write sets them as a failed open does.
void showOpenOutcome(Ui::TForm1* ui, const SerialLink::SerialPort& port) {
    const std::string reason = port.FailureReason();
    const QString tip = QString::fromStdString(reason);
    ui->Edit8->setToolTip(tip);
    ui->ComboBox2->setToolTip(tip);
    if (!reason.empty())
        std::fprintf(stderr, "veltrix: %s\n", reason.c_str());
}

// Stop, Go and the input value open nothing: only a write that failed changes the outcome.
void showWriteFailure(Ui::TForm1* ui, const SerialLink::SerialPort& port) {
    if (port.WriteFailed())
        showOpenOutcome(ui, port);
}

// A transfer opens the port before it reads the words, one of which may end it with a
// conversion error: the outcome of the open, or of a write that failed, is shown all the
// same.
struct OpenOutcomeShown {
    Ui::TForm1* ui;
    const SerialLink::SerialPort& port;
    ~OpenOutcomeShown() { showOpenOutcome(ui, port); }
};

// Clicks and keys given while a transfer holds the window are dropped once it lets go, also
// when it ends in an error: one click, one transfer.
struct InputDroppedAtEnd {
    ~InputDroppedAtEnd() { dropInputGivenMeanwhile(); }
};

} // namespace

void TForm1::setUpDevice() {
    device_ = std::make_unique<veltrix::DeviceLink>(listing(), edit8(), port());
    // The selectors take each text exactly as typed: a completion or a case-folded match
    // ("pico" to "Pico", "COM1" to "COM1:") would raise DTR or open a port the user did
    // not name. Picking from the list still puts in an item's text; Enter adds no item.
    for (QComboBox* selector : std::array<QComboBox*, 2>{ui->ComboBox1, ui->ComboBox2}) {
        selector->setCompleter(nullptr);
        selector->setInsertPolicy(QComboBox::NoInsert);
        fitPopupToEntries(selector);
    }
}

void TForm1::FormCreate() {
    device().ReadSettings();
    {
        // Showing the remembered texts is no change by the user.
        const QSignalBlocker boardBlocker(ui->ComboBox1);
        const QSignalBlocker portBlocker(ui->ComboBox2);
        ui->ComboBox2->setEditText(QString::fromStdString(device().PortName));
        ui->ComboBox1->setEditText(QString::fromStdString(device().BoardName));
    }
    editor().setUp();
    device().OpenAtStart(textOf(ui->ComboBox1));
    showOpenOutcome(ui, port());
}

void TForm1::FormClose() {
    device().Close(textOf(ui->ComboBox2), textOf(ui->ComboBox1));
}

void TForm1::ComboBox1Change() {
    device().SelectorChange(textOf(ui->ComboBox2), textOf(ui->ComboBox1));
    showOpenOutcome(ui, port());
}

void TForm1::ComboBox2Change() {
    ComboBox1Change(); // both selectors take both texts
}

void TForm1::Button62Click() {
    const InputDroppedAtEnd dropped;
    const OpenOutcomeShown shown{ui, port()};
    device().TransferProgram(veltrix::RunParameters);
}

void TForm1::Button63Click() {
    const InputDroppedAtEnd dropped;
    const OpenOutcomeShown shown{ui, port()};
    device().TransferProgram(veltrix::EepromParameters);
}

void TForm1::Button64Click() {
    device().Stop();
    showWriteFailure(ui, port());
}

void TForm1::Button65Click() {
    device().Go();
    showWriteFailure(ui, port());
}

void TForm1::Edit9KeyDown(int key) {
    if (key != veltrix::KeyReturn)
        return;
    sendInputValue(ui->Edit9->text());
}

void TForm1::sendInputValue(const QString& text) {
    const InputDroppedAtEnd dropped;
    const auto value = device().SendInputValue(text.toStdString());
    showWriteFailure(ui, port());
    if (value && simulatorWindow_) {
        simulatorWindow_->machine().InputValue = *value;
        simulatorWindow_->simulator().pupilInput(veltrix::PupilInput::Kind::InputValue, 0, *value);
    }
}

void TForm1::Edit9Change() {
    device().Edit9Change(ui->Edit9->text().toStdString());
}

void TForm1::Timer1Timer() {
    if (device().FlushPending) {
        // The flush after a transfer holds the window for another second.
        const InputDroppedAtEnd dropped;
        device().Timer1Timer();
        return;
    }
    device().Timer1Timer();
}
