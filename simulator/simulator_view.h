#pragma once
// What the simulator needs from its window. The window implements it with real controls;
// tests use a fake that records the calls.

#include "fault.h"

#include <cstdint>
#include <string>

namespace veltrix {

class Listing;
class TextField;

// The background colours of the pin labels.
struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline constexpr Rgb PinLightRed{255, 128, 128}; // input pin high
inline constexpr Rgb PinWhite{255, 255, 255};    // input pin low
inline constexpr Rgb PinRed{255, 0, 0};          // output pin high
inline constexpr Rgb PinSilver{192, 192, 192};   // output pin low

// The labels the simulator writes.
enum class Caption {
    Label1,  // "Zeile: " and the program counter
    Label4,  // "Input = "
    Label8,  // the status line
    Label20, // "Output (X) = "
    Label21, // "Port = "
};

enum class SimTimer { Timer1 = 1, Timer2 = 2, Timer3 = 3 };

// Whether the program runs on its tick; the start/stop button shows it.
enum class RunState { Stopped, Running };

class SimulatorView {
public:
    virtual ~SimulatorView() = default;

    virtual void setCaption(Caption label, const std::string& text) = 0;
    // Pin labels D0..D7: bit 0 is Label11, bit 7 Label18.
    virtual void setPinColour(int bit, Rgb colour) = 0;
    // Check boxes by number, 9..24; a box unchecked here must not report back as a change.
    virtual void setCheckBoxCaption(int number, const std::string& text) = 0;
    virtual void setCheckBoxChecked(int number, bool checked) = 0;

    // ProgressBar1/2 (PWM1/2) and TrackBar1..3 (AD0..AD2).
    virtual void setBarRange(int number, int minimum, int maximum) = 0;
    virtual void setBarPosition(int number, int position) = 0;
    virtual void setSliderRange(int number, int minimum, int maximum) = 0;
    virtual void setSliderPosition(int number, int position) = 0;

    virtual void startTimer(SimTimer timer) = 0;
    virtual void stopTimer(SimTimer timer) = 0;
    virtual void setTimerInterval(SimTimer timer, int milliseconds) = 0;

    // Button9 (start/stop) and Button10 (step): the simulator tells what they stand for,
    // the window decides how that looks.
    virtual void setRunState(RunState state) = 0;
    virtual void setStepArmed(bool armed) = 0;
    virtual void setStepButtonEnabled(bool enabled) = 0;

    // False for a view that shows neither the marked line nor Label1 and Label8, such as
    // a headless run: the tick then skips finding the line and building those texts.
    virtual bool showsTick() const { return true; }

    // What an instruction did besides the registers, reported as it is executed: "Print A"
    // printed `value`, "[B+] = A" wrote the data-memory cell `address`.
    virtual void printed(std::uint8_t /*value*/) {}
    virtual void wroteMemory(std::uint8_t /*address*/) {}
    // The run paused before the instruction at `address`: a breakpoint or a step back.
    virtual void pausedAt(std::int32_t /*address*/) {}

    // The fault that stopped the program, shown as a modal message (its text in FaultTable);
    // returns when the user has closed it.
    virtual void showFault(Fault fault) = 0;

    // The main window's listing (the tick selects the line it runs) and output line Edit8.
    virtual Listing& listing() = 0;
    virtual TextField& edit8() = 0;
};

} // namespace veltrix
