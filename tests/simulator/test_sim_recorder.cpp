// The run's history: step back gives exactly the state after the step before, step forward
// after it replays the recorded step, an input in the past ends the recorded future.
#include "sim_fixture.h"

#include "simulator/recorder.h"

#include <QtTest>

using namespace simtest;

using Lines = std::vector<std::string>;
Q_DECLARE_METATYPE(Lines)

namespace {

// What step back must give back: the machine, the panel, Edit8 and the marked line.
QStringList shown(const Simulator& sim, FakeView& view, bool withLine) {
    QStringList out = describe(sim.machine);
    out.removeAll("StepMode=1");
    out.removeAll("StepMode=0");
    const ViewState& v = view.s;
    auto q = [](const std::string& s) { return QString::fromStdString(s); };
    out << "Label1=" + q(v.label1) << "Label4=" + q(v.label4) << "Label8=" + q(v.label8)
        << "Label20=" + q(v.label20) << "Label21=" + q(v.label21) << "pins=" + q(v.pins);
    for (int n = 9; n <= 24; ++n)
        out << QString("CheckBox%1=%2 %3").arg(n).arg(q(v.boxCaption[n])).arg(v.boxChecked[n]);
    out << QString("bars %1 %2").arg(v.barPos[1]).arg(v.barPos[2]);
    out << QString("sliders %1 %2 %3").arg(v.sliderPos[1]).arg(v.sliderPos[2]).arg(v.sliderPos[3]);
    out << "Edit8=" + q(view.edit8Field.text());
    if (withLine)
        out << QString("selected %1").arg(view.listingLines.selectedIndex());
    return out;
}

struct Run {
    FakeView view;
    Simulator sim{view};
    Recorder recorder;

    explicit Run(const Lines& program) {
        view.listingLines.assign(withSentinels(program), int(program.size()) + 1);
        sim.recorder = &recorder;
        sim.FormCreate();
        LoadProgram(view.listingLines, view.edit8Field, sim.machine);
        sim.Button9Click();
    }
    // One tick, and the end of the delay it started.
    void step() {
        sim.Timer1Timer();
        if (view.s.timerOn[2])
            sim.Timer2Timer();
    }
};

} // namespace

class TestSimRecorder : public QObject {
    Q_OBJECT
private slots:
    void stepBackGivesTheStepBefore_data() {
        QTest::addColumn<Lines>("program");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>(
            "inputAt"); // the step before which the "High" box of bit 0 is checked
        QTest::newRow("arithmetic")
            << Lines{"0x01C8  A = 200",   "0x0264  B = 100", "0x2A00  A = A + B",
                     "0x2C00  A = A * B", "0x4200  Print A", "0x4900  End"}
            << 6 << -1;
        QTest::newRow("data memory")
            << Lines{"0x0207  B = 7",    "0x0109  A = 9", "0x3B00  [B+] = A", "0x0104  A = 4",
                     "0x3B00  [B+] = A", "0x0207  B = 7", "0x3A00  A = [B+]", "0x4900  End"}
            << 8 << -1;
        QTest::newRow("Gosub and Return")
            << Lines{"0x2103  Gosub L1:", "0x4200  Print A",   "0x4900  End",   "              L1:",
                     "0x0105  A = 5",     "0x1020  PWM1 = 32", "0x4800  Return"}
            << 6 << -1;
        QTest::newRow("delays and ports")
            << Lines{"0x09F0  Pdir = 240",   "0x0830  Pout = 48",    "0x1964  Delay ms = 100",
                     "0x0AFF  Pullup = 255", "0x0B03  Pulldown = 3", "0x4900  End"}
            << 6 << -1;
        QTest::newRow("a check box changed at step 2")
            << Lines{"0x3F00  A = Pin", "0x3F00  A = Pin", "0x3F00  A = Pin", "0x4200  Print A",
                     "0x4900  End"}
            << 5 << 2;
    }
    void stepBackGivesTheStepBefore() {
        QFETCH(Lines, program);
        QFETCH(int, steps);
        QFETCH(int, inputAt);
        Run run(program);
        std::vector<QStringList> after{shown(run.sim, run.view, false)};
        for (int n = 1; n <= steps; ++n) {
            if (n - 1 == inputAt) {
                run.sim.CheckBoxChange(17, true);
                run.view.s.boxChecked[17] = true;
                run.sim.pupilInput(PupilInput::Kind::CheckBox, 17, 1);
            }
            run.step();
            after.push_back(shown(run.sim, run.view, true));
        }
        QCOMPARE(run.recorder.last(), std::uint64_t(steps));
        for (int n = steps - 1; n >= 0; --n) {
            run.sim.StepBack();
            QVERIFY(run.sim.paused());
            QCOMPARE(differences(after[n], shown(run.sim, run.view, n > 0)), QString());
        }
        run.sim.StepBack(); // at the start: nothing happens
        QCOMPARE(run.recorder.current(), std::uint64_t(0));
        // Step replays the recorded steps, the input included.
        run.sim.machine.StepMode = true;
        for (int n = 1; n <= steps; ++n) {
            run.sim.Timer1Timer();
            QCOMPARE(differences(after[n], shown(run.sim, run.view, true)), QString());
        }
        QVERIFY(run.recorder.atLast());
    }

