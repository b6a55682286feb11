// Every opcode 0x00..0xFF, executed by one tick on a machine in a known state.
#include "sim_fixture.h"

#include <QtTest>

#include <map>

using namespace simtest;

namespace {

// As a jump target 109 lies inside the 201-word program, and its mixed bits give AND and OR with A
// = 200 different results, 72 and 237.
constexpr int Operand = 0x6D; // n = 109 = 0b0110'1101

// The known state: A 200, B 13, C 3, D 9, the instruction at address 2 of a 201-word
// program, running; port: outputs 4..7 with PortOut 0x30, pull-ups 0x05, the "High" box
// of bit 1 and the "Low" box of bit 0 checked. PortPins is stale (0x99) until a port
// instruction recomputes it; the pin labels and value captions were never written.
void setUpKnownState(Rig& rig, int opcode) {
    // The registers differ from each other and from the operand, so an instruction that reads the
    // wrong one gives a wrong value.
    Machine& m = rig.m;
    m.RegA = 200;
    m.RegB = 13;
    m.RegC = 3;
    m.RegD = 9;
    m.ProgramCounter = 2;
    m.LastAddress = 200;
    m.InstructionCount = 201;
    // Every other cell holds Nop, so only the instruction at address 2 can have an effect.
    m.OpcodeMemory.fill(0x4A);
    m.OpcodeMemory[2] = static_cast<std::uint8_t>(opcode);
    m.OperandMemory[2] = Operand;
    // The stack pointer names the next free slot: a call writes slot 5, and a return steps back to
    // slot 4 and goes on one past the 20 found there.
    m.StackPointer = 5;
    m.ReturnStack[4] = 20;
    // Register B addresses this cell: 0x3A reads the 77 at 13 and only then raises B to 14.
    m.DataMemory[13] = 77;
    m.DataMemory[1] = 11;
    m.LastDataAddress = 1;
    m.PortOut = 0x30;
    m.PortDir = 0xF0;
    m.PullUp = 0x05;
    m.PullDown = 0x40;
    m.PortPins = 0x99;
    m.AnalogIn0 = 11;
    m.AnalogIn1 = 22;
    m.AnalogIn2 = 33;
    m.InputValue = 44;
    // The panel bytes and the checked boxes must agree. The "High" box of bit n is number 17 + n
    // and the "Low" box 9 + n, so bit 1 is box 18 and bit 0 is box 9.
    rig.sim.PanelHigh = 0x02;
    rig.sim.PanelLow = 0x01;
    rig.view.s.boxChecked[18] = rig.view.s.boxChecked[9] = true;

    // Running is held in three places, the simulator, the view and the tick timer, and all three
    // are set before the expected state is copied.
    rig.sim.runState = RunState::Running;
    rig.view.setRunState(RunState::Running);
    rig.view.s.timerOn[1] = true;

    // Address 2 stands at index 4, below a label line.
    rig.view.listingLines.assign(withSentinels({"0x4A00  Nop", "              L1:", "0x4A00  Nop",
                                                "0x4A00  Nop", "0x4A00  Nop"}),
                                 6);
}

// Starts as a copy of the state before the tick. An effect edits only what its opcode changes, so
// any other change in the machine or the view counts as an error.
struct Expected {
    Machine m;
    ViewState v;
    std::string edit8;
};
using Effect = void (*)(Expected&);

// The pins read from bit 7 down to bit 0: R and S are outputs at 1 and 0, L and W inputs at 1 and
// 0. With PortOut 109, outputs 4..7 give 96; bit 2 is high by its pull-up and bit 1 by its box,
// giving 6, while the "Low" box holds bit 0 down against its pull-up. The port is the sum, 102.
void portDisplay(Expected& e, const char* pins, int input, int output, int port) {
    e.v.pins = pins;
    e.v.label4 = "Input = " + std::to_string(input);
    e.v.label20 = "Output (X) = " + std::to_string(output);
    e.v.label21 = "Port = " + std::to_string(port);
    e.m.PortPins = static_cast<std::uint8_t>(port);
}

// A delay while running: the tick stops and the delay timer takes over.
void pauses(Expected& e, int milliseconds) {
    // Exactly one of the two timers runs. The interval is in milliseconds, so 109 minutes become
    // 109 * 60000 = 6540000.
    e.v.timerOn[1] = false;
    e.v.timerOn[2] = true;
    e.v.timerInterval[2] = milliseconds;
}

// The effect of every opcode with an entry, values worked out by hand. Opcodes not
// listed here (0x18 "Delay µs" and 0x4A "Nop" included) must change nothing but the
// program counter.
const std::map<int, Effect>& listedEffects() {
    // The lambdas capture nothing and so convert to plain function pointers; they can work only on
    // the Expected they are given.
    static const std::map<int, Effect> effects = {
        {0x01, [](Expected& e) { e.m.RegA = 109; }},
        {0x02, [](Expected& e) { e.m.RegB = 109; }},
        {0x03, [](Expected& e) { e.m.RegC = 109; }},
        {0x04, [](Expected& e) { e.m.RegD = 109; }},
        {0x08,
         [](Expected& e) {
             // Only bits 4..7 are outputs, so the low half of 109 is stored in PortOut but does
             // not reach the pins.
             e.m.PortOut = 109;
             portDisplay(e, "SRRSWLLW", 6, 96, 102);
         }},
        {0x09,
         [](Expected& e) {
             // Bits 0, 2, 3, 5 and 6 become outputs, and both boxes of each get the caption "X".
             // Bit 4 of PortOut is still 1 but no longer drives its pin, so the output falls from
             // 48 to 32.
             e.m.PortDir = 109;
             portDisplay(e, "WSRWSSLS", 2, 32, 34);
             for (int box : {17, 19, 20, 22, 23, 9, 11, 12, 14, 15})
                 e.v.boxCaption[box] = "X";
         }},
        {0x0A,
         [](Expected& e) {
             e.m.PullUp = 109;
             portDisplay(e, "SSRRLLLW", 14, 48, 62);
         }},
        {0x0B,
         [](Expected& e) {
             // Setting the pull-downs clears all pull-ups, so bit 2 drops and the input is 2. The
             // reverse does not hold: 0x0A leaves PullDown alone.
             e.m.PullDown = 109;
             e.m.PullUp = 0;
             portDisplay(e, "SSRRWWLW", 2, 48, 50);
         }},
        {0x10, [](Expected& e) { e.v.barPos[1] = 109; }},
        {0x11, [](Expected& e) { e.v.barPos[2] = 109; }},
        {0x12, [](Expected& e) { e.m.RegA = 72; }},
        {0x13, [](Expected& e) { e.m.RegA = 237; }},
        {0x19, [](Expected& e) { pauses(e, 109); }},
        {0x1A, [](Expected& e) { pauses(e, 109000); }},
        {0x1B, [](Expected& e) { pauses(e, 6540000); }},
        {0x20, [](Expected& e) { e.m.ProgramCounter = 109; }},
        {0x21,
         [](Expected& e) {
             // The call stores its own address, 2, and not the next one; the return adds the 1.
             e.m.ReturnStack[5] = 2;
             e.m.StackPointer = 6;
             e.edit8 = "109";
             e.m.ProgramCounter = 109;
         }},
        {0x22, [](Expected&) {}}, // 200 = 13 is false
        {0x23, [](Expected& e) { e.m.ProgramCounter = 109; }},
        {0x24, [](Expected&) {}}, // 200 < 13 is false
        {0x25,
         [](Expected& e) {
             // The counter is lowered first, from 3 to 2, and the jump is taken with 2 left.
             e.m.RegC = 2;
             e.m.ProgramCounter = 109;
         }},
        {0x26,
         [](Expected& e) {
             e.m.RegD = 8;
             e.m.ProgramCounter = 109;
         }},
        {0x28, [](Expected& e) { e.m.RegA = 201; }},
        {0x29, [](Expected& e) { e.m.RegA = 199; }},
        {0x2A, [](Expected& e) { e.m.RegA = 213; }},
        {0x2B, [](Expected& e) { e.m.RegA = 187; }},
        {0x2C, [](Expected& e) { e.m.RegA = 40; }}, // 2600 mod 256
        {0x2D, [](Expected& e) { e.m.RegA = 15; }},
        {0x2E, [](Expected& e) { e.m.RegA = 8; }},
        {0x2F, [](Expected& e) { e.m.RegA = 205; }},
        {0x30, [](Expected& e) { e.m.RegA = 197; }},
        {0x31, [](Expected& e) { e.m.RegA = 144; }},
        {0x32, [](Expected& e) { e.m.RegA = 100; }},
        {0x33, [](Expected& e) { e.m.RegA = 55; }},
        {0x34, [](Expected& e) { e.m.RegB = 200; }},
        {0x35, [](Expected& e) { e.m.RegA = 13; }},
        {0x36, [](Expected& e) { e.m.RegC = 200; }},
        {0x37, [](Expected& e) { e.m.RegA = 3; }},
        {0x38, [](Expected& e) { e.m.RegD = 200; }},
        {0x39, [](Expected& e) { e.m.RegA = 9; }},
        {0x3A,
         [](Expected& e) {
             e.m.LastDataAddress = 13;
             e.m.RegA = 77;
             e.m.RegB = 14;
         }},
        {0x3B,
         [](Expected& e) {
             // The address is B before it is raised: cell 13 is written and reported, and B ends
             // at 14.
             e.m.LastDataAddress = 13;
             e.m.DataMemory[13] = 200;
             e.m.RegB = 14;
             e.v.reports = {"wrote 13"};
         }},
        {0x3C, [](Expected& e) { e.m.RegA = 11; }},
        {0x3D, [](Expected& e) { e.m.RegA = 22; }},
        {0x3E, [](Expected& e) { e.m.RegA = 33; }},
        {0x3F, [](Expected& e) { e.m.RegA = 0x99; }},
        {0x40, [](Expected& e) { e.m.RegA = 1; }},
        {0x41, [](Expected& e) { e.m.RegA = 44; }},
        {0x42,
         [](Expected& e) {
             e.edit8 = "200";
             e.v.reports = {"printed 200"};
         }},
        {0x43, [](Expected& e) { e.v.barPos[1] = 200; }},
        {0x44, [](Expected& e) { e.v.barPos[2] = 200; }},
        {0x45,
         [](Expected& e) {
             e.m.PortOut = 200;
             portDisplay(e, "RRSSWLLW", 6, 192, 198);
         }},
        {0x48,
         [](Expected& e) {
             // Slot 4 holds 20, the address of the call, so the program goes on at 21.
             e.m.StackPointer = 4;
             e.m.ProgramCounter = 21;
         }},
        {0x49,
         [](Expected& e) {
             // End stops the tick timer and sets the program counter to 0, in place of the 3 that
             // other opcodes leave.
             e.v.timerOn[1] = false;
             e.m.ProgramCounter = 0;
             e.v.startCaption = "Start";
             e.v.startTag = 1;
             e.v.startHeight = 30;
         }},
    };
    return effects;
}

} // namespace

