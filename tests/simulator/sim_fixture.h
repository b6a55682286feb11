/*
 * Drives the simulator core without a window or a running clock: the view writes down what it is
 * told, and time passes only when a test calls a timer handler. A Rig ties the pieces together.
 * Loading puts a listing into the view and its instructions into the machine, start presses the
 * button, and run fires Timer1 for as long as the recorded flag says it is on. Tests then read the
 * recorded state directly, or turn two snapshots into lines of text and list where they differ.
 */
#pragma once
// A simulator with a recording view, for tests of the core without a window.

#include "program/listing.h"
#include "program/text_field.h"
#include "simulator/loader.h"
#include "simulator/simulator.h"
#include "ui/button_looks.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace simtest {

using namespace veltrix;

// Everything the window would show, as plain values.
struct ViewState {
    std::string label1 = "Label1", label4 = "Input =", label8 = "Label8",
                label20 = "Output (X) =", label21 = "Port = ";
    std::string pins = "--------"; // D7..D0: W white, L light red, R red, S silver, - unset
    // Indexed by the control's own number, so 25 cells reach CheckBox24; describe prints 9 to 24
    // and the lower cells stay empty.
    std::array<std::string, 25> boxCaption{};
    std::array<bool, 25> boxChecked{};
    std::array<int, 3> barMin{}, barMax{}, barPos{};          // [1], [2]
    std::array<int, 4> sliderMin{}, sliderMax{}, sliderPos{}; // [1]..[3]
    // Starting or stopping a timer only flips its flag here. Rig::run reads cell 1 to decide
    // whether another tick is due.
    std::array<bool, 4> timerOn{};                            // [1]..[3]
    std::array<int, 4> timerInterval{};
    // The lower-case text differs from the "Start" that tests compare with, so such a comparison
    // passes only after setRunState has replaced it.
    std::string startCaption = "start";
    int startTag = 1, startHeight = 25;
    int stepTag = 0, stepHeight = 25;
    bool stepEnabled = true;
    std::vector<std::string> messages;
    std::vector<std::string> reports; // "printed 5", "wrote 13"
};

// An unexpected colour becomes '?', which stands out in the pin string and cannot be taken for
// '-', the mark of a pin never set.
inline char pinLetter(Rgb c) {
    if (c == PinWhite)
        return 'W';
    if (c == PinLightRed)
        return 'L';
    if (c == PinRed)
        return 'R';
    if (c == PinSilver)
        return 'S';
    return '?';
}

class FakeView : public SimulatorView {
public:
    ViewState s;
    VectorListing listingLines;
    MemoryTextField edit8Field;
    // Runs while a message is "open", before the user closes it.
    std::function<void()> whileMessageOpen;

    // There is no default branch, so a compiler with switch warnings on can point at a new Caption
    // value that has no field here.
    void setCaption(Caption label, const std::string& text) override {
        switch (label) {
        case Caption::Label1:
            s.label1 = text;
            break;
        case Caption::Label4:
            s.label4 = text;
            break;
        case Caption::Label8:
            s.label8 = text;
            break;
        case Caption::Label20:
            s.label20 = text;
            break;
        case Caption::Label21:
            s.label21 = text;
            break;
        }
    }
    // Bit 7 goes to index 0 and bit 0 to index 7, so the string reads like a binary number. A bit
    // outside 0..7 makes at() throw.
    void setPinColour(int bit, Rgb colour) override { s.pins.at(7 - bit) = pinLetter(colour); }
    void setCheckBoxCaption(int number, const std::string& text) override {
        s.boxCaption.at(number) = text;
    }
    void setCheckBoxChecked(int number, bool checked) override {
        s.boxChecked.at(number) = checked;
    }
    void setBarRange(int number, int minimum, int maximum) override {
        s.barMin.at(number) = minimum;
        s.barMax.at(number) = maximum;
    }
    void setBarPosition(int number, int position) override { s.barPos.at(number) = position; }
    void setSliderRange(int number, int minimum, int maximum) override {
        s.sliderMin.at(number) = minimum;
        s.sliderMax.at(number) = maximum;
    }
    void setSliderPosition(int number, int position) override { s.sliderPos.at(number) = position; }
    void startTimer(SimTimer t) override { s.timerOn.at(int(t)) = true; }
    void stopTimer(SimTimer t) override { s.timerOn.at(int(t)) = false; }
    void setTimerInterval(SimTimer t, int ms) override { s.timerInterval.at(int(t)) = ms; }
    // Shown as the window shows them.
    void setRunState(RunState state) override {
        // StartButtonLook also feeds RigSimulator::Button9Tag, so the tag recorded here can be
        // compared with the one worked out from the simulator's state.
        const ButtonLook look = StartButtonLook(state);
        s.startCaption = look.caption;
        s.startTag = look.tag;
        s.startHeight = look.height;
    }
    void setStepArmed(bool armed) override {
        const ButtonLook look = StepButtonLook(armed);
        s.stepTag = look.tag;
        s.stepHeight = look.height;
    }
    void setStepButtonEnabled(bool enabled) override { s.stepEnabled = enabled; }
    void printed(std::uint8_t value) override {
        s.reports.push_back("printed " + std::to_string(value));
    }
    void wroteMemory(std::uint8_t address) override {
        s.reports.push_back("wrote " + std::to_string(address));
    }
    // Recorded as the window shows it.
    void showFault(Fault fault) override {
        // The message is stored before the callback runs, so the callback already finds it in
        // s.messages and sees the timers as they stand when the fault is reported.
        s.messages.emplace_back(faultRow(fault).message);
        // Calling an empty std::function throws, and most tests leave this one unset.
        if (whileMessageOpen)
            whileMessageOpen();
    }
    Listing& listing() override { return listingLines; }
    TextField& edit8() override { return edit8Field; }
};

