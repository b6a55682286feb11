#pragma once
// The simulator window: the front panel of the simulated board. The logic lives in
// veltrix::Simulator; this window shows what it says and forwards the panel's events.

#include "program/listing.h"
#include "program/text_field.h"
#include "simulator/simulator.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QObject;
class QTimer;
namespace Ui {
class TForm2;
}

class TForm2 : public QWidget, private veltrix::SimulatorView {
    Q_OBJECT

public:
    // `listing` and `edit8` are the main window's: the tick marks the line it runs in the
    // one and prints to the other; loading reads the program from the listing.
    TForm2(veltrix::Listing& listing, veltrix::TextField& edit8, QWidget* parent = nullptr);
    ~TForm2() override;

    // Every control of the stored layout by its name, for tests and benchmarks only.
    Ui::TForm2& controlsForTests() const { return *ui; }

    veltrix::Machine& machine() { return simulator_.machine; }
    veltrix::Simulator& simulator() { return simulator_; }

    // "simulate": brings the window up and loads the listing into the machine.
    void ShowProgram();
    // Hidden, with nothing left that could run the program on; its start/stop button
    // reads "Start" again.
    void HideAndStop();
    // Whether the program is running: its tick is due, or a delay will start it again. The
    // listing's selection is then the tick's, and a pupil who selects a line takes it over.
    // Paused at a breakpoint it is not running: a click there only selects.
    bool tickRunning() const;

    // Every value "Print A" prints, with the simulated seconds since the window's start:
    // 100 ms per instruction of the tick plus each delay.
    std::function<void(std::uint8_t value, double seconds)> onPrinted;

    QTimer* Timer1 = nullptr; // the instruction tick, 100 ms
    QTimer* Timer2 = nullptr; // the end of a delay
    QTimer* Timer3 = nullptr; // releases an armed single step

    // Handlers; the window's events call them, tests may call them directly.
    void FormCreate(); // the reset
    // The port display: PortPins, the pin colours and the three port labels recomputed from
    // the machine's port registers and the panel. The tick, the check boxes and start/stop
    // run it; code that sets the port registers from outside runs it too.
    void PortCheck();
    void Button9Click();
    void Button10Click(); // also the tick of Timer3
    void Timer1Timer();
    void Timer2Timer();
    // CheckBox9Change .. CheckBox24Change: one handler, the sender tells which box.
    void CheckBoxChange(QObject* sender);
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();

    // The debugger (form2_debugger.cpp). The tick's interval of the Speed menu: a number of
    // milliseconds, or AsTheBoard (delays take their time, the other instructions none).
    static constexpr int AsTheBoard = 0;
    void setSpeed(int intervalMs);
    int speed() const { return speed_; }
    void Continue();
    void StepBack();
    // Moves the machine and the panel to a step of the history (the timeline's click).
    void MoveToStep(std::uint64_t step);
    bool paused() const { return simulator_.paused(); }
    veltrix::Recorder& history() { return history_; }
    // The main window's status line, for what the debugger has to say.
    std::function<void(const QString&)> showStatus;
    // Called after each change of the history (a step, a step back, a new run).
    std::function<void()> historyChanged;

    QAbstractButton* startStopButton() const; // Button9
    QAbstractButton* stepButton() const;      // Button10
    QCheckBox* checkBox(int number) const;    // CheckBox9 .. CheckBox24
    QLabel* pinLabel(int bit) const;          // Label11 (D0) .. Label18 (D7)

    // Runs when the window is shown or hidden (the main window's menu follows it).
    std::function<void()> shownOrHidden;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setCaption(veltrix::Caption label, const std::string& text) override;
    void setPinColour(int bit, veltrix::Rgb colour) override;
    void setCheckBoxCaption(int number, const std::string& text) override;
    void setCheckBoxChecked(int number, bool checked) override;
    void setBarRange(int number, int minimum, int maximum) override;
    void setBarPosition(int number, int position) override;
    void setSliderRange(int number, int minimum, int maximum) override;
    void setSliderPosition(int number, int position) override;
    void startTimer(veltrix::SimTimer timer) override;
    void stopTimer(veltrix::SimTimer timer) override;
    void setTimerInterval(veltrix::SimTimer timer, int milliseconds) override;
    void setRunState(veltrix::RunState state) override;
    void setStepArmed(bool armed) override;
    void setStepButtonEnabled(bool enabled) override;
    void showFault(veltrix::Fault fault) override;
    void printed(std::uint8_t value) override;
    veltrix::Listing& listing() override;
    veltrix::TextField& edit8() override;
    void pausedAt(std::int32_t address) override;

    QTimer* timer(veltrix::SimTimer which) const;
    // Timer1's tick: one instruction, or as the board, instructions for most of a frame.
    void tick();
    // The controls the code sizes by their text or state, sized again at the zoom.
    void sizeByContent();

    // The controls of the stored layout, by their names (ui->Button9, ui->Label8, ...).
    Ui::TForm2* ui;
    veltrix::Listing& listing_;
    veltrix::TextField& edit8_;
    veltrix::Simulator simulator_{*this};
    veltrix::Recorder history_;
    int speed_ = veltrix::TickMs;
    bool quiet_ = false; // code moves a slider: no pupil's input
    double simulatedMs_ = 0;
};
