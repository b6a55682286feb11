// The simulator panel: port display, check boxes, sliders, start/stop and single step.
#include "sim_fixture.h"

#include <QtTest>

using namespace simtest;

// Drives the simulator through direct calls to its event handlers, then compares the machine's
// fields and the view state in rig.view.s with expected values. Port tests set the direction,
// output and pull-up masks and the panel's High and Low masks, from which the pin colours, the
// three labels and PortPins follow. Run-state tests replay a list of button presses and timer
// ticks and look at captions, tags and timer flags. No timer runs here: a tick happens just when a
// test calls its handler. Each test that needs a simulator builds its own Rig, so nothing carries
// over between rows.
class TestSimPanel : public QObject {
    Q_OBJECT
private slots:
    // Each row gives five bit masks and the display they must produce. The input value counts pins
    // whose PortDir bit is 0, the output value those whose bit is 1, so the two never overlap and
    // port is their sum.
    void portCheck_data() {
        QTest::addColumn<int>("portDir");
        QTest::addColumn<int>("portOut");
        QTest::addColumn<int>("pullUp");
        QTest::addColumn<int>("panelHigh");
        QTest::addColumn<int>("panelLow");
        QTest::addColumn<QString>("pins"); // D7..D0: W white, L light red, R red, S silver
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("port");

        QTest::newRow("all clear") << 0 << 0 << 0 << 0 << 0 << "WWWWWWWW" << 0 << 0 << 0;
        QTest::newRow("pull-ups") << 0 << 0 << 255 << 0 << 0 << "LLLLLLLL" << 255 << 0 << 255;
        // PanelLow 1 pulls bit 0 down although its pull-up is set: 255 - 1 = 254, and D0, the last
        // letter, turns white.
        QTest::newRow("Low box beats the pull-up")
            << 0 << 0 << 255 << 0 << 1 << "LLLLLLLW" << 254 << 0 << 254;
        QTest::newRow("High box") << 0 << 0 << 0 << 8 << 0 << "WWWWLWWW" << 8 << 0 << 8;
        QTest::newRow("outputs 4..7, PortOut 48")
            << 240 << 48 << 0 << 0 << 0 << "SSRRWWWW" << 0 << 48 << 48;
        QTest::newRow("PortOut bits of input pins do not count")
            << 240 << 255 << 0 << 0 << 0 << "RRRRWWWW" << 0 << 240 << 240;
        // 0x81 makes D7 and D0 outputs. Their High boxes and pull-ups would give 129 on input
        // pins, but PortOut is 0, so both show silver and every value stays 0.
        QTest::newRow("boxes of output pins have no effect")
            << 0x81 << 0 << 0x81 << 0x81 << 0 << "SWWWWWWS" << 0 << 0 << 0;
        // Outputs are D7..D4, and 48 sets D5 and D4, hence SSRR. The High box on D7 is ignored
        // because that pin is an output. Of the pull-ups 0x0F, the Low box takes away bit 1, which
        // leaves 8 + 4 + 1 = 13. The port is 48 + 13 = 61.
        QTest::newRow("inputs and outputs together")
            << 240 << 48 << 0x0F << 0x80 << 0x02 << "SSRRLLWL" << 13 << 48 << 61;
    }
    void portCheck() {
        QFETCH(int, portDir);
        QFETCH(int, portOut);
        QFETCH(int, pullUp);
        QFETCH(int, panelHigh);
        QFETCH(int, panelLow);
        QFETCH(QString, pins);
        QFETCH(int, input);
        QFETCH(int, output);
        QFETCH(int, port);

        Rig rig;
        rig.m.PortDir = portDir;
        rig.m.PortOut = portOut;
        rig.m.PullUp = pullUp;
        rig.m.PullDown = 0xFF; // never read by the display
        rig.sim.PanelHigh = panelHigh;
        rig.sim.PanelLow = panelLow;
        // The masks are written straight into the fields, which updates no display, so this call
        // has to come after them and before the comparisons.
        rig.sim.PortCheck();

        QCOMPARE(QString::fromStdString(rig.view.s.pins), pins);
        QCOMPARE(rig.view.s.label4, "Input = " + std::to_string(input));
        QCOMPARE(rig.view.s.label20, "Output (X) = " + std::to_string(output));
        QCOMPARE(rig.view.s.label21, "Port = " + std::to_string(port));
        // The pin levels are also stored in the machine, not just shown, and must equal the number
        // in Label21.
        QCOMPARE(int(rig.m.PortPins), port);
    }

