// Files that come from outside the window: the program's argument, a file dropped on the
// window, and a second start of the real program handing its file to the window running.
// The test hosts that window itself through the start-up main() runs, in folders of its own
// (HOME, XDG_RUNTIME_DIR, ...), so its socket meets no other run.
#include "dialogs.h"
#include "program/program_line.h"
#include "program/test_program_file_bytes.h"
#include "start_up.h"
#include "ui_form1.h"

#include <QDialog>
#include <QMimeData>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <future>
#include <memory>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace program_file_test;

// The tests that start the real program run in the Linux build: under Wine the program
// started from a test neither answered nor reported.
#ifdef Q_OS_WIN
#define SKIP_ON_WINDOWS() QSKIP("starts the real program: Linux build only")
#else
#define SKIP_ON_WINDOWS()
#endif
// A platform without a second start to hand a file over (portable/ui/file_hand_over.cpp)
// names no socket.
#define SKIP_WITHOUT_HAND_OVER()                                                                   \
    if (FileHandOver::serverName().isEmpty())                                                      \
    QSKIP("this platform hands no file over")

namespace {

const QString Start = QString::fromUtf8(veltrix::StartMarker.data(), veltrix::StartMarker.size());
const QString End = QString::fromUtf8(veltrix::EndMarker.data(), veltrix::EndMarker.size());

// The example as its file holds it, with a jump operand that Open corrects.
const QByteArray StaleBytes = "              L1:\r\n"
                              "0x2800  A = A + 1\r\n"
                              "0x2005  Goto L1:\r\n";
const QStringList Corrected = {"              L1:", "0x2800  A = A + 1", "0x2000  Goto L1:"};

QStringList items(const TForm1& window) {
    QStringList out;
    for (int i = 0; i < window.controlsForTests().ListBox1->count(); ++i)
        out << window.controlsForTests().ListBox1->item(i)->text();
    return out;
}

QStringList opened(const QString& name, const QStringList& program) {
    return QStringList{"  " + name, Start} + program + QStringList{End};
}

// What this process writes to standard error while it lives.
class StandardErrorCapture {
public:
    explicit StandardErrorCapture(const QString& path) : path_(path) {
        std::fflush(stderr);
        saved_ = dup(2);
        std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
        dup2(fileno(file), 2);
        std::fclose(file);
    }
    ~StandardErrorCapture() { restore(); }
    QString text() {
        restore();
        return QString::fromUtf8(readBytes(path_));
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    QString path_;
    int saved_ = -1;
};

struct Outcome {
    int code = -1; // -1: crashed or did not end in time
    QString out, err;
};

} // namespace

class TestOpenFromOutside : public QObject {
    Q_OBJECT

    QTemporaryDir home; // the user's folders, the runtime folder and the files
    QStringList messages;

    QString path(const QString& name) const { return home.filePath(name); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    // The real program, started in the home folder (it keeps Corvel.ini in its current one).
    void startProgram(QProcess& program, const QStringList& arguments,
                      const QProcessEnvironment& env) const {
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
        program.start(VELTRIX_PROGRAM, arguments);
    }

    // Runs the real program to its end, with this test's event loop running meanwhile: the
    // window this test hosts must be able to answer it.
    Outcome run(const QStringList& arguments, const QProcessEnvironment& env) const {
        QProcess program;
        startProgram(program, arguments, env);
        Outcome outcome;
        [&] { QTRY_COMPARE_WITH_TIMEOUT(program.state(), QProcess::NotRunning, 60000); }();
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        } else if (program.exitStatus() == QProcess::NormalExit) {
            outcome.code = program.exitCode();
        }
        outcome.out = QString::fromLocal8Bit(program.readAllStandardOutput());
        outcome.err = QString::fromLocal8Bit(program.readAllStandardError());
        return outcome;
    }

private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        // Set before anything asks for a folder; the programs started inherit them.
        for (const char* folder : {"HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const QString made = path(QString(folder).toLower());
            QVERIFY(QDir().mkpath(made));
            QFile::setPermissions(made, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
            qputenv(folder, QFile::encodeName(made));
        }
        QDir::setCurrent(home.path());
        writeBytes(path("blink.vtrx"), ExampleBytes);
        writeBytes(path("stale.vtrx"), StaleBytes);
        writeBytes(path("-dash.vtrx"), StaleBytes);
    }

    void init() {
        messages.clear();
        Dialogs::hooks().message = [this](QWidget*, const QString& text) { messages << text; };
    }
    void cleanup() { Dialogs::resetHooks(); }

    // Only one file, or nothing; Qt's own arguments are taken before the program sees any.
    void wrongCommandLineGetsTheUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: veltrix [FILE]"
                              << "";
        QTest::newRow("an option and a file") << QStringList{"--files", "blink.vtrx"} << 64 << ""
                                              << "one file at a time";
        QTest::newRow("an option") << QStringList{"-x"} << 64 << ""
                                   << "unknown option \"-x\"";
        QTest::newRow("two files") << QStringList{"blink.vtrx", "stale.vtrx"} << 64 << ""
                                   << "one file at a time";
        QTest::newRow("after Qt's own")
            << QStringList{"-platform", "offscreen", "--frobnicate"} << 64 << ""
            << "unknown option \"--frobnicate\"";
    }
    void wrongCommandLineGetsTheUsage() {
        SKIP_ON_WINDOWS();
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, output);
        QFETCH(QString, error);
        const Outcome outcome = run(arguments, environment());
        QCOMPARE(outcome.code, code);
        QVERIFY2(output.isEmpty() ? outcome.out.isEmpty() : outcome.out.startsWith(output),
                 qPrintable(outcome.out));
        if (!error.isEmpty()) {
            QVERIFY2(outcome.err.startsWith("veltrix: " + error + "\nUsage: veltrix [FILE]"),
                     qPrintable(outcome.err));
        }
    }

