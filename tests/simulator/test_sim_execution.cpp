// Programs run tick by tick through the simulator core.
#include "sim_fixture.h"

#include <QtTest>

using namespace simtest;

using Lines = std::vector<std::string>;
// Lets a program travel through the test table, which stores its columns as QVariant.
Q_DECLARE_METATYPE(Lines)

class TestSimExecution : public QObject {
    Q_OBJECT
private slots:
    // Each program runs from "start" until its "End" stops the tick.
    void programs_data() {
        // In each instruction the last two hex digits are the operand: 0x01C8 puts 0xC8 = 200 into
        // A. For a jump they are the target address, counted from 0 over instructions alone, as
        // label and remark lines take no address.
        QTest::addColumn<Lines>("program");
        QTest::addColumn<QString>("status"); // Label8 after the last tick
        QTest::addColumn<QString>("edit8");

        // 200 + 100 = 300, and 300 - 256 = 44.
        QTest::newRow("A + B wraps")
            << Lines{"0x01C8  A = 200", "0x0264  B = 100", "0x2A00  A = A + B", "0x4900  End"}
            << "A = 44   B = 100  C = 0  D = 0  [B+(0)] = 0"
            << "";
        // 5 - 10 = -5, which becomes 256 - 5 = 251.
        QTest::newRow("A - B wraps")
            << Lines{"0x0105  A = 5", "0x020A  B = 10", "0x2B00  A = A - B", "0x4900  End"}
            << "A = 251   B = 10  C = 0  D = 0  [B+(0)] = 0"
            << "";
        // 16 * 16 = 256, whose low 8 bits are all zero.
        QTest::newRow("A * B keeps the low 8 bits")
            << Lines{"0x0110  A = 16", "0x0210  B = 16", "0x2C00  A = A * B", "0x4900  End"}
            << "A = 0   B = 16  C = 0  D = 0  [B+(0)] = 0"
            << "";
        QTest::newRow("A / B drops the remainder")
            << Lines{"0x0107  A = 7", "0x0202  B = 2", "0x2D00  A = A / B", "0x4900  End"}
            << "A = 3   B = 2  C = 0  D = 0  [B+(0)] = 0"
            << "";
        QTest::newRow("A - 1 from 0") << Lines{"0x2900  A = A - 1", "0x4900  End"}
                                      << "A = 255   B = 0  C = 0  D = 0  [B+(0)] = 0"
                                      << "";
        // 129 is 1000 0001 in binary; shifted left it would be 258, and without the lost bit 2
        // remains.
        QTest::newRow("Shl loses bit 7")
            << Lines{"0x0181  A = 129", "0x3100  A = A Shl 1", "0x4900  End"}
            << "A = 2   B = 0  C = 0  D = 0  [B+(0)] = 0"
            << "";
        QTest::newRow("Shr loses bit 0")
            << Lines{"0x0181  A = 129", "0x3200  A = A Shr 1", "0x4900  End"}
            << "A = 64   B = 0  C = 0  D = 0  [B+(0)] = 0"
            << "";
        QTest::newRow("Not") << Lines{"0x010F  A = 15", "0x3300  A = Not A", "0x4900  End"}
                             << "A = 240   B = 0  C = 0  D = 0  [B+(0)] = 0"
                             << "";
        // 200 > 100 unsigned: the jump skips "A = 0".
        QTest::newRow("If A>B is unsigned") << Lines{"0x01C8  A = 200",         "0x0264  B = 100",
                                                     "0x2304  If A>B Goto L1:", "0x0100  A = 0",
                                                     "              L1:",       "0x4900  End"}
                                            << "A = 200   B = 100  C = 0  D = 0  [B+(0)] = 0"
                                            << "";
        // Both jumps lead to address 6, the "End". Only falling through both reaches the two
        // increments, 7 + 2 = 9; a jump would leave A at 7.
        QTest::newRow("equal values: neither > nor < jumps")
            << Lines{"0x0107  A = 7",           "0x0207  B = 7",     "0x2306  If A>B Goto L1:",
                     "0x2406  If A<B Goto L1:", "0x2800  A = A + 1", "0x2800  A = A + 1",
                     "              L1:",       "0x4900  End"}
            << "A = 9   B = 7  C = 0  D = 0  [B+(0)] = 0"
            << "";
        // The target is address 4, past the "A = 0" at address 3, so A keeps its 7.
        QTest::newRow("If A=B jumps on equal") << Lines{"0x0107  A = 7",           "0x0207  B = 7",
                                                        "0x2204  If A=B Goto L1:", "0x0100  A = 0",
                                                        "              L1:",       "0x4900  End"}
                                               << "A = 7   B = 7  C = 0  D = 0  [B+(0)] = 0"
                                               << "";
        // The body runs four times: once, then three jumps back.
        QTest::newRow("C*Goto L runs C + 1 times")
            << Lines{"0x0303  C = 3", "              L1:", "0x2800  A = A + 1",
                     "0x2501  C*Goto L1:", "0x4900  End"}
            << "A = 4   B = 0  C = 0  D = 0  [B+(0)] = 0"
            << "";
        // C is tested before it is counted down: it stays 0 rather than wrapping to 255, and A = 9
        // is reached only without the jump.
        QTest::newRow("C*Goto L with C 0 falls through")
            << Lines{"0x2503  C*Goto L1:", "0x0109  A = 9", "0x4900  End",
                     "              L1:", "0x4900  End"}
            << "A = 9   B = 0  C = 0  D = 0  [B+(0)] = 0"
            << "";
        QTest::newRow("D*Goto L") << Lines{"0x0402  D = 2",
                                           "              L1:", "0x2800  A = A + 1",
                                           "0x2601  D*Goto L1:", "0x4900  End"}
                                  << "A = 3   B = 0  C = 0  D = 0  [B+(0)] = 0"
                                  << "";
        // The status names the cell that was written, 255, while B has already moved on to 0.
        QTest::newRow("[B+] = A at 255 wraps B")
            << Lines{"0x02FF  B = 255", "0x0109  A = 9", "0x3B00  [B+] = A", "0x4900  End"}
            << "A = 9   B = 0  C = 0  D = 0  [B+(255)] = 9"
            << "";
        // A is cleared in between, so 42 can only come from memory. B ends at 11 because the read
        // also moves it on by one.
        QTest::newRow("A = [B+] reads back")
            << Lines{"0x020A  B = 10", "0x012A  A = 42",   "0x3B00  [B+] = A", "0x020A  B = 10",
                     "0x0100  A = 0",  "0x3A00  A = [B+]", "0x4900  End"}
            << "A = 42   B = 11  C = 0  D = 0  [B+(10)] = 42"
            << "";
        // With pull-ups on bits 0 and 1 the whole port reads 3, which is kept in B; Pin0 alone
        // then reads 1.
        QTest::newRow("Pin and Pin0 read the pull-ups")
            << Lines{"0x0A03  Pullup = 3", "0x3F00  A = Pin", "0x3400  B = A", "0x4000  A = Pin0",
                     "0x4900  End"}
            << "A = 1   B = 3  C = 0  D = 0  [B+(0)] = 0"
            << "";
        // 255 without bits 0 and 1 is 252.
        QTest::newRow("Pulldown clears the same pull-ups")
            << Lines{"0x0AFF  Pullup = 255", "0x0B03  Pulldown = 3", "0x3F00  A = Pin",
                     "0x4900  End"}
            << "A = 252   B = 0  C = 0  D = 0  [B+(0)] = 0"
            << "";
        // "Return" goes on at address 1, behind the Gosub, so A is counted up once. Edit8 shows
        // the target address of the Gosub, 3.
        QTest::newRow("Gosub and Return")
            << Lines{"0x2103  Gosub L1:", "0x2800  A = A + 1", "0x4900  End",
                     "              L1:", "0x0207  B = 7",     "0x4800  Return"}
            << "A = 1   B = 7  C = 0  D = 0  [B+(0)] = 0"
            << "3";
        // Jumping skips "A = A + 1"; falling through would not.
        QTest::newRow("Gosub to the last instruction jumps")
            << Lines{"0x2103  Gosub L1:", "0x2800  A = A + 1", "              L2:",
                     "0x4900  End",       "              L1:", "0x2002  Goto L2:"}
            << "A = 0   B = 0  C = 0  D = 0  [B+(0)] = 0"
            << "3";
        // The last address is 2, so 240 is no valid target: the run goes on with the next
        // instruction, yet Edit8 still shows the target.
        QTest::newRow("Gosub beyond the program goes on")
            << Lines{"0x21F0  Gosub L240:", "0x0105  A = 5", "0x4900  End"}
            << "A = 5   B = 0  C = 0  D = 0  [B+(0)] = 0"
            << "240";
        QTest::newRow("Print A") << Lines{"0x01C8  A = 200", "0x4200  Print A", "0x4900  End"}
                                 << "A = 200   B = 0  C = 0  D = 0  [B+(0)] = 0"
                                 << "200";
        // Rig::run returns as soon as Timer1 is off, so A = 1 shows that none of the three delays
        // switched it off.
        QTest::newRow("Delay us and a zero delay do not pause")
            << Lines{"0x18FA  Delay µs = 250", "0x1900  Delay ms = 0", "0x1A00  Delay s = 0",
                     "0x0101  A = 1", "0x4900  End"}
            << "A = 1   B = 0  C = 0  D = 0  [B+(0)] = 0"
            << "";
    }
    void programs() {
        QFETCH(Lines, program);
        QFETCH(QString, status);
        QFETCH(QString, edit8);
        Rig rig(program);
        // Without this, the rows that expect an empty Edit8 would find the text left by loading.
        rig.view.edit8Field.setText(""); // drop the loader's dump
        rig.start();
        // The limit only catches a program that never ends; the C*Goto row, for one, needs 1 + 4 *
        // 2 + 1 = 10 ticks.
        rig.run(100);

        // Compared first, so that a program error shows up by its text and not as a puzzling
        // register value.
        QCOMPARE(rig.view.s.messages, std::vector<std::string>{});
        QCOMPARE(QString::fromStdString(rig.view.s.label8), status);
        QCOMPARE(QString::fromStdString(rig.view.edit8Field.text()), edit8);
        QCOMPARE(rig.view.s.startCaption, std::string("Start")); // "End" stopped the run
        QCOMPARE(rig.m.ProgramCounter, 0);
    }