// One line per value, so two states can be compared line by line.
inline QStringList describe(const Machine& m) {
    QStringList out;
    // Taking long long makes a byte-sized register print as a number, not as a character.
    auto add = [&](const char* name, long long v) { out << QString("%1=%2").arg(name).arg(v); };
    add("RegA", m.RegA);
    add("RegB", m.RegB);
    add("RegC", m.RegC);
    add("RegD", m.RegD);
    add("ProgramCounter", m.ProgramCounter);
    add("LastAddress", m.LastAddress);
    add("StackPointer", m.StackPointer);
    add("LastDataAddress", m.LastDataAddress);
    add("PortOut", m.PortOut);
    add("PortDir", m.PortDir);
    add("PullUp", m.PullUp);
    add("PullDown", m.PullDown);
    add("PortPins", m.PortPins);
    add("AnalogIn0", m.AnalogIn0);
    add("AnalogIn1", m.AnalogIn1);
    add("AnalogIn2", m.AnalogIn2);
    add("InputValue", m.InputValue);
    add("StepMode", m.StepMode);
    add("InstructionCount", m.InstructionCount);
    // The 19 single values are followed by four lines per address, 19 + 4 * 256 = 1043 lines in a
    // fixed order, so equal positions mean equal cells.
    for (int i = 0; i < 256; ++i) {
        out << QString("OpcodeMemory[%1]=%2").arg(i).arg(m.OpcodeMemory[i]);
        out << QString("OperandMemory[%1]=%2").arg(i).arg(m.OperandMemory[i]);
        out << QString("ReturnStack[%1]=%2").arg(i).arg(m.ReturnStack[i]);
        out << QString("DataMemory[%1]=%2").arg(i).arg(m.DataMemory[i]);
    }
    return out;
}

inline QStringList describe(const ViewState& v) {
    QStringList out;
    auto q = [](const std::string& s) { return QString::fromStdString(s); };
    out << "Label1=" + q(v.label1) << "Label4=" + q(v.label4) << "Label8=" + q(v.label8)
        << "Label20=" + q(v.label20) << "Label21=" + q(v.label21) << "pins=" + q(v.pins);
    for (int n = 9; n <= 24; ++n)
        out << QString("CheckBox%1=%2%3")
                   .arg(n)
                   .arg(q(v.boxCaption[n]))
                   .arg(v.boxChecked[n] ? " checked" : "");
    for (int n = 1; n <= 2; ++n)
        out << QString("ProgressBar%1=%2..%3 at %4")
                   .arg(n)
                   .arg(v.barMin[n])
                   .arg(v.barMax[n])
                   .arg(v.barPos[n]);
    for (int n = 1; n <= 3; ++n)
        out << QString("TrackBar%1=%2..%3 at %4")
                   .arg(n)
                   .arg(v.sliderMin[n])
                   .arg(v.sliderMax[n])
                   .arg(v.sliderPos[n]);
    for (int n = 1; n <= 3; ++n)
        out << QString("Timer%1=%2 %3ms")
                   .arg(n)
                   .arg(v.timerOn[n] ? "on" : "off")
                   .arg(v.timerInterval[n]);
    out << QString("Button9=%1 tag %2 height %3")
               .arg(q(v.startCaption))
               .arg(v.startTag)
               .arg(v.startHeight);
    out << QString("Button10=tag %1 height %2 %3")
               .arg(v.stepTag)
               .arg(v.stepHeight)
               .arg(v.stepEnabled ? "enabled" : "disabled");
    // The lists of varying length come last: an extra message cannot shift the lines of the
    // controls, only those of the reports.
    for (const std::string& m : v.messages)
        out << "message=" + q(m);
    for (const std::string& r : v.reports)
        out << "report=" + q(r);
    return out;
}

