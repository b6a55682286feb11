// The recovery file where it cannot be kept, in the shown main window: its data folder on a
// small file system that fills or turns read-only after a good copy was written, or missing
// from the start. The last good copy stays whole; the status line says so once, without
// taking the pupil's keys, and says again when the copy is kept once more. The small file
// system is a tmpfs mounted for the test; where mounting is not possible (not root, no
// mount), those rows are skipped (tests/program/test_whole_write.cpp covers the same logic
// on a simulated disk).
#include "form1.h"
#include "program/recovery_file.h"
#include "ui_form1.h"

#include <QStatusBar>
#include <QtTest>

#include <memory>

namespace {

const QString Cannot = "The unsaved program cannot be kept for recovery. ";
const QString Again = "The unsaved program is kept for recovery again.";

std::vector<std::string> listingOf(TForm1& window) {
    std::vector<std::string> lines;
    for (int i = 0; i < window.listing().count(); ++i)
        lines.push_back(window.listing().line(i));
    return lines;
}

// The lines of the folder's recovery file; empty when it has none that reads whole.
std::vector<std::string> keptIn(const QString& folder) {
    const QStringList names = QDir(folder).entryList({"unsaved-*.recovery"}, QDir::Files);
    if (names.size() != 1)
        return {};
    QFile file(QDir(folder).filePath(names.first()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        return veltrix::readRecoveryText(file.readAll().toStdString()).lines;
    } catch (const veltrix::RecoveryFileError&) {
        return {};
    }
}

int run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class TestRecoveryFullDisk : public QObject {
    Q_OBJECT

    QString startFolder;
    std::unique_ptr<QTemporaryDir> dir;
    QString mounted;

private slots:
    void initTestCase() { startFolder = QDir::currentPath(); }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(dir->path())); // the settings file
    }
    void cleanup() {
        // The read-only view too, where a failed row left it.
        for (int i = 0; i < 2 && !mounted.isEmpty(); ++i)
            run("umount", {mounted});
        mounted.clear();
        QDir::setCurrent(startFolder);
    }

    void lastGoodCopyStaysAndTheWindowSaysSoOnce_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << "full"
                                   << "No space left on device";
        QTest::newRow("read-only") << "read-only"
                                   << "Read-only file system";
        QTest::newRow("missing from the start") << "missing"
                                                << "No file can be made in";
    }
    void lastGoodCopyStaysAndTheWindowSaysSoOnce() {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        QString folder = dir->filePath("data");
        const QString blocker = dir->filePath("blocked");
        if (how == "missing") {
            // A file where the folder would be made.
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
            folder = blocker + "/veltrix";
        } else {
            QVERIFY(QDir().mkpath(folder));
            QString output;
            if (run("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}, &output) != 0)
                QSKIP(qPrintable("a small file system cannot be mounted here: " + output));
            mounted = folder;
        }

        TForm1 window;
        window.startRecovery(folder);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy told(window.statusBar(), &QStatusBar::messageChanged);
        Ui::TForm1& ui = window.controlsForTests();

        std::vector<std::string> good;
        if (how != "missing") {
            QTest::mouseClick(ui.Button1, Qt::LeftButton); // "A = "
            good = listingOf(window);
            QTRY_VERIFY(keptIn(folder) == good);
        }

        if (how == "full") {
            QFile filler(folder + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        } else if (how == "read-only") {
            // A read-only view laid over the folder: the window's lock file stays open below
            // it, which a remount of the file system itself would refuse.
            QCOMPARE(run("mount", {"--bind", folder, folder}), 0);
            QCOMPARE(run("mount", {"-o", "remount,bind,ro", folder}), 0);
        }
        for (int i = 0; i < 20; ++i)
            QTest::mouseClick(ui.Button57, Qt::LeftButton); // "Nop"
        ui.Edit1->setFocus();
        QTRY_VERIFY(window.statusBar()->currentMessage().startsWith(Cannot));
        QVERIFY2(window.statusBar()->currentMessage().contains(reason),
                 qPrintable(window.statusBar()->currentMessage()));
        // Nothing modal: the pupil types on where they were.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(QApplication::focusWidget(), ui.Edit1);
        QTest::keyClicks(ui.Edit1, "2");
        QCOMPARE(ui.Edit1->text(), QString("12"));
        QVERIFY(keptIn(folder) == good);

        // Said once, however many writes fail after it.
        QTest::mouseClick(ui.Button57, Qt::LeftButton);
        QTest::qWait(2 * TForm1::RecoveryDelayMs);
        QVERIFY(keptIn(folder) == good);
        QCOMPARE(told.count(), 1);

        if (how == "full")
            QVERIFY(QFile::remove(folder + "/filler"));
        else if (how == "read-only")
            QCOMPARE(run("umount", {folder}), 0);
        else
            QVERIFY(QFile::remove(blocker));
        QTest::mouseClick(ui.Button57, Qt::LeftButton);
        QTRY_COMPARE(window.statusBar()->currentMessage(), Again);
        QVERIFY(keptIn(folder) == listingOf(window));
        QCOMPARE(told.count(), 2);
    }
};

QTEST_MAIN(TestRecoveryFullDisk)
#include "test_recovery_full_disk.moc"
