/*
 * Runs LoadProgram on listings held in memory and checks the machine and the text field
 * afterwards. The first and last line of a listing are never loaded; each line between them whose
 * first six characters hold a number fills the next address, its high byte going to OpcodeMemory
 * and its low byte to OperandMemory. The counters change only when the whole load succeeds, so a
 * bad word leaves them as they were, and a program of more than 256 words is refused before
 * anything is touched.
 */
#include "sim_fixture.h"

#include "program/errors.h"

#include <QtTest>

using namespace simtest;

namespace {

// A machine that an earlier load filled with 0xAA / 0xBB everywhere.
Machine usedMachine() {
    // 0xAABB marks a cell that the load under test has not written. The counters fit each other
    // (addresses 0..7, 8 instructions) and differ from what a successful load here leaves, so a
    // value left behind fails a check.
    Machine m;
    m.OpcodeMemory.fill(0xAA);
    m.OperandMemory.fill(0xBB);
    m.LastAddress = 7;
    m.ProgramCounter = 3;
    m.InstructionCount = 8;
    return m;
}

using Lines = std::vector<std::string>;

} // namespace

// Lets addColumn and QFETCH carry a Lines value. It stands outside the unnamed namespace because
// the macro specialises a Qt template, which must be done at global scope.
Q_DECLARE_METATYPE(Lines)

class TestSimLoader : public QObject {
    Q_OBJECT
private slots:
    void load_data() {
        QTest::addColumn<Lines>("listing"); // the whole listing, sentinels included
        QTest::addColumn<QString>("dump");
        QTest::addColumn<int>("lastAddress");
        QTest::addColumn<int>("instructionCount");
        QTest::addColumn<QList<int>>("words"); // addresses 0.. ; the rest keeps 0xAABB

        // With no words the last address is 0 - 1, held as 255. A full machine also ends at 255,
        // so only the instruction count of 0 tells the two apart.
        QTest::newRow("sentinels only")
            << Lines{"        <<<", "        >>>"} << "p0  " << 255 << 0 << QList<int>{};
        QTest::newRow("fewer than two lines")
            << Lines{"        >>>"} << "p0  " << 255 << 0 << QList<int>{};
        // The dump is "p", the instruction count, two spaces, then each word in decimal with a
        // space after it: 0x2000 is 32 * 256 = 8192.
        QTest::newRow("three instructions")
            << withSentinels({"0x0105  A = 5", "0x2000  Goto L1:", "0x4900  End"})
            << "p3  261 8192 18688 " << 2 << 3 << QList<int>{0x0105, 0x2000, 0x4900};
        // The Goto is at index 6 of the listing but lands at address 2, because the three lines
        // with a blank word column are passed over.
        QTest::newRow("labels and remarks take no address")
            << withSentinels({"              L1:", "0x0105  A = 5", "              Rem Name",
                              "0x2800  A = A + 1", "              L2:", "0x2001  Goto L2:"})
            << "p3  261 10240 8193 " << 2 << 3 << QList<int>{0x0105, 0x2800, 0x2001};
        // The file name takes the first place here, so the start marker lies inside the loaded
        // range and is skipped for its blank word column.
        QTest::newRow("opened file: header and start marker are not loaded")
            << Lines{"  blink.txt", "        <<<", "0x0303  C = 3", "0x4900  End", "        >>>"}
            << "p2  771 18688 " << 1 << 2 << QList<int>{0x0303, 0x4900};
        // The ends are left out by position and not by their text: only 0x0202 = 514 is loaded.
        QTest::newRow("the sentinels themselves are never read")
            << Lines{"0x0101  A = 1", "0x0202  B = 2", "0x0303  C = 3"} << "p1  514 " << 0 << 1
            << QList<int>{0x0202};
        QTest::newRow("upper-case prefix from a file")
            << withSentinels({"0X01FF  A = 255"}) << "p1  511 " << 0 << 1 << QList<int>{0x01FF};
        // A hand-edited word outside 0..65535: quotient and remainder keep their sign.
        QTest::newRow("negative word")
            << withSentinels({" -12"}) << "p1  -12 " << 0 << 1 << QList<int>{0x00F4};
        // Counted by its first two characters, loaded by its first six: not counted here.
        QTest::newRow("loaded but not counted")
            << withSentinels({"0x0101  A = 1", "   5"}) << "p1  257 5 " << 0 << 1
            << QList<int>{0x0101, 0x0005};
    }
    void load() {
        QFETCH(Lines, listing);
        QFETCH(QString, dump);
        QFETCH(int, lastAddress);
        QFETCH(int, instructionCount);
        QFETCH(QList<int>, words);

        Machine m = usedMachine();
        m.RegA = 9;
        m.StepMode = true;
        VectorListing l(listing, static_cast<int>(listing.size()) - 1);
        // The old text must be gone from the dump, not stand in front of it.
        MemoryTextField edit8("old");
        LoadProgram(l, edit8, m);

        QCOMPARE(QString::fromStdString(edit8.text()), dump);
        QCOMPARE(int(m.LastAddress), lastAddress);
        QCOMPARE(m.InstructionCount, instructionCount);
        QCOMPARE(m.ProgramCounter, 0);
        // All 256 cells are compared, so a write past the program's end shows too. The word -12
        // divides into 0 and -12, and the bytes 0 and 244 make 0x00F4.
        for (int a = 0; a < 256; ++a) {
            const int expected = a < words.size() ? words[a] : 0xAABB;
            QCOMPARE(m.OpcodeMemory[a] * 256 + m.OperandMemory[a], expected);
        }
        // Loading touches no register and no run flag.
        QCOMPARE(int(m.RegA), 9);
        QVERIFY(m.StepMode);
    }

