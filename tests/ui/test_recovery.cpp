// Recovery after a crash, with real processes: the program's windows (recovery_driver,
// built as main() builds them) change the listing and are killed with SIGKILL; the next
// start offers the program and restores its exact lines, or forgets it when declined.
// Each test has its own data and home folders.
#include "program/program_file.h"
#include "program/recovery_file.h"
#include "program/test_program_file_bytes.h"

#include <QtTest>

#include <memory>

using namespace program_file_test;

namespace {

struct Run {
    QStringList questions, lines;
    QString modified, file, errors;
    int exitCode = -1;
};

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::vector<std::unique_ptr<QProcess>> running;

    QString dataFolder() const { return dir->filePath("data/veltrix"); }
    QStringList recoveryFiles() const {
        return QDir(dataFolder()).entryList({"*.recovery"}, QDir::Files, QDir::Name);
    }

    std::unique_ptr<QProcess> driver(const QStringList& args) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", dir->filePath("data"));
        env.insert("XDG_CONFIG_HOME", dir->filePath("config"));
        env.insert("HOME", dir->filePath("home"));
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(dir->path());
        process->start(RECOVERY_DRIVER, args);
        return process;
    }

    // Starts a window that changes its listing and stays until it is killed; gives the
    // lines it holds once its recovery file holds them too.
    QStringList startEditing(const QString& file = QString()) {
        running.push_back(driver(file.isEmpty() ? QStringList{"edit"} : QStringList{"edit", file}));
        QProcess& process = *running.back();
        QByteArray out;
        while (!out.contains("ready\n")) {
            if (!process.waitForReadyRead(60000)) {
                qWarning("%s", process.readAllStandardError().constData());
                return {"the window never got ready"};
            }
            out += process.readAllStandardOutput();
        }
        QStringList lines;
        for (const QString& line : QString::fromUtf8(out).split('\n'))
            if (line.startsWith("line: "))
                lines << line.mid(6);
        return lines;
    }

    void killAll() {
        for (auto& process : running) {
            process->kill(); // SIGKILL
            process->waitForFinished(30000);
        }
        running.clear();
    }

    Run start(const QString& answer) {
        auto process = driver({"start", answer});
        Run run;
        if (!process->waitForFinished(60000))
            return run;
        run.exitCode = process->exitCode();
        run.errors = QString::fromUtf8(process->readAllStandardError());
        for (const QString& line :
             QString::fromUtf8(process->readAllStandardOutput()).split('\n')) {
            const QString what = line.section(": ", 0, 0);
            const QString text = line.section(": ", 1);
            if (what == "question")
                run.questions << text;
            else if (what == "line")
                run.lines << text;
            else if (what == "modified")
                run.modified = text;
            else if (what == "file")
                run.file = text;
        }
        return run;
    }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { killAll(); }

    void killedProgramIsOfferedAtTheNextStart_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("restored") << "yes";
        QTest::newRow("declined") << "no";
        QTest::newRow("closed without an answer") << "later";
    }
    void killedProgramIsOfferedAtTheNextStart() {
        QFETCH(QString, answer);
        const QString file = dir->filePath("blink.vtrx");
        writeBytes(file, ExampleBytes);
        const QStringList lines = startEditing(file);
        QCOMPARE(lines.size(), 11); // header, markers, 5 from the file, 3 clicked
        QCOMPARE(recoveryFiles().size(), 1);
        killAll();

        const Run run = start(answer);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.questions.size(), 1);
        QVERIFY2(run.questions[0].contains("8 lines") && run.questions[0].contains(file),
                 qPrintable(run.questions[0]));
        if (answer == "later") {
            QCOMPARE(run.lines, (QStringList{"        <<<", "        >>>"}));
            QCOMPARE(recoveryFiles().size(), 1);
            // Offered again at the next start, as it was.
            QCOMPARE(start("yes").lines, lines);
        } else if (answer == "yes") {
            QCOMPARE(run.lines, lines);
            QCOMPARE(run.modified, QString("1"));
            QCOMPARE(run.file, file);
        } else {
            QCOMPARE(run.lines, (QStringList{"        <<<", "        >>>"}));
            QCOMPARE(run.modified, QString("0"));
            QCOMPARE(recoveryFiles(), QStringList());
            // Asked once: the next start finds nothing.
            QCOMPARE(start("yes").questions, QStringList());
        }
    }

    // Each running window keeps its own file; a start while they run offers neither.
    void runningWindowsKeepTheirOwnFiles() {
        const QString file = dir->filePath("blink.vtrx");
        writeBytes(file, ExampleBytes);
        const QStringList first = startEditing();
        const QStringList second = startEditing(file);
        QVERIFY(first != second);
        const QStringList names = recoveryFiles();
        QCOMPARE(names.size(), 2);
        QSet<QStringList> kept;
        for (const QString& name : names) {
            QStringList lines;
            for (const std::string& line :
                 veltrix::readRecoveryText(
                     readBytes(QDir(dataFolder()).filePath(name)).toStdString())
                     .lines)
                lines << QString::fromStdString(line);
            kept << lines;
        }
        QCOMPARE(kept, (QSet<QStringList>{first, second}));
        QCOMPARE(start("yes").questions, QStringList());

        killAll();
        // Both are left over now: one is offered and restored, the other stays for later.
        const Run run = start("yes");
        QCOMPARE(run.questions.size(), 1);
        QVERIFY(run.lines == first || run.lines == second);
        QCOMPARE(recoveryFiles().size(), 2);
    }

    // Only a file named as a window's slot is offered: "unsaved-N.recovery", N from 1 to
    // 999999 as written, without a leading zero.
    void onlySlotNamesAreOffered_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("offered");
        QTest::newRow("a slot") << "unsaved-7.recovery" << true;
        QTest::newRow("the highest slot") << "unsaved-999999.recovery" << true;
        QTest::newRow("slot 0") << "unsaved-0.recovery" << false;
        QTest::newRow("a leading zero") << "unsaved-07.recovery" << false;
        QTest::newRow("seven digits") << "unsaved-1000000.recovery" << false;
        QTest::newRow("no number") << "unsaved-.recovery" << false;
        QTest::newRow("a letter") << "unsaved-7a.recovery" << false;
        QTest::newRow("another ending") << "unsaved-7.recovery.old" << false;
        QTest::newRow("another beginning") << "old-unsaved-7.recovery" << false;
    }
    void onlySlotNamesAreOffered() {
        QFETCH(QString, name);
        QFETCH(bool, offered);
        QVERIFY(QDir().mkpath(dataFolder()));
        veltrix::RecoveryState state;
        state.lines = {"        <<<", "0x4A00  Nop", "        >>>"};
        writeBytes(QDir(dataFolder()).filePath(name),
                   QByteArray::fromStdString(veltrix::recoveryText(state)));

        const Run run = start("yes");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.questions.size(), offered ? 1 : 0);
        QCOMPARE(run.lines.size(), offered ? 3 : 2);
    }

    // A file that is not a whole recovery file of this version is never offered; the start
    // says so in one line and goes on.
    void badRecoveryFilesAreIgnored_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        veltrix::RecoveryState state;
        state.lines = {"        <<<", "0x4A00  Nop", "        >>>"};
        const QByteArray whole = QByteArray::fromStdString(veltrix::recoveryText(state));
        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("truncated") << whole.left(whole.size() - 10) << "cut short";
        QTest::newRow("another version")
            << QByteArray(whole).replace("recovery 1", "recovery 9") << "another version";
        QTest::newRow("not ours") << ExampleBytes << "not a Veltrix recovery file";
        QTest::newRow("binary") << QByteArray(4096, '\xff') << "not a Veltrix recovery file";
    }
    void badRecoveryFilesAreIgnored() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(QDir().mkpath(dataFolder()));
        const QString bad = QDir(dataFolder()).filePath("unsaved-1.recovery");
        writeBytes(bad, bytes);

        const Run run = start("yes");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.questions, QStringList());
        QCOMPARE(run.lines, (QStringList{"        <<<", "        >>>"}));
        const QStringList errors = run.errors.split('\n', Qt::SkipEmptyParts);
        QStringList aboutIt;
        for (const QString& line : errors)
            if (line.contains("recovery"))
                aboutIt << line;
        QCOMPARE(aboutIt.size(), 1);
        QVERIFY2(aboutIt[0].contains(reason) && aboutIt[0].contains("unsaved-1.recovery"),
                 qPrintable(aboutIt[0]));
        // Left for whoever wants to look into it.
        QCOMPARE(readBytes(bad), bytes);
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "test_recovery.moc"
