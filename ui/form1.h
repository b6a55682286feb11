#pragma once
// The main window: the listing, the command grid, the file and device buttons.
// Handlers keep the names of the events they serve; each subsystem's handlers live in
// their own source file (form1.cpp: editing, form1_files.cpp, form1_device.cpp,
// form1_simulate.cpp).

#include "program/editor.h"
#include "program/listing.h"
#include "program/text_field.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>

class QTimer;
class QObject;
class TForm2;
namespace Ui {
class TForm1;
}
namespace veltrix {
class DeviceLink;
}
namespace SerialLink {
class SerialPort;
}

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // The device link talks over `port`, which must outlive the window; without one the
    // window makes a port of its own.
    explicit TForm1(SerialLink::SerialPort& port, QWidget* parent = nullptr);
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls of the stored layout, by their names (ui->Button1, ui->ListBox1, ...).
    Ui::TForm1* ui;

    // What is appended to Edit8 keeps its newest characters, at most this many.
    static constexpr int AppendedTextKept = 256;

    // The listing and the shared output line as the logic sees them.
    veltrix::Listing& listing();
    veltrix::TextField& edit8();
    // The operand fields Edit1..Edit7 as the logic sees them.
    veltrix::OperandFields& operandFields();

    // Editing (form1.cpp)
    void Button1Click(QObject* sender);
    void ZeileEinfuegen(const std::string& line);
    void LabelKorrektur();
    void ListBox1KeyDown(int key);

    // Program files (form1_files.cpp)
    void Button59Click(); // Open
    void Button60Click(); // Save
    void Button61Click(); // New
    // Open after its dialog: `path` replaces the listing. Throws FileError, after a line on
    // standard error, when the file cannot be read.
    void openProgramPath(const QString& path);

    // Asks about a changed program before it is replaced or thrown away; true when the
    // caller may go on (form1_changes.cpp).
    bool confirmDiscard();

    // A file dropped on the window or handed over by a second start (form1_outside.cpp):
    // the window comes to the front and opens it as Open does, after the question.
    void openFromOutside(const QString& path);

    // Device link (form1_device.cpp)
    void FormCreate();
    void FormClose();
    void ComboBox1Change();
    void ComboBox2Change();
    void Button62Click(); // Run
    void Button63Click(); // EEPROM
    void Button64Click(); // Stop
    void Button65Click(); // Go
    void Edit9KeyDown(int key);
    void Edit9Change();
    void Timer1Timer();

    // Simulator loading (form1_simulate.cpp)
    void Button66Click();

    // The path last chosen in the open or save dialog.
    QString CurrentFileName;
    // Polls the serial port every 10 ms.
    QTimer* Timer1 = nullptr;

    veltrix::Editor& editor() { return *editor_; }
    veltrix::DeviceLink& device() { return *device_; }
    SerialLink::SerialPort& port() { return port_; }

    // The simulator window this window loads, hides and feeds; none until start-up sets it.
    void setSimulatorWindow(TForm2* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TForm1(std::unique_ptr<SerialLink::SerialPort> ownPort, SerialLink::SerialPort* port,
           QWidget* parent);
    // Creates the device link; form1_device.cpp.
    void setUpDevice();

    class ListBoxListing;
    class LineEditField;
    class OperandEdits;

    std::unique_ptr<SerialLink::SerialPort> ownPort_;
    SerialLink::SerialPort& port_;
    std::unique_ptr<ListBoxListing> listing_;
    std::unique_ptr<LineEditField> edit8_;
    std::unique_ptr<OperandEdits> operandFields_;
    std::unique_ptr<veltrix::Editor> editor_;
    std::unique_ptr<veltrix::DeviceLink> device_;
    QPointer<TForm2> simulatorWindow_;
};