    // The pairing table: the High box 17+k and the Low box 9+k belong to bit k.
    void checkBoxPairsFollowTheLayout() {
        for (int bit = 0; bit < 8; ++bit) {
            const CheckBoxPairing* high = FindCheckBox(17 + bit);
            const CheckBoxPairing* low = FindCheckBox(9 + bit);
            QVERIFY(high && low);
            QCOMPARE(high->row, PanelRow::High);
            QCOMPARE(low->row, PanelRow::Low);
            QCOMPARE(high->bit, bit);
            QCOMPARE(low->bit, bit);
            QCOMPARE(high->partner, 9 + bit);
            QCOMPARE(low->partner, 17 + bit);
        }
        // 8 and 25 lie just outside the boxes 9 to 24, and the lookup must answer null for them.
        // Callers that dereference the result need a number inside that range.
        QVERIFY(!FindCheckBox(8));
        QVERIFY(!FindCheckBox(25));
    }

    // Checking a box unchecks its checked partner; the other boxes stay as they are.
    void checkingABoxReleasesItsPartner_data() {
        QTest::addColumn<int>("box");
        // One row for each box of both rows, so the release is tested from High to Low and from
        // Low to High.
        for (int number = 9; number <= 24; ++number)
            QTest::newRow(qPrintable(QString("CheckBox%1").arg(number))) << number;
    }
    void checkingABoxReleasesItsPartner() {
        QFETCH(int, box);
        const CheckBoxPairing& pair = *FindCheckBox(box);
        const bool high = pair.row == PanelRow::High;
        const int bit = 1 << pair.bit;
        // The remainder wraps bit 7 round to bit 0, which keeps the neighbour inside the eight
        // pins.
        const int other = (pair.bit + 1) % 8; // a neighbour whose "Low" box stays checked
        Rig rig;
        // The fake view gets the new check state first and the handler is told of it afterwards,
        // so the handler finds the view already showing the click.
        auto click = [&](int number, bool checked) {
            rig.view.s.boxChecked[number] = checked;
            rig.sim.CheckBoxChange(number, checked);
        };
        // The order matters: the partner must be checked before the box for there to be something
        // to release. For box 17 the clicks are 10, 9, 17: PanelLow goes 2, 3, then back to 2,
        // while PanelHigh becomes 1.
        click(9 + other, true);
        click(pair.partner, true);
        click(box, true);

        QCOMPARE(int(rig.sim.PanelHigh), high ? bit : 0);
        QCOMPARE(int(rig.sim.PanelLow), (1 << other) | (high ? 0 : bit));
        QVERIFY(rig.view.s.boxChecked[box]);
        QVERIFY(!rig.view.s.boxChecked[pair.partner]);
        QVERIFY(rig.view.s.boxChecked[9 + other]);
        QVERIFY(!rig.view.s.boxChecked[17 + other]);
        // The string starts with D7, so bit k is at index 7 - k. All pins are inputs without
        // pull-ups here, so just a High box can make one light red.
        QCOMPARE(rig.view.s.pins[7 - pair.bit], high ? 'L' : 'W');

        // Unchecking the box must not bring its partner back: the pin falls to white and the
        // neighbour's Low bit is all that remains.
        click(box, false);
        QCOMPARE(int(rig.sim.PanelHigh), 0);
        QCOMPARE(int(rig.sim.PanelLow), 1 << other);
        QCOMPARE(rig.view.s.pins[7 - pair.bit], 'W');
    }

    void slidersStoreTheAnalogueInputs() {
        Rig rig;
        // Sliders count from 1 and analogue inputs from 0. The values include both ends of the
        // range, 0 and 255.
        rig.sim.TrackBarChange(1, 255);
        rig.sim.TrackBarChange(2, 0);
        rig.sim.TrackBarChange(3, 128);
        QCOMPARE(int(rig.m.AnalogIn0), 255);
        QCOMPARE(int(rig.m.AnalogIn1), 0);
        QCOMPARE(int(rig.m.AnalogIn2), 128);
    }

