#pragma once
// The main window: the listing, the command grid, the file and device buttons.
// Handlers keep the names of the events they serve; each subsystem's handlers live in
// their own source file (form1.cpp: editing, form1_files.cpp, form1_device.cpp,
// form1_simulate.cpp, form1_changes.cpp: undo, the question before unsaved work is thrown
// away, recovery).

#include "main_menu.h"
#include "program/edit_history.h"
#include "program/editor.h"
#include "program/listing.h"
#include "program/recovery_file.h"
#include "program/text_field.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class PortSelector;
class QAction;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QTimer;
class QObject;
class TForm2;
class RecoveryFiles;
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

    // The few controls a platform's start-up reaches (platform/<name>/ui/), under their names
    // in the layout: the port selector, where a page adds its chooser of ports; the selectors'
    // texts, which a page keeps in its settings while it goes; what a page's tests see of the
    // two lines.
    struct PlatformControls {
        PortSelector& ComboBox2;    // the port
        const QComboBox& ComboBox1; // the board
        const QLineEdit& Edit8;     // the status and what the program prints
        const QLineEdit& Edit9;     // the input value
    };
    PlatformControls platformControls();

    // Every control of the stored layout by its name, for tests and benchmarks only: the
    // window's code reaches them itself, a platform through platformControls().
    Ui::TForm1& controlsForTests() const { return *ui; }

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
    // Open after its dialog: the file at `path` replaces the program, as one undo step.
    // `saveAs`, when given, is the name Save proposes in place of `path`, which then is no
    // recent file (an example's copy).
    void openProgramPath(const QString& path, const QString& saveAs = QString());

    // Changes of the program (form1_changes.cpp)
    // Before a changed program is thrown away: asks whether to save it. True when the
    // caller may go on: nothing was changed, the user chose Discard, or Save wrote the file.
    bool confirmDiscard();
    // Whether the program differs from what was last opened or saved.
    bool isProgramChanged() const;
    void undo();
    void redo();
    veltrix::EditHistory& history() { return *history_; }
    // Keeps the changed program in a recovery file of `folder` (the user's data folder by
    // default), after first offering a program left there by a window that did not end.
    void startRecovery(const QString& folder = QString());
    // How long after a change of the listing the recovery file is written.
    static constexpr int RecoveryDelayMs = 500;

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
    // Enter in Edit9 with `text`: sends the number and sets the simulator's input value.
    void sendInputValue(const QString& text);
    void Edit9Change();
    void Timer1Timer();

    // Simulator loading (form1_simulate.cpp)
    void Button66Click();

    // Lines as units of editing (form1_lines.cpp): the selected range of the listing to and
    // from the clipboard, moved past its neighbour, or an instruction's operand changed in
    // place. Each is one step of the undo history.
    void copyLines();
    void cutLines();
    void pasteLines();
    void deleteLines();
    void moveLinesUp();
    void moveLinesDown();
    void changeOperand();

    // The menu bar's menus, for every window's entries.
    MainMenu& mainMenu() { return mainMenu_; }
    // The entries' enabled states from what they could act on now; Paste's from the clipboard
    // only where a menu opens (updatePasteState).
    void updateMenuStates();
    void updatePasteState();

    // The main menu's own entries (form1_menu.cpp).
    // The zoom of every window; a step at which this window would not fit its screen is
    // refused. Kept for the next start.
    void setZoom(int percent);
    void zoomIn();
    void zoomOut();
    // Open with `path`, as Open does after its dialog (the question first); a file that is
    // gone is taken off the list, with a message.
    void openRecent(const QString& path);
    // The files last opened or saved, newest first, at most RecentFilesKept.
    static QStringList recentFiles();
    static constexpr int RecentFilesKept = 8;
    // A program shipped with Veltrix (":/examples/NAME"), opened as Open opens a file.
    void openExample(const QString& resource);
    // The handout: Export PDF asks where to write it, Print hands it to the system's viewer.
    void exportPdf();
    void printProgram();
    void showFirstProgram();
    // A short message in the status bar below the client area (never Edit8).
    void showStatus(const QString& message);
    // A breakpoint was set or cleared: the program is not changed by it, but a recovery
    // file holds it.
    void breakpointsChanged() { programChanged(false); }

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
    // form1_changes.cpp: the recovery timer
    void setUpShortcuts();
    // form1_lines.cpp: the listing takes a range of lines; a double-click changes an operand.
    void setUpLineEditing();
    // form1_menu.cpp
    void setUpMenu();
    // The Edit menu's entry that a key press in the listing runs (Alt+Up, Alt+Down, F2), or
    // none. Del stays ListBox1KeyDown's.
    std::function<void()> listingMenuKey(const QKeyEvent* press);
    // At start and once the window manager's frame is known: the largest zoom, up to the one
    // kept, at which the window fits its screen.
    void fitZoomToScreen();
    static void rememberRecent(const QString& path);
    void fillRecentMenu();
    QByteArray handout();
    // Runs `edit` as one step of the undo history.
    void recordStep(const std::function<void()>& edit);
    veltrix::EditorState editorState();
    // After Undo or Redo has played the lines back: the rest of the state.
    void restoreStep(const veltrix::EditHistory::Restored& restored);
    // After every edit, Save and Undo: the modified mark and the recovery file follow;
    // `listingChanged` says whether the lines changed (the time of the last change).
    void programChanged(bool listingChanged);
    void writeRecovery();
    // Yes: restored; No: to be forgotten; Cancel: no answer, offered again next time.
    QMessageBox::StandardButton offerRecovery(veltrix::RecoveryState state);
    // Save's dialog and the write; false when the dialog was cancelled or the file is not
    // known to be written.
    bool saveProgram();

    class ListBoxListing;
    class LineEditField;
    class OperandEdits;

    // The controls of the stored layout, by their names (ui->Button1, ui->ListBox1, ...).
    Ui::TForm1* ui;
    std::unique_ptr<SerialLink::SerialPort> ownPort_;
    SerialLink::SerialPort& port_;
    std::unique_ptr<ListBoxListing> listing_;
    std::unique_ptr<LineEditField> edit8_;
    std::unique_ptr<OperandEdits> operandFields_;
    std::unique_ptr<veltrix::EditHistory> history_;
    std::unique_ptr<veltrix::Editor> editor_;
    std::unique_ptr<RecoveryFiles> recovery_;
    QTimer* recoveryTimer_ = nullptr;
    qint64 lastChangeAt_ = 0; // seconds since 1970
    std::unique_ptr<veltrix::DeviceLink> device_;
    QPointer<TForm2> simulatorWindow_;
    MainMenu mainMenu_;
    // The entries whose enabled state follows what they act on.
    struct MenuActions {
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* cut = nullptr;
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* remove = nullptr;
        QAction* moveUp = nullptr;
        QAction* moveDown = nullptr;
        QAction* changeOperand = nullptr;
        QAction* zoomIn = nullptr;
        QAction* zoomOut = nullptr;
        QAction* actualSize = nullptr;
        QAction* startStop = nullptr;
        QAction* step = nullptr;
        QMenu* recent = nullptr;
    } actions_;
    QPointer<QWidget> lesson_;
};