    void shorterProgramAfterLongerKeepsTheRest() {
        // The first load fills addresses 0..3, the second only 0 and 1. LastAddress then marks the
        // new end, although cells 2 and 3 still hold words.
        Machine m;
        MemoryTextField edit8;
        VectorListing longer(withSentinels({"0x0101", "0x0202", "0x0303", "0x0404"}), 5);
        LoadProgram(longer, edit8, m);
        VectorListing shorter(withSentinels({"0x0109", "0x4900"}), 3);
        LoadProgram(shorter, edit8, m);

        QCOMPARE(int(m.LastAddress), 1);
        QCOMPARE(int(m.OpcodeMemory[1]), 0x49);
        QCOMPARE(int(m.OpcodeMemory[2]), 0x03); // the older program's cells stay
        QCOMPARE(int(m.OperandMemory[3]), 0x04);
    }

    void badHexWordStopsTheLoadAtThatLine() {
        Machine m = usedMachine();
        VectorListing l(withSentinels({"0x0105  A = 5", "0xZZ01  bad", "0x4900  End"}), 4);
        MemoryTextField edit8;
        try {
            LoadProgram(l, edit8, m);
            QFAIL("no error raised");
        } catch (const ConversionError& e) {
            QCOMPARE(QString(e.what()), QString("\"$ZZ01\" is an invalid integer"));
        }
        // The count of 3 includes the bad line, as counting comes before converting; 261 is the
        // one word converted before the error.
        QCOMPARE(QString::fromStdString(edit8.text()), QString("p3  261 "));
        QCOMPARE(int(m.OpcodeMemory[0]), 0x01);
        QCOMPARE(int(m.OpcodeMemory[1]), 0xAA);
        // These three are set only after the last line, so they still describe the earlier program
        // while cell 0 already holds the new word.
        QCOMPARE(int(m.LastAddress), 7);
        QCOMPARE(m.ProgramCounter, 3);
        QCOMPARE(m.InstructionCount, 8);
    }

    void sizeLimit_data() {
        QTest::addColumn<int>("instructions");
        QTest::addColumn<int>("loadOnlyLines"); // lines loaded but not counted ("   5")
        QTest::addColumn<bool>("refused");
        QTest::newRow("256 fit") << 256 << 0 << false;
        QTest::newRow("257 refused") << 257 << 0 << true;
        QTest::newRow("257 loadable lines refused") << 250 << 7 << true;
    }
    void sizeLimit() {
        QFETCH(int, instructions);
        QFETCH(int, loadOnlyLines);
        QFETCH(bool, refused);

        Lines program;
        for (int i = 0; i < instructions; ++i)
            program.push_back(i % 2 ? "0x4A00  Nop" : "0x2800  A = A + 1");
        for (int i = 0; i < loadOnlyLines; ++i)
            program.push_back("   5");
        // End takes the place of the last line. In the mixed case that leaves 251 lines with a hex
        // word and 6 of "   5", still 257 to load.
        program.back() = "0x4900  End";
        VectorListing l(withSentinels(program), static_cast<int>(program.size()) + 1);
        Machine m = usedMachine();
        MemoryTextField edit8("before");

        if (!refused) {
            LoadProgram(l, edit8, m);
            QCOMPARE(int(m.LastAddress), 255);
            QCOMPARE(m.InstructionCount, 256);
            QCOMPARE(int(m.OpcodeMemory[255]), 0x49);
            QCOMPARE(int(m.OpcodeMemory[0]), 0x28);
            return;
        }
        try {
            LoadProgram(l, edit8, m);
            QFAIL("a program longer than the machine was loaded");
        } catch (const ProgramTooLongError& e) {
            // In the simulator's language, like its other messages.
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString("Das Programm hat 257 Befehle; der Simulator fasst höchstens 256. "
                             "Es wurde nichts geladen."));
        }
        // Nothing half-loaded.
        QCOMPARE(describe(m), describe(usedMachine()));
        // The refusal comes before the field is written, unlike a bad word, which leaves the dump
        // begun.
        QCOMPARE(QString::fromStdString(edit8.text()), QString("before"));
    }
};

QTEST_APPLESS_MAIN(TestSimLoader)
#include "test_sim_loader.moc"
