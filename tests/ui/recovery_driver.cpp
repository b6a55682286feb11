// The program's windows, built and started as main() builds and starts them, driven for
// the recovery test (test_recovery.cpp), which kills this process and starts it again:
//
//   recovery_driver edit [FILE]  opens FILE if given, then clicks "A = ", "Label L" and
//                                "Goto L"; when the recovery file holds the listing it
//                                prints "line: " and each listing line, then "ready", and
//                                runs until it is killed.
//   recovery_driver start yes|no|later  answers the offer of a left-over program (later:
//                                closes the question without an answer); prints
//                                "question: " and each question asked (line ends as \n),
//                                "line: " and each listing line, "modified: " 0 or 1 and
//                                "file: " and the file name, and ends.
#include "application.h"
#include "dialogs.h"
#include "form1.h"
#include "program/recovery_file.h"
#include "start_up.h"
#include "ui_form1.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

void print(const char* what, const QString& text) {
    std::printf("%s: %s\n", what, qUtf8Printable(QString(text).replace('\n', "\\n")));
    std::fflush(stdout);
}

std::vector<std::string> listingOf(TForm1& window) {
    std::vector<std::string> lines;
    for (int i = 0; i < window.listing().count(); ++i)
        lines.push_back(window.listing().line(i));
    return lines;
}

// Whether a recovery file of the data folder holds exactly these lines.
bool kept(const std::vector<std::string>& lines) {
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    for (const QString& name : folder.entryList({"unsaved-*.recovery"})) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        try {
            if (veltrix::readRecoveryText(file.readAll().toStdString()).lines == lines)
                return true;
        } catch (const veltrix::RecoveryFileError&) {
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    Application app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode != "edit" && mode != "start")
        return 64;

    Dialogs::hooks().question = [&](QWidget*, const QString& text, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) {
        print("question", text);
        const QString answer = args.value(2);
        return answer == "yes"  ? QMessageBox::Yes
               : answer == "no" ? QMessageBox::No
                                : QMessageBox::Cancel;
    };
    Dialogs::hooks().openFile = [&](QWidget*, const QString&) { return args.value(2); };
    Dialogs::hooks().message = [](QWidget*, const QString& text) { print("message", text); };

    // As main() does, without a file.
    std::unique_ptr<MainWindows> windows;
    if (const std::optional<int> exitCode = startUp({args.value(0)}, windows))
        return *exitCode;
    TForm1& Form1 = windows->Form1;

    if (mode == "start") {
        for (const std::string& line : listingOf(Form1))
            print("line", QString::fromStdString(line));
        print("modified", Form1.isWindowModified() ? "1" : "0");
        print("file", Form1.CurrentFileName);
        return 0;
    }

    if (!QTest::qWaitForWindowExposed(&Form1))
        return 1;
    if (!args.value(2).isEmpty())
        QTest::mouseClick(Form1.controlsForTests().Button59, Qt::LeftButton);
    for (QPushButton* button : {Form1.controlsForTests().Button1, Form1.controlsForTests().Button17,
                                Form1.controlsForTests().Button18})
        QTest::mouseClick(button, Qt::LeftButton);
    const std::vector<std::string> lines = listingOf(Form1);
    if (!QTest::qWaitFor([&] { return kept(lines); }, 60000))
        return 1;
    for (const std::string& line : lines)
        print("line", QString::fromStdString(line));
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
