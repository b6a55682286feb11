#include "start_up.h"

#include "app_errors.h"
#include "debugger_menu.h"
#include "monitor_window.h"
#include "platform/ui/platform.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

const char* const Usage =
    "Usage: veltrix [FILE]\n"
    "Starts Veltrix; with FILE, a program file, opens it as Open does. When a Veltrix\n"
    "window is running already, FILE is opened in that window instead.\n";

} // namespace

MainWindows::MainWindows()
    : Form1(port), Form2(Form1.listing(), Form1.edit8()), handOver([this](const QString& path) {
          handedOver_ << path;
          openHandedOver();
      }) {
    // Closing the simulator window only hides it, and it must not keep the program alive.
    Form2.setAttribute(Qt::WA_QuitOnClose, false);
    Form1.setSimulatorWindow(&Form2);
    setUpDebuggerMenu(Form1, Form2);
    setUpMonitor(Form1, Form2);
}

void MainWindows::openHandedOver() {
    // From the event loop, one file at a time: the question must not run inside the
    // socket's handler, and an open dialog or question of the window is answered first.
    const int waitMs = QApplication::activeModalWidget() ? 250 : 0;
    QTimer::singleShot(waitMs, &Form1, [this] {
        if (handedOver_.isEmpty())
            return;
        if (QApplication::activeModalWidget()) {
            openHandedOver();
            return;
        }
        Form1.openFromOutside(handedOver_.takeFirst());
        if (!handedOver_.isEmpty())
            openHandedOver();
    });
}

CommandLine parseCommandLine(const QStringList& arguments) {
    QStringList rest = arguments;
    if (rest.size() == 1 && (rest[0] == "--help" || rest[0] == "-h"))
        return {CommandLine::Kind::Help, {}, {}};
    // "--" ends the options, so a file whose name begins with '-' can be given.
    const bool endOfOptions = !rest.isEmpty() && rest[0] == "--";
    if (endOfOptions)
        rest.removeFirst();
    if (rest.size() > 1)
        return {CommandLine::Kind::Wrong, {}, QStringLiteral("one file at a time")};
    if (rest.isEmpty())
        return {};
    if (!endOfOptions && rest[0].startsWith('-'))
        return {CommandLine::Kind::Wrong, {}, QStringLiteral("unknown option \"%1\"").arg(rest[0])};
    return {CommandLine::Kind::Window, rest[0], {}};
}

std::optional<int> startUp(const QStringList& arguments, std::unique_ptr<MainWindows>& windows) {
    const CommandLine command = parseCommandLine(arguments.mid(1));
    switch (command.kind) {
    case CommandLine::Kind::Help:
        std::fputs(Usage, stdout);
        return 0;
    case CommandLine::Kind::Wrong:
        std::fprintf(stderr, "veltrix: %s\n%s", qPrintable(command.error), Usage);
        return ExitUsage;
    case CommandLine::Kind::Window:
        break;
    }
    // Absolute, as the open dialog gives it: the running window has a folder of its own,
    // and Save proposes the name.
    const QString file =
        command.file.isEmpty() ? QString() : QFileInfo(command.file).absoluteFilePath();
    const QString server = FileHandOver::serverName();
    if (!file.isEmpty() && FileHandOver::handToWindow(server, file))
        return 0;
    // A start without a file, or one whose file a busy window did not take in time, gets a
    // window of its own; the files of later starts still go to the first.
    const bool anotherWindow = FileHandOver::windowListens(server);

    setUpPlatformBeforeWindows();
    windows = std::make_unique<MainWindows>();
    if (!anotherWindow)
        windows->handOver.listen(server);
    setUpPlatform(windows->Form1, windows->Form2);
    windows->Form1.show();
    // A program that a crash left unsaved is offered before anything else happens; when it
    // is restored, the file of the command line comes after the question.
    windows->Form1.startRecovery();
    if (!file.isEmpty())
        guarded([&] {
            if (windows->Form1.confirmDiscard())
                windows->Form1.openProgramPath(file);
        });
    return std::nullopt;
}