    // Every tick marks its line: labels, remarks and markers are skipped.
    void marksTheLineOfEachTick() {
        Rig rig(Lines{"              Rem Name", "0x0101  A = 1",
                      "              L1:", "0x0202  B = 2", "0x4900  End"});
        // Five program lines between the markers put the end marker in row 6. Starting there shows
        // that the ticks move the selection.
        rig.view.listingLines.setSelectedIndex(6);
        QList<int> marked;
        QStringList lineCaptions;
        rig.start();
        // The selection is sampled after every tick, which Rig::run would not allow. The tick of
        // "End" turns the timer off but is still recorded.
        while (rig.view.s.timerOn[1]) {
            rig.sim.Timer1Timer();
            marked << rig.view.listingLines.selectedIndex();
            lineCaptions << QString::fromStdString(rig.view.s.label1);
        }
        // These are listing rows, with the upper marker as row 0; the captions below count
        // instruction addresses, so address 1 stands in row 4.
        QCOMPARE(marked, (QList<int>{2, 4, 5}));
        QCOMPARE(lineCaptions, (QStringList{"Zeile: 0", "Zeile: 1", "Zeile: 2"}));
    }

    void runningOffTheEndIsAProgramError() {
        // There is no "End": after address 1 the counter passes the last address, which stops the
        // run with a message. B = 6 shows that the last instruction was still carried out.
        Rig rig(Lines{"0x0105  A = 5", "0x0206  B = 6"});
        rig.start();
        rig.run(10);
        QCOMPARE(rig.view.s.messages,
                 std::vector<std::string>{"Programmfehler: Es wurde eine Zeile außerhalb des "
                                          "aktuellen Programms aufgerufen"});
        QCOMPARE(rig.m.ProgramCounter, 0);
        QVERIFY(!rig.view.s.timerOn[1]);
        QCOMPARE(int(rig.m.RegB), 6);
        QCOMPARE(rig.view.s.startCaption, std::string("Stop")); // the button keeps its state
    }