    // As Open with that path: the header, the name Save proposes, the corrected jumps.
    void argumentOpensTheFile_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("a path") << QStringList{path("stale.vtrx")} << "stale.vtrx";
        QTest::newRow("relative to the current folder")
            << QStringList{"stale.vtrx"} << "stale.vtrx";
        QTest::newRow("after --") << QStringList{"--", "-dash.vtrx"} << "-dash.vtrx";
    }
    void argumentOpensTheFile() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        std::unique_ptr<MainWindows> windows;
        QCOMPARE(startUp(QStringList{"veltrix"} + arguments, windows), std::nullopt);
        QVERIFY(windows && windows->Form1.isVisible());
        QCOMPARE(items(windows->Form1), opened(file, Corrected));
        QCOMPARE(windows->Form1.controlsForTests().ListBox1->currentRow(), 5); // the end marker
        QCOMPARE(windows->Form1.CurrentFileName, path(file));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }

    // The reason goes to standard error and into a message box; the listing stays empty.
    void unreadableArgumentIsReported_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.vtrx"
                                 << "cannot be opened";
        QTest::newRow("a folder") << "folder.vtrx"
                                  << "cannot be opened: it is a folder";
        QTest::newRow("1 GB large") << "large.vtrx"
                                    << "is larger than 1 MB";
#ifdef Q_OS_UNIX
        if (geteuid() != 0) // root reads every file
            QTest::newRow("unreadable") << "locked.vtrx"
                                        << "Permission denied";
#endif
    }
    void unreadableArgumentIsReported() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QDir().mkpath(path("folder.vtrx"));
        {
            QFile large(path("large.vtrx"));
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(qint64(1) << 30)); // sparse: no disk space taken
        }
        writeBytes(path("locked.vtrx"), ExampleBytes);
        QFile::setPermissions(path("locked.vtrx"), QFileDevice::WriteOwner);

        std::unique_ptr<MainWindows> windows;
        StandardErrorCapture error(path("stderr.txt"));
        QCOMPARE(startUp({"veltrix", path(file)}, windows), std::nullopt);
        const QString said = error.text();
        QFile::remove(path("large.vtrx"));

        const QString why = QString("The file \"%1\" %2").arg(path(file), reason);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(why), qPrintable(messages[0]));
        QVERIFY2(said.contains("veltrix: " + why), qPrintable(said));
        QCOMPARE(items(windows->Form1), (QStringList{Start, End}));
        QVERIFY(windows->Form1.isVisible());
    }

    // The second start ends with 0 and the running window shows its file at the front; a
    // socket that a killed window left behind is replaced, and a start without a file in
    // between (a window of its own) leaves the first window's socket alone.
    void secondStartHandsItsFileOver_data() {
        QTest::addColumn<bool>("crashedBefore");
        QTest::addColumn<bool>("plainStartBetween");
        QTest::newRow("first window") << false << false;
        QTest::newRow("after a window was killed") << true << false;
#ifdef QUIT_AFTER_PAINT
        QTest::newRow("a start without a file in between") << false << true;
#endif
    }
    void secondStartHandsItsFileOver() {
        SKIP_ON_WINDOWS();
        SKIP_WITHOUT_HAND_OVER();
        QFETCH(bool, crashedBefore);
        QFETCH(bool, plainStartBetween);
        const QString server = FileHandOver::serverName();
        if (crashedBefore) {
            QProcess crashed;
            startProgram(crashed, {}, environment());
            QTRY_VERIFY_WITH_TIMEOUT(FileHandOver::windowListens(server), 60000);
            crashed.kill();
            QVERIFY(crashed.waitForFinished());
#ifdef Q_OS_UNIX
            QVERIFY(QFileInfo::exists(server)); // what the crash left
#endif
        }

        std::unique_ptr<MainWindows> windows;
        QCOMPARE(startUp({"veltrix"}, windows), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&windows->Form1));
        QWidget other; // the window the user works in meanwhile
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());

