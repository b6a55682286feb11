// The recovery file's text: what is written reads back the same, and a text that is not a
// whole recovery file of this version is refused with its reason.
#include "program/recovery_file.h"

#include <QtTest>

using namespace veltrix;

namespace {

// The remark holds a line break followed by text that looks like a length and a colon, and the
// file name holds a break too. A reader that split at breaks instead of counting by the stored
// lengths would fail on them.
RecoveryState example() {
    RecoveryState state;
    state.lines = {"  blink.vtrx",
                   "        <<<",
                   "              L1:",
                   "0x2000  Goto L1:",
                   "              Rem line\nbreak: 12:x",
                   "0x18FA  Delay \xc2\xb5s = 250",
                   "        >>>"};
    // The last index of seven lines, thus the largest one allowed; a row below raises it to 7 to
    // have it refused.
    state.selected = 6;
    state.fileName = "/home/pupil/lesson 3\n/blink.vtrx";
    state.changedAt = 1797432000;
    state.NextAddress = 3;
    state.LabelCounter = 1;
    state.breakpoints = {3, 5};
    return state;
}

} // namespace

class TestRecoveryFile : public QObject {
    Q_OBJECT

private slots:
    void readsBackWhatWasWritten() {
        const RecoveryState state = example();
        QVERIFY(readRecoveryText(recoveryText(state)) == state);
        // The smallest state that can be read: the two markers and defaults for all else.
        RecoveryState bare;
        bare.lines = {"        <<<", "        >>>"};
        QVERIFY(readRecoveryText(recoveryText(bare)) == bare);
        // Without breakpoints the text is that of the earlier writers, which read it too.
        QVERIFY(recoveryText(bare).find("breakpoints") == std::string::npos);
    }

    void refusesWhatIsNotAWholeFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QByteArray whole = QByteArray::fromStdString(recoveryText(example()));
        QTest::newRow("empty") << QByteArray() << "it is empty";
        QTest::newRow("a program file")
            << QByteArray("0x4900  End\r\n") << "it is not a Veltrix recovery file";
        QTest::newRow("another version")
            << QByteArray(whole).replace("recovery 1", "recovery 2") << "another version (2)";
        // Ends after "Go", inside a line whose stored length promises more.
        QTest::newRow("cut in a line") << whole.left(whole.indexOf("Goto") + 2) << "cut short";
        QTest::newRow("cut before the end") << whole.left(whole.size() - 4) << "cut short";
        QTest::newRow("more after the end") << whole + "0x4900  End\n"
                                            << "does not end where";
        // The line has 16 bytes, so a length of 17 reaches one byte beyond it.
        QTest::newRow("wrong length")
            << QByteArray(whole).replace("16:0x2000", "17:0x2000") << "wrong length";
        QTest::newRow("count too large")
            << QByteArray(whole).replace("lines 7", "lines 99") << "cut short";
        QTest::newRow("breakpoint outside")
            << QByteArray(whole).replace("breakpoints 3 5", "breakpoints 3 9") << "outside";
        QTest::newRow("count no number")
            << QByteArray(whole).replace("lines 7", "lines -7") << "lines is no number";
        // Twenty nines do not fit into 64 bits, so the number must be refused while it is read and
        // not wrap to a small length.
        QTest::newRow("huge length")
            << QByteArray(whole).replace("16:0x2000", "99999999999999999999:0x2000")
            << "line is no number";
        QTest::newRow("selection past the end")
            << QByteArray(whole).replace("selected 6", "selected 7") << "no program range";
        // A state without lines can be written but not read back, since it has no markers.
        QTest::newRow("no program range")
            << QByteArray::fromStdString(recoveryText(RecoveryState{})) << "no program range";
    }
    void refusesWhatIsNotAWholeFile() {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        try {
            readRecoveryText(text.toStdString());
            QFAIL("read");
        } catch (const RecoveryFileError& e) {
            QVERIFY2(QString(e.what()).contains(reason), e.what());
        }
    }

    // A file cut short anywhere, as by a crash during a write that did not replace it
    // whole, is refused.
    void everyShorterPrefixIsRefused() {
        const std::string whole = recoveryText(example());
        // Stops one short of the full size, so even a text that lacks just its last byte must be
        // refused, and n = 0 covers the empty one.
        for (std::size_t n = 0; n < whole.size(); ++n)
            QVERIFY_THROWS_EXCEPTION(RecoveryFileError, readRecoveryText(whole.substr(0, n)));
    }
};

QTEST_APPLESS_MAIN(TestRecoveryFile)
#include "test_recovery_file.moc"