    void jumpsBeyondTheProgramAreProgramErrors_data() {
        QTest::addColumn<Lines>("program");
        // The target is address 5, while the last instruction stands at address 1.
        QTest::newRow("Goto after the last instruction")
            << Lines{"0x2005  Goto L1:", "0x4900  End"};
        // The Gosub stands at address 2, the last one, so "Return" would go on at address 3,
        // outside the program.
        QTest::newRow("Return after a Gosub at the last instruction")
            << Lines{"0x2002  Goto L1:", "              L2:", "0x4800  Return",
                     "              L1:", "0x2101  Gosub L2:"};
    }
    void jumpsBeyondTheProgramAreProgramErrors() {
        QFETCH(Lines, program);
        Rig rig(program);
        rig.start();
        rig.run(20);
        // A failed QCOMPARE leaves the function, so the next line reads element 0 only when there
        // is one.
        QCOMPARE(rig.view.s.messages.size(), std::size_t(1));
        QCOMPARE(rig.view.s.messages[0], std::string(faultRow(Fault::LineOutsideProgram).message));
        QCOMPARE(rig.m.ProgramCounter, 0);
    }

    // A delay as the last instruction: nothing may start the tick behind the message.
    void programErrorStopsEveryTimerWhileItsMessageIsOpen_data() {
        QTest::addColumn<bool>("stepArmed");
        QTest::newRow("pending delay") << false;
        QTest::newRow("armed step") << true;
    }
    void programErrorStopsEveryTimerWhileItsMessageIsOpen() {
        QFETCH(bool, stepArmed);
        Rig rig(Lines{"0x0101  A = 1", "0x19F4  Delay ms = 500"});
        rig.start();
        rig.sim.Timer1Timer();
        // The click arms a step while the run is still on, so the error has both a step and a
        // delay to call off.
        if (stepArmed)
            rig.sim.Button10Click();
        QString timersWhileOpen;
        // The flags are read inside the callback, because their state after showFault has returned
        // would not show what was running behind the open message.
        rig.view.whileMessageOpen = [&] {
            for (int t = 1; t <= 3; ++t)
                timersWhileOpen += rig.view.s.timerOn[t] ? "on " : "off ";
        };
        rig.sim.Timer1Timer();
        // This also proves that a message appeared: without one the callback never runs and the
        // text stays empty.
        QCOMPARE(timersWhileOpen, QString("off off off "));
        QCOMPARE(rig.view.s.stepTag, 0);
        QCOMPARE(rig.view.s.stepHeight, 25);
        QCOMPARE(rig.m.ProgramCounter, 0);
    }