#ifdef QUIT_AFTER_PAINT
        if (plainStartBetween) {
            QProcessEnvironment env = environment();
            env.insert("LD_PRELOAD", QUIT_AFTER_PAINT);
            const Outcome plain = run({}, env);
            QVERIFY2(plain.code == 0, qPrintable(plain.err));
        }
#else
        Q_UNUSED(plainStartBetween);
#endif

        const Outcome second = run({"stale.vtrx"}, environment());
        QVERIFY2(second.code == 0, qPrintable(second.err));
        QTRY_COMPARE(items(windows->Form1), opened("stale.vtrx", Corrected));
        QCOMPARE(windows->Form1.CurrentFileName, path("stale.vtrx"));
        QTRY_VERIFY(windows->Form1.isActiveWindow());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }

    // A dialog of the window (here a question) is answered before a file handed over is
    // opened; the second start does not wait for that.
    void handedOverFileWaitsForAnOpenDialog() {
        SKIP_ON_WINDOWS();
        SKIP_WITHOUT_HAND_OVER();
        std::unique_ptr<MainWindows> windows;
        QCOMPARE(startUp({"veltrix"}, windows), std::nullopt);
        QDialog question(&windows->Form1);
        question.setModal(true);
        question.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), &question);

        const Outcome second = run({"stale.vtrx"}, environment());
        QVERIFY2(second.code == 0, qPrintable(second.err));
        QTest::qWait(600);
        QCOMPARE(items(windows->Form1), (QStringList{Start, End}));

        question.accept();
        QTRY_COMPARE(items(windows->Form1), opened("stale.vtrx", Corrected));
    }

#ifdef Q_OS_UNIX
    // The window's own socket: its user's alone, gone with the window. A sender of more than
    // any path is cut off, one that leaves mid-line is forgotten, and the window takes the
    // next second start's file all the same.
    void handOverSocketTurnsAwayWhatIsNoPath() {
        SKIP_WITHOUT_HAND_OVER();
        const QString name = path("xdg_runtime_dir/hand-over-test");
        QStringList received;
        auto server =
            std::make_unique<FileHandOver::Server>([&](const QString& file) { received << file; });
        QVERIFY(server->listen(name));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(name).permissions() & others, QFileDevice::Permissions());

        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(name).constData(), sizeof address.sun_path);
        const auto connected = [&] {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                close(fd);
                return -1;
            }
            return fd;
        };
        const int flood = connected();
        QVERIFY(flood >= 0);
        const QByteArray noLine(70 * 1024, 'x');
        QCOMPARE(send(flood, noLine.constData(), noLine.size(), MSG_NOSIGNAL),
                 ssize_t(noLine.size()));
        char byte = 0;
        QTRY_COMPARE(recv(flood, &byte, 1, MSG_DONTWAIT), ssize_t(0)); // cut off, no answer
        close(flood);
        const int leaving = connected();
        QVERIFY(leaving >= 0);
        QCOMPARE(send(leaving, "/half", 5, MSG_NOSIGNAL), ssize_t(5));
        close(leaving);

        auto handed = std::async(std::launch::async, [&] {
            return FileHandOver::handToWindow(name, "/folder/blink.vtrx");
        });
        QTRY_VERIFY_WITH_TIMEOUT(
            handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 20000);
        QVERIFY(handed.get());
        QCOMPARE(received, QStringList{"/folder/blink.vtrx"});

        server.reset();
        QVERIFY(!QFileInfo::exists(name));
        QVERIFY(!FileHandOver::windowListens(name));
    }
#endif

    // A file dragged from the file manager onto the listing: one local file is taken and
    // opened; several, or a web address, are refused and change nothing.
    void droppedFileIsOpened_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("taken");
        const QUrl blink = QUrl::fromLocalFile(path("blink.vtrx"));
        QTest::newRow("one file") << QList<QUrl>{blink} << true;
        QTest::newRow("two files")
            << QList<QUrl>{blink, QUrl::fromLocalFile(path("stale.vtrx"))} << false;
        QTest::newRow("a web address") << QList<QUrl>{QUrl("https://example.org/a.vtrx")} << false;
    }
    void droppedFileIsOpened() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, taken);
        MainWindows windows;
        windows.Form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.Form1));
        QWindow* window = windows.Form1.windowHandle();
        const QPoint onListing = windows.Form1.controlsForTests().ListBox1->geometry().center();

        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(onListing, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        if (taken) {
            QDropEvent drop(onListing, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window, &drop);
            QVERIFY(drop.isAccepted());
        }

        const QStringList expected =
            taken ? opened("blink.vtrx",
                           QString::fromUtf8(ExampleBytes).split("\r\n", Qt::SkipEmptyParts))
                  : QStringList{Start, End};
        QTRY_COMPARE(items(windows.Form1), expected);
        QCOMPARE(windows.Form1.CurrentFileName, taken ? path("blink.vtrx") : QString());
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(TestOpenFromOutside)
#include "test_open_from_outside.moc"