    // Start and stop both reset: registers, ports and stack, sliders 50, bars 5. Memory,
    // the data memory, the input value and the panel's boxes are kept.
    void startAndStopReset() {
        Rig rig({"0x0105  A = 5", "0x0AFF  Pullup = 255", "0x4900  End"});
        rig.sim.CheckBoxChange(20, true);
        rig.view.s.boxChecked[20] = true;
        // A copy taken before the fields are spoiled; m below is a reference, so the assignments
        // through it leave this copy alone.
        const Machine loaded = rig.m;
        Machine& m = rig.m;
        m.RegA = m.RegB = m.RegC = m.RegD = 9;
        m.ProgramCounter = 2;
        m.StackPointer = 9;
        m.PortOut = m.PortDir = m.PullUp = m.PullDown = 9;
        m.StepMode = true;
        m.AnalogIn0 = m.AnalogIn1 = m.AnalogIn2 = 9;
        m.DataMemory[3] = 33;
        m.InputValue = 44;
        rig.view.s.barPos = {0, 200, 201};
        rig.view.s.sliderPos = {0, 1, 2, 3};

        rig.start();
        rig.start();

        // Starting from the loaded state means that every described field not changed below must
        // return to its value after loading, StepMode and ProgramCounter included.
        Machine expected = loaded;
        expected.DataMemory[3] = 33;
        expected.InputValue = 44;
        expected.AnalogIn0 = expected.AnalogIn1 = expected.AnalogIn2 = 50;
        // The reset leaves no outputs and no pull-ups, so the kept box 20 alone decides the pins:
        // 20 - 17 = 3, and 1 << 3 = 8.
        expected.PortPins = 8; // the High box of bit 3
        QCOMPARE(differences(describe(expected), describe(m)), QString());
        QCOMPARE(rig.view.s.barPos, (std::array<int, 3>{0, 5, 5}));
        QCOMPARE(rig.view.s.barMax, (std::array<int, 3>{0, 255, 255}));
        QCOMPARE(rig.view.s.sliderPos, (std::array<int, 4>{0, 50, 50, 50}));
        QCOMPARE(rig.view.s.sliderMax, (std::array<int, 4>{0, 255, 255, 255}));
        QVERIFY(rig.view.s.boxChecked[20]);
        QCOMPARE(int(rig.sim.PanelHigh), 8);
        QCOMPARE(rig.view.s.label1, std::string());
        QCOMPARE(rig.view.s.label8, std::string());
    }

    // Until PortCheck first runs, the value labels keep their stored captions.
    void creationDoesNotRunPortCheck() {
        Rig rig;
        QCOMPARE(rig.view.s.label4, std::string("Input ="));
        QCOMPARE(rig.view.s.label21, std::string("Port = "));
        // PortCheck would replace the dashes with colour letters, so their presence shows that it
        // has not run.
        QCOMPARE(rig.view.s.pins, std::string("--------"));
        QCOMPARE(rig.view.s.timerInterval[1], 100);
    }