    void anInputInThePastEndsTheRecordedFuture() {
        Run run({"0x3F00  A = Pin", "0x3F00  A = Pin", "0x3F00  A = Pin", "0x2000  Goto L0:"});
        for (int n = 0; n < 3; ++n)
            run.step();
        run.sim.StepBack();
        run.sim.StepBack();
        QCOMPARE(run.recorder.last(), std::uint64_t(3));
        run.sim.CheckBoxChange(17, true);
        run.sim.pupilInput(PupilInput::Kind::CheckBox, 17, 1);
        QCOMPARE(run.recorder.last(), std::uint64_t(1));
        run.sim.Continue();
        run.step();
        QCOMPARE(run.sim.machine.RegA, std::uint8_t(1)); // ran live with the new input
        QCOMPARE(run.recorder.last(), std::uint64_t(2));
        QCOMPARE(run.recorder.inputs().size(), std::size_t(1));
    }

    void nothingRecordedNothingHappens() {
        FakeView view;
        Simulator sim(view);
        sim.StepBack(); // no history at all
        Recorder recorder;
        sim.recorder = &recorder;
        sim.StepBack(); // an empty one
        QVERIFY(!sim.paused());
        QVERIFY(recorder.empty());
    }

    // The history full: the oldest steps go, step back stops at the oldest kept, and the
    // memory cells written by the dropped steps stay as they are.
    void fullHistoryDropsTheOldest() {
        Run run({"0x3B00  [B+] = A", "0x2800  A = A + 1", "0x2000  Goto L0:"});
        run.recorder.setLimit(10);
        for (int n = 0; n < 30; ++n)
            run.step();
        QVERIFY(run.recorder.full());
        QCOMPARE(run.recorder.last() - run.recorder.first(), std::uint64_t(9));
        const QStringList newest = describe(run.sim.machine);
        const std::uint64_t oldest = run.recorder.first();
        run.sim.MoveToStep(0);
        QCOMPARE(run.recorder.current(), oldest);
        run.sim.StepBack();
        QCOMPARE(run.recorder.current(), oldest);
        QCOMPARE(int(run.sim.machine.DataMemory[5]), 5); // written by a dropped step
        QCOMPARE(int(run.sim.machine.DataMemory[7]), 0); // not yet at the oldest step
        run.sim.MoveToStep(run.recorder.last());
        QCOMPARE(
            differences(newest, describe(run.sim.machine)).replace("StepMode=1 -> StepMode=0", ""),
            QString());
    }

    void breakpointPausesBeforeItsLine() {
        Run run({"0x2800  A = A + 1", "0x4200  Print A", "0x2000  Goto L0:"});
        run.view.listingLines.setLineMark(2, true); // "Print A"
        run.view.s.timerOn[1] = true;
        run.step();
        run.step(); // reaches the print: pauses
        QVERIFY(run.sim.paused());
        QVERIFY(!run.view.s.timerOn[1]);
        QCOMPARE(run.view.s.startCaption, std::string("Stop"));
        QCOMPARE(run.view.edit8Field.text().substr(0, 1), std::string("p")); // not printed yet
        QCOMPARE(run.view.listingLines.selectedIndex(), 2);
        run.sim.Continue();
        QVERIFY(run.view.s.timerOn[1]);
        run.step();
        QCOMPARE(run.view.edit8Field.text(), std::string("1"));
        run.step();
        run.step();
        run.step(); // the print again
        QVERIFY(run.sim.paused());
        QCOMPARE(run.view.edit8Field.text(), std::string("1"));
    }

    // Each step takes 100 ms and its delay; the VCD of the history is that of the run.
    void simulatedTime() {
        Run run({"0x1964  Delay ms = 100", "0x1A02  Delay s = 2", "0x4900  End"});
        for (int n = 0; n < 3; ++n)
            run.step();
        QCOMPARE(run.recorder.at(1).timeMs, std::uint64_t(200));
        QCOMPARE(run.recorder.at(2).timeMs, std::uint64_t(2300));
        QCOMPARE(run.recorder.at(3).timeMs, std::uint64_t(2400));
    }
};

QTEST_GUILESS_MAIN(TestSimRecorder)
#include "test_sim_recorder.moc"