    void delayPausesTheTickUntilTimer2() {
        Rig rig(Lines{"0x19C8  Delay ms = 200", "0x0105  A = 5", "0x4900  End"});
        rig.start();
        rig.sim.Timer1Timer();
        QVERIFY(!rig.view.s.timerOn[1]);
        QVERIFY(rig.view.s.timerOn[2]);
        QCOMPARE(rig.view.s.timerInterval[2], 200);
        // The counter has already moved past the delay, so Timer2 only has to hand over to Timer1
        // again.
        QCOMPARE(rig.m.ProgramCounter, 1);

        // Called by hand in place of waiting 200 ms.
        rig.sim.Timer2Timer();
        QVERIFY(rig.view.s.timerOn[1]);
        QVERIFY(!rig.view.s.timerOn[2]);
        rig.sim.Timer1Timer();
        QCOMPARE(int(rig.m.RegA), 5);
    }

    // B = 0: A keeps its value and the run stops with a message, like a program error.
    void divisionByZeroStopsWithAMessage() {
        Rig rig(Lines{"0x0109  A = 9", "0x0200  B = 0", "0x2D00  A = A / B", "0x0101  A = 1",
                      "0x4900  End"});
        rig.start();
        rig.run(10);
        QCOMPARE(rig.view.s.messages,
                 std::vector<std::string>{std::string(faultRow(Fault::DivisionByZero).message)});
        // The division leaves A alone, and the "A = 1" behind it would show here if the run had
        // gone on.
        QCOMPARE(int(rig.m.RegA), 9);
        QCOMPARE(rig.view.s.label8, std::string("A = 9   B = 0  C = 0  D = 0  [B+(0)] = 0"));
        // Address 2 plus one row for the upper marker gives row 3.
        QCOMPARE(rig.view.listingLines.selectedIndex(), 3); // the faulting line stays marked
        QVERIFY(!rig.view.s.timerOn[1]);
        QCOMPARE(rig.m.ProgramCounter, 0);
    }

    void endWhileSteppingRestartsAtAddressZero() {
        Rig rig(Lines{"0x2800  A = A + 1", "0x4900  End"});
        rig.start();
        rig.start(); // stopped; Step is enabled now
        // One full step: the first click arms it, the second stands for Timer3, and the tick then
        // carries out a single instruction.
        auto step = [&] {
            rig.sim.Button10Click();
            rig.sim.Button10Click(); // what Timer3 does 300 ms later
            rig.sim.Timer1Timer();
        };
        // The first step makes A 1, the second carries out "End", and the third runs address 0
        // again and makes A 2.
        step();
        step(); // End
        QCOMPARE(rig.view.s.startCaption, std::string("Start"));
        QCOMPARE(rig.m.ProgramCounter, 0);
        step();
        QCOMPARE(int(rig.m.RegA), 2); // registers kept, address 0 again
        QVERIFY(rig.view.s.messages.empty());
    }

    void returnWithoutGosubTakesSlot255() {
        Rig rig(Lines{"0x4800  Return", "0x0107  A = 7", "0x4900  End"});
        rig.start();
        rig.run(10);
        // The pointer goes down from 0 to 255. "Return" resumes one past the address stored in
        // that slot; the slot holds 0, so the run goes on at address 1.
        QCOMPARE(int(rig.m.StackPointer), 255);
        QCOMPARE(int(rig.m.RegA), 7); // continued after address 0
        QVERIFY(rig.view.s.messages.empty());
    }