    // The run states after a sequence of user actions and timer ticks. The program's
    // first instruction is a delay of 200 ms; it loops forever.
    void runStates_data() {
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("button9");  // caption/tag/height
        QTest::addColumn<QString>("button10"); // tag/height/enabled
        QTest::addColumn<QString>("timers");   // Timer1 Timer2 Timer3
        QTest::addColumn<bool>("stepMode");
        QTest::addColumn<int>("programCounter");

        QTest::newRow("created") << ""
                                 << "start/1/25"
                                 << "0/25/off"
                                 << "off off off" << false << 0;
        QTest::newRow("running") << "start"
                                 << "Stop/0/25"
                                 << "0/25/on"
                                 << "on off off" << false << 0;
        QTest::newRow("stopped") << "start stop"
                                 << "Start/1/30"
                                 << "0/25/on"
                                 << "off off off" << false << 0;
        QTest::newRow("running again") << "start stop start"
                                       << "Stop/0/25"
                                       << "0/25/on"
                                       << "on off off" << false << 0;
        // The tick executes the delay and moves the counter on to 1 at once; the waiting is done
        // by Timer2, with Timer1 off meanwhile.
        QTest::newRow("delaying") << "start tick"
                                  << "Stop/0/25"
                                  << "0/25/on"
                                  << "off on off" << false << 1;
        QTest::newRow("delay over") << "start tick timer2"
                                    << "Stop/0/25"
                                    << "0/25/on"
                                    << "on off off" << false << 1;
        QTest::newRow("step armed while running") << "start step"
                                                  << "Stop/0/25"
                                                  << "1/30/on"
                                                  << "on off on" << true << 0;
        // Arming a step leaves Timer1 on, so one more tick comes. In step mode that tick runs one
        // instruction, turns Timer1 off and does not start Timer2 for the delay.
        QTest::newRow("armed step ticks once") << "start step tick"
                                               << "Stop/0/25"
                                               << "1/30/on"
                                               << "off off on" << true << 1;
        QTest::newRow("step released") << "start step tick timer3"
                                       << "Stop/0/25"
                                       << "0/25/on"
                                       << "on off off" << true << 1;
        QTest::newRow("second press releases at once") << "start stop step step"
                                                       << "Start/1/30"
                                                       << "0/25/on"
                                                       << "on off off" << true << 0;
        QTest::newRow("steps do not pause at delays") << "start stop step timer3 tick"
                                                      << "Start/1/30"
                                                      << "0/25/on"
                                                      << "off off off" << true << 1;
        // Each release turns Timer1 on for one tick: the first passes the delay, the second runs A
        // = A + 1, so the counter ends at 2.
        QTest::newRow("one instruction per step") << "start stop step timer3 tick step timer3 tick"
                                                  << "Start/1/30"
                                                  << "0/25/on"
                                                  << "off off off" << true << 2;
        // "Stop" cancels an armed step: it would start the tick behind a "Start" button.
        QTest::newRow("stop while a step is armed") << "start step stop"
                                                    << "Start/1/30"
                                                    << "0/25/on"
                                                    << "off off off" << false << 0;
        // An edit of the listing stops the program, a pending delay and an armed step with it;
        // the next click on the start/stop button starts it again.
        QTest::newRow("edit while delaying") << "start tick edit"
                                             << "Start/1/30"
                                             << "0/25/on"
                                             << "off off off" << false << 1;
        // Unlike the stop button, an edit resets nothing: StepMode stays true here, and in the row
        // above the counter stays at 1.
        QTest::newRow("edit with a step armed") << "start step edit"
                                                << "Start/1/30"
                                                << "0/25/on"
                                                << "off off off" << true << 0;
        QTest::newRow("edit before any start") << "edit"
                                               << "start/1/25"
                                               << "0/25/off"
                                               << "off off off" << false << 0;
        QTest::newRow("start after an edit") << "start tick edit start"
                                             << "Stop/0/25"
                                             << "0/25/on"
                                             << "on off off" << false << 0;
    }
    void runStates() {
        QFETCH(QString, actions);
        QFETCH(QString, button9);
        QFETCH(QString, button10);
        QFETCH(QString, timers);
        QFETCH(bool, stepMode);
        QFETCH(int, programCounter);

        Rig rig({"0x19C8  Delay ms = 200", "0x2800  A = A + 1", "0x2000  Goto L0:"});
        // Skipping empty parts matters for the row "created": splitting an empty string would
        // otherwise yield one empty action and end in QFAIL.
        for (const QString& action : actions.split(' ', Qt::SkipEmptyParts)) {
            // The start/stop button is a toggle, so both words make the same call and differ just
            // for the reader. The same holds for "step" and "timer3": the first call arms the
            // step, the next one releases it.
            if (action == "start" || action == "stop")
                rig.sim.Button9Click();
            else if (action == "step" || action == "timer3")
                rig.sim.Button10Click();
            else if (action == "tick")
                rig.sim.Timer1Timer();
            else if (action == "timer2")
                rig.sim.Timer2Timer();
            else if (action == "edit")
                rig.sim.Stop();
            else
                QFAIL(qPrintable("unknown action " + action));
        }
        const ViewState& v = rig.view.s;
        auto onOff = [](bool on) { return on ? "on" : "off"; };
        QCOMPARE(QString("%1/%2/%3")
                     .arg(QString::fromStdString(v.startCaption))
                     .arg(v.startTag)
                     .arg(v.startHeight),
                 button9);
        // The simulator keeps its own copy of each button's tag beside the one in the view, and
        // the two must agree after any sequence.
        QCOMPARE(rig.sim.Button9Tag, v.startTag);
        QCOMPARE(QString("%1/%2/%3").arg(v.stepTag).arg(v.stepHeight).arg(onOff(v.stepEnabled)),
                 button10);
        QCOMPARE(rig.sim.Button10Tag, v.stepTag);
        QCOMPARE(QString("%1 %2 %3")
                     .arg(onOff(v.timerOn[1]))
                     .arg(onOff(v.timerOn[2]))
                     .arg(onOff(v.timerOn[3])),
                 timers);
        QCOMPARE(rig.m.StepMode, stepMode);
        QCOMPARE(rig.m.ProgramCounter, programCounter);
        QVERIFY(v.messages.empty());
    }
};

// This main creates no application object, which suffices because the tests call the handlers
// themselves and need no event loop. The moc output is included below because the Q_OBJECT class
// is defined in a source file.
QTEST_APPLESS_MAIN(TestSimPanel)
#include "test_sim_panel.moc"
