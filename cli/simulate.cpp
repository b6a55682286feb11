/*
 * Drives the simulator's event handlers without a window: the view records what they set, and the
 * loop stands in for both timers. Setup runs first, then each pass makes one Timer1 tick and hands
 * its results to the output callbacks. Once the loop stops, the signal, the view's fault and its
 * timer flag decide how the run ended.
 */
#include "simulate.h"

#include "headless_view.h"

#include "simulator/loader.h"

namespace veltrix::cli {

namespace {

PanelState panelState(const Machine& m, const HeadlessView& view) {
    return {m.PortPins, m.PortDir, view.pwm1, view.pwm2, {m.RegA, m.RegB, m.RegC, m.RegD}};
}

} // namespace

RunResult Simulate(Listing& listing, const RunOptions& options, const RunOutput& output) {
    HeadlessView view(listing, options.trace);
    Simulator sim(view);
    Machine& m = sim.machine;
    sim.FormCreate(); // the window's creation

    for (const PinSetting& pin : options.pins) {
        // A setting for which CheckBoxNumber gives 0 is skipped.
        if (const int number = CheckBoxNumber(pin.high ? PanelRow::High : PanelRow::Low, pin.bit))
            sim.CheckBoxChange(number, true);
    }
    if (options.input)
        m.InputValue = *options.input;

    LoadProgram(listing, view.edit8(), m);
    sim.Button9Click();
    for (int slider = 1; slider <= 3; ++slider) {
        // An unset entry leaves its slider untouched.
        if (const auto& position = options.analog[slider - 1]) {
            view.setSliderPosition(slider, *position);
            sim.TrackBarChange(slider, *position);
        }
    }

    RunResult result;
    if (output.panel)
        output.panel(0, panelState(m, view));
    while (view.timer1On && !view.fault) {
        if (result.steps >= options.stepLimit)
            break;
        if (options.interrupt) {
            if (const int signal = options.interrupt->load(std::memory_order_relaxed)) {
                result.signal = signal;
                break;
            }
        }
        // Read before the tick, which can move the program counter, so the trace gives the address
        // of the instruction that ran.
        const std::int32_t address = m.ProgramCounter;
        view.ticked = false;
        view.printedValue.reset();
        sim.Timer1Timer();
        ++result.steps;
        result.timeMs += static_cast<std::uint64_t>(TickMs);
        if (options.trace && view.ticked && output.trace) {
            const int selected = listing.selectedIndex();
            output.trace(address, selected >= 0 ? listing.line(selected) : std::string(),
                         view.label8);
        }
        if (view.printedValue && output.printed)
            output.printed(*view.printedValue); // after the trace line of its instruction
        if (output.panel)
            output.panel(result.timeMs, panelState(m, view));
        // A delay of 500 ms adds 500 to the simulated clock and its handler runs at once.
        if (view.timer2On) {
            result.timeMs += static_cast<std::uint64_t>(view.timer2Interval);
            sim.Timer2Timer();
            if (output.panel)
                output.panel(result.timeMs, panelState(m, view));
        }
    }

    // The signal is tested first because an interrupted run still has timer1On set and would
    // otherwise count as StepLimit. A program that stops on its last permitted step is an End,
    // since the loop tests the timer before the limit.
    if (result.signal != 0) {
        result.end = RunEnd::Interrupted;
    } else if (view.fault) {
        result.end = RunEnd::ProgramError;
        result.fault = view.fault;
        result.message = faultRow(*view.fault).message;
    } else {
        result.end = view.timer1On ? RunEnd::StepLimit : RunEnd::End;
    }
    result.machine = m;
    result.written = view.written;
    result.port = ComputePortDisplay(m, sim.PanelHigh, sim.PanelLow);
    result.pwm1 = view.pwm1;
    result.pwm2 = view.pwm2;
    return result;
}

} // namespace veltrix::cli
