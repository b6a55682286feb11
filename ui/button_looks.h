#pragma once
// How the simulator window's start/stop and step buttons look for the state the simulator
// reports. Plain C++ so a test view can show the same as the window.
// The Tags are what the buttons carry as their state: Button9 1 stopped / 0 running,
// Button10 1 while a step is armed. A button in its waiting state stands taller.

#include "simulator/simulator_view.h"

struct ButtonLook {
    const char* caption; // nullptr: the caption stays as it is
    int tag;
    int height;
};

inline ButtonLook StartButtonLook(veltrix::RunState state) {
    if (state == veltrix::RunState::Running)
        return {"Stop", 0, 25};
    return {"Start", 1, 30};
}

inline ButtonLook StepButtonLook(bool armed) {
    return armed ? ButtonLook{nullptr, 1, 30} : ButtonLook{nullptr, 0, 25};
}