// The lines of `actual` that differ from `expected`, as "expected -> actual"; empty when equal.
inline QString differences(const QStringList& expected, const QStringList& actual) {
    QStringList out;
    // Lines are paired by position, up to the longer list. With a, b expected and a, x, b found,
    // the result is "b -> x; (none) -> b".
    for (int i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString e = i < expected.size() ? expected[i] : "(none)";
        const QString a = i < actual.size() ? actual[i] : "(none)";
        if (e != a)
            out << e + " -> " + a;
    }
    return out.join("; ");
}

// A listing with its two sentinel lines around `program`, the end marker selected.
inline std::vector<std::string> withSentinels(std::vector<std::string> program) {
    // The marker in front takes row 0, so the program's first line stands in row 1. Four program
    // lines fill rows 1 to 4 and put the end marker in row 5.
    program.insert(program.begin(), "        <<<");
    program.push_back("        >>>");
    return program;
}

// A simulator whose view's listing holds `program`, loaded as "simulate" would.
// The simulator's state read as the Tag its button carries, to compare with the view's.
class TagOf {
public:
    explicit TagOf(std::function<int()> read) : read_(std::move(read)) {}
    // The state is read at each conversion, so the value follows the simulator without being told
    // of changes.
    operator int() const { return read_(); }

private:
    std::function<int()> read_;
};
// QCOMPARE finds this overload through the namespace of TagOf and prints the number when a
// comparison fails. The caller frees the text with delete[], which QTest::toString's result
// allows.
inline char* toString(const TagOf& tag) {
    return QTest::toString(int(tag));
}

struct RigSimulator : Simulator {
    using Simulator::Simulator;
    // The lambda holds this object's address; a copy of the member would go on reading the
    // original simulator.
    const TagOf Button9Tag{[this] { return StartButtonLook(runState).tag; }};
    const TagOf Button10Tag{[this] { return StepButtonLook(stepArmed).tag; }};
};

// The members depend on their order: the simulator needs the view at construction, and m refers
// into the simulator.
struct Rig {
    FakeView view;
    RigSimulator sim{view};
    Machine& m = sim.machine;

    Rig() { sim.FormCreate(); }
    // Delegating first means FormCreate has run before the program is loaded.
    explicit Rig(const std::vector<std::string>& program) : Rig() { load(program); }

    // The same machine is used again: registers, data memory and a running Timer1 outlive a second
    // load, and several tests rely on that.
    void load(const std::vector<std::string>& program) {
        std::vector<std::string> lines = withSentinels(program);
        // Taken before the move below, after which the size of lines is no longer defined.
        const int end = static_cast<int>(lines.size()) - 1;
        view.listingLines.assign(std::move(lines), end);
        LoadProgram(view.listingLines, view.edit8Field, m);
    }
    // Presses start; then `ticks` ticks, or fewer when the tick stops itself.
    void start() { sim.Button9Click(); }
    // Stops at any instruction that turns Timer1 off, a delay as well as "End"; after a delay the
    // test has to call Timer2Timer itself. maxTicks bounds programs that loop for ever.
    int run(int maxTicks) {
        int ticks = 0;
        while (ticks < maxTicks && view.s.timerOn[1]) {
            sim.Timer1Timer();
            ++ticks;
        }
        return ticks;
    }
};

} // namespace simtest
