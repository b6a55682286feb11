// The cost of one simulator tick on a program of 256 instructions with labels and remarks:
// the tick walks the listing up to the line it marks, so the last address costs most.
// Measured on the core with a view that does nothing, and in the real windows, where the
// listing is the main window's list box.
#include "bench_report.h"
#include "form1.h"
#include "form2.h"
#include "program/listing.h"
#include "program/text_field.h"
#include "simulator/loader.h"
#include "simulator/recorder.h"
#include "simulator/simulator.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Instructions = 256;
constexpr double TickMs = 100.0;

// A label every 8 instructions, a remark every 4; the last instruction jumps back to the
// first, so the program runs for ever without a program error.
std::vector<std::string> programListing() {
    std::vector<std::string> lines{"        <<<"};
    for (int a = 0; a < Instructions; ++a) {
        if (a % 8 == 0)
            lines.push_back("              L" + std::to_string(a / 8) + ":");
        if (a % 4 == 2)
            lines.push_back("              Rem step " + std::to_string(a));
        lines.push_back(a == Instructions - 1 ? "0x2000  Goto L0:" : "0x2800  A = A + 1");
    }
    lines.push_back("        >>>");
    return lines;
}

class NullView : public veltrix::SimulatorView {
public:
    veltrix::VectorListing lines;
    veltrix::MemoryTextField output;

    void setCaption(veltrix::Caption, const std::string&) override {}
    void setPinColour(int, veltrix::Rgb) override {}
    void setCheckBoxCaption(int, const std::string&) override {}
    void setCheckBoxChecked(int, bool) override {}
    void setBarRange(int, int, int) override {}
    void setBarPosition(int, int) override {}
    void setSliderRange(int, int, int) override {}
    void setSliderPosition(int, int) override {}
    void startTimer(veltrix::SimTimer) override {}
    void stopTimer(veltrix::SimTimer) override {}
    void setTimerInterval(veltrix::SimTimer, int) override {}
    void setRunState(veltrix::RunState) override {}
    void setStepArmed(bool) override {}
    void setStepButtonEnabled(bool) override {}
    void showFault(veltrix::Fault fault) override {
        std::fprintf(stderr, "unexpected fault: %s\n", veltrix::faultRow(fault).key.data());
    }
    veltrix::Listing& listing() override { return lines; }
    veltrix::TextField& edit8() override { return output; }
};

struct Figures {
    double mean; // over every address of the loop
    double last; // over the last 16 addresses, whose lines lie at the end of the listing
};

// Times every tick of `loops` runs through the program; `programCounter` is the machine's.
Figures measure(const std::function<void()>& tick, const std::int32_t& programCounter, int loops) {
    double all = 0, last = 0;
    int lastTicks = 0;
    for (int i = 0; i < loops * Instructions; ++i) {
        const bool nearEnd = programCounter >= Instructions - 16;
        const auto start = std::chrono::steady_clock::now();
        tick();
        const auto end = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        all += us;
        if (nearEnd) {
            last += us;
            ++lastTicks;
        }
    }
    return {all / (loops * Instructions), last / lastTicks};
}

void report(const std::string& what, const Figures& f) {
    const std::string tick = "the 100 ms tick";
    bench::report("tick: " + what + " (mean)", {f.mean, "us"}, tick, {TickMs, "ms"});
    bench::report("tick: " + what + " (last addresses)", {f.last, "us"}, tick, {TickMs, "ms"});
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The main window reads and may write its settings file in the current directory.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    const std::vector<std::string> lines = programListing();
    std::fprintf(stderr, "listing of %zu lines: %d instructions, labels and remarks\n",
                 lines.size(), Instructions);

    NullView view;
    view.lines.assign(lines, static_cast<int>(lines.size()) - 1);
    veltrix::Simulator core(view);
    core.FormCreate();
    veltrix::LoadProgram(view.lines, view.output, core.machine);
    core.Button9Click();
    report("core, in-memory listing",
           measure([&] { core.Timer1Timer(); }, core.machine.ProgramCounter, 200));

    // The same ticks with the run's history kept, and going back through it.
    {
        NullView recordedView;
        recordedView.lines.assign(lines, static_cast<int>(lines.size()) - 1);
        veltrix::Simulator recorded(recordedView);
        veltrix::Recorder recorder;
        recorded.recorder = &recorder;
        recorded.FormCreate();
        veltrix::LoadProgram(recordedView.lines, recordedView.output, recorded.machine);
        recorded.Button9Click();
        // Alternating, so both meet the same machine load.
        double without = 0, with = 0;
        for (int round = 0; round < 5; ++round) {
            without += measure([&] { core.Timer1Timer(); }, core.machine.ProgramCounter, 40).mean;
            with +=
                measure([&] { recorded.Timer1Timer(); }, recorded.machine.ProgramCounter, 40).mean;
        }
        bench::report("tick: core with the recorder (mean)", {with / 5, "us"},
                      "tick: core without it", {without / 5, "us"});

        while (recorder.last() < 1000000)
            recorded.Timer1Timer();
        const auto start = std::chrono::steady_clock::now();
        recorded.MoveToStep(recorder.last() - 100000);
        const auto end = std::chrono::steady_clock::now();
        bench::report("step back over 100,000 steps",
                      {std::chrono::duration<double, std::milli>(end - start).count(), "ms"},
                      "a frame", {16.7, "ms"});
        bench::report("recorder: bytes per step", {double(veltrix::Recorder::BytesPerStep), "B"},
                      "a tick's instruction word", {2, "B"});
        bench::report("recorder: memory after 1,000,000 steps",
                      {double(recorder.bytes()) / (1 << 20), "MB"}, "the limit",
                      {double(veltrix::Recorder::MaxBytes) / (1 << 20), "MB"});
    }

    TForm1 form1;
    TForm2 form2(form1.listing(), form1.edit8());
    form1.setSimulatorWindow(&form2);
    form1.listing().assign(lines, static_cast<int>(lines.size()) - 1);
    form1.Button66Click();
    form2.Button9Click();
    form2.Timer1->stop(); // the bench drives the ticks itself
    report("windows, list box",
           measure([&] { form2.Timer1Timer(); }, form2.machine().ProgramCounter, 5));
    form1.show();
    report("windows shown, list box", measure(
                                          [&] {
                                              form2.Timer1Timer();
                                              QApplication::processEvents();
                                          },
                                          form2.machine().ProgramCounter, 2));

    return 0;
}