class TestSimOpcodes : public QObject {
    Q_OBJECT
private slots:
    void everyOpcode_data() {
        QTest::addColumn<int>("opcode");
        for (int op = 0; op <= 0xFF; ++op) {
            // An entry with an empty effect, such as 0x22 whose condition is false here, counts as
            // listed, so its row is not named "no effect".
            const bool listed = listedEffects().count(op) != 0;
            const QString name = "0x" + QString("%1").arg(op, 2, 16, QChar('0')).toUpper() +
                                 (listed ? "" : " no effect");
            QTest::newRow(qPrintable(name)) << op;
        }
    }
    void everyOpcode() {
        QFETCH(int, opcode);
        Rig rig;
        setUpKnownState(rig, opcode);
        // The copies must be taken after the setup and before the tick; later they would already
        // contain the result under test.
        Expected e{rig.m, rig.view.s, rig.view.edit8Field.text()};
        // The step to the next address is set before the effect runs, so that a jump, a return or
        // End can overwrite it.
        e.m.ProgramCounter = 3;
        // The label names the instruction just executed, even when that instruction jumps
        // elsewhere.
        e.v.label1 = "Zeile: 2";
        const auto listed = listedEffects().find(opcode);
        if (listed != listedEffects().end())
            listed->second(e);

        // Called directly, without a timer or an event loop, so exactly one instruction runs.
        rig.sim.Timer1Timer();

        e.v.label8 = rig.view.s.label8; // the status line has its own test
        // Comparing the list of differences with an empty text makes a failure print the fields
        // that differ.
        QCOMPARE(differences(describe(e.m), describe(rig.m)), QString());
        QCOMPARE(differences(describe(e.v), describe(rig.view.s)), QString());
        QCOMPARE(rig.view.edit8Field.text(), e.edit8);
        // The selected row is that of the executed instruction: the sentinel, two instructions and
        // a label stand above it, which makes index 4 for address 2.
        QCOMPARE(rig.view.listingLines.selectedIndex(), 4);
    }

    // Single steps never pause, whatever the delay.
    void delaysDoNotWaitInStepMode_data() {
        QTest::addColumn<int>("opcode");
        QTest::newRow("Delay ms") << 0x19;
        QTest::newRow("Delay s") << 0x1A;
        QTest::newRow("Delay min") << 0x1B;
    }
    void delaysDoNotWaitInStepMode() {
        QFETCH(int, opcode);
        Rig rig;
        setUpKnownState(rig, opcode);
        // Set after the common setup, so the step flag is what differs from the runs in which
        // these delays start the delay timer.
        rig.m.StepMode = true;
        rig.sim.Timer1Timer();
        QVERIFY(!rig.view.s.timerOn[2]);
        QVERIFY(!rig.view.s.timerOn[1]); // stopped by the step itself
        // The delay was executed and passed, not left waiting at address 2.
        QCOMPARE(rig.m.ProgramCounter, 3);
    }
};

QTEST_APPLESS_MAIN(TestSimOpcodes)
#include "test_sim_opcodes.moc"
