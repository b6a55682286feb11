#pragma once
// The simulator window without a window: timers are flags that the run loop reads, the
// PWM bars are numbers, the sliders are not kept, and a fault ends the run as a program error.
// Captions are kept only when the run is traced; otherwise the tick builds no texts.

#include "program/listing.h"
#include "program/text_field.h"
#include "simulator/simulator_view.h"

#include <array>
#include <optional>
#include <string>

namespace veltrix::cli {

class HeadlessView : public SimulatorView {
public:
    HeadlessView(Listing& listing, bool traced) : listing_(listing), traced_(traced) {}

    bool timer1On = false;
    bool timer2On = false;
    int timer2Interval = 0;
    int pwm1 = 0; // ProgressBar1
    int pwm2 = 0; // ProgressBar2
    // The first fault reported; the run ends there.
    std::optional<Fault> fault;
    // Traced runs only: Label1 was written by the last tick (it executed an instruction).
    bool ticked = false;
    std::string label8;
    // What the last tick printed, if it printed; the data-memory cells the run wrote.
    std::optional<int> printedValue;
    std::array<bool, 256> written{};

    bool showsTick() const override { return traced_; }
    void setCaption(Caption label, const std::string& text) override {
        if (label == Caption::Label1)
            ticked = true;
        else if (label == Caption::Label8)
            label8 = text;
    }
    void setPinColour(int, Rgb) override {}
    void setCheckBoxCaption(int, const std::string&) override {}
    void setCheckBoxChecked(int, bool) override {}
    void setBarRange(int, int, int) override {}
    void setBarPosition(int number, int position) override {
        (number == 1 ? pwm1 : pwm2) = position;
    }
    void setSliderRange(int, int, int) override {}
    void setSliderPosition(int, int) override {}
    void startTimer(SimTimer timer) override { setTimer(timer, true); }
    void stopTimer(SimTimer timer) override { setTimer(timer, false); }
    void setTimerInterval(SimTimer timer, int milliseconds) override {
        if (timer == SimTimer::Timer2)
            timer2Interval = milliseconds;
    }
    void setRunState(RunState) override {}
    void setStepArmed(bool) override {}
    void setStepButtonEnabled(bool) override {}
    void printed(std::uint8_t value) override { printedValue = value; }
    void wroteMemory(std::uint8_t address) override { written[address] = true; }
    void showFault(Fault f) override {
        if (!fault)
            fault = f;
    }
    Listing& listing() override { return listing_; }
    TextField& edit8() override { return edit8_; }

private:
    void setTimer(SimTimer timer, bool on) {
        // Timer3 releases an armed single step, and there are no single steps here.
        if (timer == SimTimer::Timer1)
            timer1On = on;
        else if (timer == SimTimer::Timer2)
            timer2On = on;
    }

    Listing& listing_;
    bool traced_;
    MemoryTextField edit8_;
};

} // namespace veltrix::cli
