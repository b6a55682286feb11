#pragma once
// The program's start once QApplication has taken its own arguments (-platform, -style, ...):
// the command line, the hand-over of a file to a window already running, the two windows
// and the file to open. main() runs it, and so do the tests that host the window as the
// program does.

#include "device/serial_link.h"
#include "form1.h"
#include "form2.h"
#include "platform/ui/file_hand_over.h"

#include <QStringList>

#include <memory>
#include <optional>

// The windows of a running program and what they work on, in the order they are made.
class MainWindows {
public:
    MainWindows();

    // The serial port of the device link; it outlives the windows.
    SerialLink::SerialPort port;
    // The first window is the main window; its FormCreate runs while it is built.
    TForm1 Form1;
    // Declared after the main window, so destroyed first: it works on its listing.
    TForm2 Form2;
    // Takes the files of later starts.
    FileHandOver::Server handOver;

private:
    // Files handed over wait while a modal dialog of the window is open.
    void openHandedOver();
    QStringList handedOver_;
};

// What the command line asks for: the window, with a file or without; the usage.
struct CommandLine {
    enum class Kind { Window, Help, Wrong };
    Kind kind = Kind::Window;
    QString file;  // Window: the file to open, if any
    QString error; // Wrong: what is wrong
};
// `arguments` without the program's name.
CommandLine parseCommandLine(const QStringList& arguments);

// The exit code of a wrong command line (as veltrix-cli's).
constexpr int ExitUsage = 64;

// Start-up up to the event loop, from the program's arguments (its name first). Returns the
// exit code when the program ends here: the usage was asked for or the command line is
// wrong, or a window already running has taken the file. Otherwise `windows` holds the
// shown main window and the hidden simulator window.
std::optional<int> startUp(const QStringList& arguments, std::unique_ptr<MainWindows>& windows);
