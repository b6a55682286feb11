// The recovery copy's write on a disk that fails (faulty_disk.h in the place of the system
// calls): every way a write can break keeps the last good copy and leaves nothing else, and
// the pupil is told once when the copy can no longer be kept and once when it can again.
#include "faulty_disk.h"

#include "platform/system_reason.h"
#include "program/errors.h"
#include "program/recovery_file.h"
#include "program/replace_file.h"

#include <QtTest>

using faulty_disk::disk;
using faulty_disk::Fault;

Q_DECLARE_METATYPE(Fault)

namespace {

const std::string Path = "/data/unsaved-1.recovery";

// The write's failure as the user reads it, or empty when it worked.
std::string written(const std::string& text) {
    try {
        veltrix::writeFileWhole(Path, text);
        return {};
    } catch (const veltrix::FileError& e) {
        return e.what();
    }
}

QString onDisk() {
    QStringList files;
    for (const auto& [path, content] : disk().files)
        files << QString::fromStdString(path + ": " + content);
    return files.join(" | ");
}

} // namespace

class TestWholeWrite : public QObject {
    Q_OBJECT

private slots:
    void init() { disk() = {}; }

    void failedWriteKeepsTheLastGoodCopy_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("copyBefore");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no room for the new file") << Fault::Create << true << "cannot be created";
        QTest::newRow("disk fills while writing") << Fault::Write << true << "could not be written";
        QTest::newRow("end lost at the close") << Fault::Close << true << "could not be written";
        QTest::newRow("new file cannot take the place")
            << Fault::Replace << true << "cannot be created";
        QTest::newRow("first copy, disk fills") << Fault::Write << false << "could not be written";
    }
    void failedWriteKeepsTheLastGoodCopy() {
        QFETCH(Fault, fault);
        QFETCH(bool, copyBefore);
        QFETCH(QString, failure);
        if (copyBefore)
            QCOMPARE(written("good"), std::string());
        disk().fault = fault;
        QCOMPARE(QString::fromStdString(written("a longer and better copy")),
                 QString("The file \"%1\" %2: %3.")
                     .arg(QString::fromStdString(Path), failure,
                          QString::fromStdString(veltrix::systemReason(ENOSPC))));
        QCOMPARE(onDisk(), copyBefore ? QString::fromStdString(Path + ": good") : QString());
    }

    // A disk that fills, is emptied and fills again.
    void toldOnceWhenItFailsAndOnceWhenItWorksAgain() {
        const Fault faults[] = {Fault::None, Fault::Write, Fault::Create, Fault::Write,
                                Fault::None, Fault::None,  Fault::Replace};
        const QStringList expected = {"", "cannot", "", "", "again", "", "cannot"};
        veltrix::RecoveryNotices notices;
        QStringList told;
        std::string good;
        for (int i = 0; i < int(std::size(faults)); ++i) {
            disk().fault = faults[i];
            const std::string text = "copy " + std::to_string(i);
            const std::string failure = written(text);
            if (failure.empty())
                good = text;
            const QString notice = QString::fromStdString(notices.afterWrite(failure));
            told << (notice.isEmpty()                    ? ""
                     : notice.contains("cannot be kept") ? "cannot"
                     : notice.contains("again")          ? "again"
                                                         : notice);
            if (i == 1)
                QCOMPARE(notice, "The unsaved program cannot be kept for recovery. " +
                                     QString::fromStdString(failure));
            QCOMPARE(onDisk(), QString::fromStdString(Path + ": " + good));
        }
        QCOMPARE(told, expected);
    }
};

QTEST_GUILESS_MAIN(TestWholeWrite)
#include "test_whole_write.moc"
