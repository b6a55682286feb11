// The simulator window as a debugger: the speed of the tick, the pause at a breakpoint,
// step back and the moves through the run's history.
#include "form2.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// As the board, one tick runs instructions for this long and then lets the window paint
// and take input: a frame's worth, so a loop without delay keeps it responsive.
constexpr int SliceMs = 12;

} // namespace

void TForm2::tick() {
    if (speed_ != AsTheBoard) {
        Timer1Timer();
    } else {
        QElapsedTimer slice;
        slice.start();
        do
            Timer1Timer();
        while (Timer1->isActive() && !machine().StepMode && slice.elapsed() < SliceMs);
    }
    if (historyChanged)
        historyChanged();
}

void TForm2::setSpeed(int intervalMs) {
    speed_ = intervalMs;
    Timer1->setInterval(intervalMs);
}

void TForm2::Continue() {
    simulator_.Continue();
}

void TForm2::StepBack() {
    if (history_.empty() || history_.current() == history_.first()) {
        if (showStatus && history_.full())
            showStatus(QStringLiteral("Step back: the history keeps only the newest %L1 steps; "
                                      "this is the oldest one kept")
                           .arg(history_.last() - history_.first() + 1));
        return;
    }
    simulator_.StepBack();
    if (historyChanged)
        historyChanged();
}

void TForm2::MoveToStep(std::uint64_t step) {
    simulator_.MoveToStep(step);
    if (historyChanged)
        historyChanged();
}

void TForm2::pausedAt(std::int32_t address) {
    if (!showStatus)
        return;
    const bool atBreakpoint = history_.atLast();
    showStatus(atBreakpoint
                   ? QStringLiteral("Paused at the breakpoint of address %1: Continue (F5) runs "
                                    "on, Step runs one instruction")
                         .arg(address)
                   : QStringLiteral("Step %L1 of the run, address %2 next: Step replays the next "
                                    "step, Continue (F5) runs on")
                         .arg(history_.current())
                         .arg(address));
}