    void stackPointerWrapsBothWays() {
        // The Nop moves the Gosub to address 1, so the stored address differs from the 0 of an
        // unused slot.
        Rig rig(Lines{"0x4A00  Nop", "0x2103  Gosub L1:", "0x4900  End",
                      "              L1:", "0x4800  Return"});
        rig.start();
        // Set after start(), so nothing that start() does can overwrite it.
        rig.m.StackPointer = 255;
        rig.run(10);
        // Gosub stores its own address in slot 255 and moves the pointer on to 0; "Return" brings
        // it back to 255.
        QCOMPARE(int(rig.m.ReturnStack[255]), 1);
        QCOMPARE(int(rig.m.StackPointer), 255);
        QCOMPARE(rig.view.s.startCaption, std::string("Start"));
        QVERIFY(rig.view.s.messages.empty());
    }

    void dataMemorySurvivesResetAndReload() {
        Rig rig(Lines{"0x0204  B = 4", "0x0142  A = 66", "0x3B00  [B+] = A", "0x4900  End"});
        rig.start();
        rig.run(10);
        // This program only reads cell 4, so 66 must have been left there by the first one.
        rig.load(Lines{"0x0204  B = 4", "0x3A00  A = [B+]", "0x4900  End"});
        rig.start();
        rig.run(10);
        QCOMPARE(int(rig.m.RegA), 66);
    }

    void loadWhileRunningContinuesAtZeroWithTheRegisters() {
        Rig rig(Lines{"0x0105  A = 5", "0x2000  Goto L0:"});
        rig.start();
        rig.sim.Timer1Timer();
        rig.load(Lines{"0x2800  A = A + 1", "0x4900  End"});
        QVERIFY(rig.view.s.timerOn[1]);
        rig.sim.Timer1Timer();
        // 5 + 1 = 6 needs both the old register and a restart at address 0. From address 1 the
        // tick would meet "End" and leave A at 5.
        QCOMPARE(int(rig.m.RegA), 6);
    }

    // The cells beyond a shorter program still hold the longer one: never run them.
    void shorterProgramIsBoundedByItsLastAddress() {
        Rig rig(Lines{"0x0101  A = 1", "0x0202  B = 2", "0x0303  C = 3", "0x4900  End"});
        rig.load(Lines{"0x0109  A = 9"});
        rig.start();
        rig.run(10);
        // Address 1 still holds "B = 2" from the longer program; carried out, it would make B 2.
        QCOMPARE(int(rig.m.RegB), 0);
        QCOMPARE(rig.view.s.messages, std::vector<std::string>{std::string(
                                          faultRow(Fault::LineOutsideProgram).message)});
    }

    // Without instructions the memory holds a stale program: refuse instead of running it.
    void programWithoutInstructionsIsNotRun_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("nothing loaded yet") << "fresh";
        QTest::newRow("empty listing loaded") << "empty";
        QTest::newRow("empty listing loaded while running") << "running";
    }
    void programWithoutInstructionsIsNotRun() {
        QFETCH(QString, how);
        Rig rig;
        // Leaves a runnable program behind in memory, whose "A = 7" would give itself away in
        // RegA.
        if (how != "fresh")
            rig.load(Lines{"0x0107  A = 7", "0x2000  Goto L0:"});
        if (how == "running") {
            rig.start();
            // A remark alone yields no instruction. Timer1 is still on from the start, so here the
            // next tick has to refuse, not the button.
            rig.load(Lines{"              Rem Name"});
            rig.sim.Timer1Timer();
        } else {
            if (how == "empty")
                rig.load(Lines{});
            rig.start();
            QVERIFY(!rig.view.s.timerOn[1]);
            QCOMPARE(rig.view.s.startTag, 1);
            // The step button must refuse as well: Timer3 stays off and the button is not armed.
            rig.sim.Button10Click();
            QVERIFY(!rig.view.s.timerOn[3]);
            QCOMPARE(rig.view.s.stepTag, 0);
        }
        QVERIFY(!rig.view.s.timerOn[1]);
        QCOMPARE(int(rig.m.RegA), 0);
        // Must come before back(), which is undefined on an empty vector.
        QVERIFY(!rig.view.s.messages.empty());
        // The last message is taken because start and step can each report the fault.
        QCOMPARE(rig.view.s.messages.back(), std::string(faultRow(Fault::NoInstructions).message));
    }
};

// No application object is needed, as the timer handlers are called directly and no event loop
// runs.
QTEST_APPLESS_MAIN(TestSimExecution)
#include "test_sim_execution.moc"
