#pragma once
// The simulator window: the front panel of the simulated board. The logic lives in
// veltrix::Simulator; this window shows what it says and forwards the panel's events.

#include "program/listing.h"
#include "program/text_field.h"
#include "simulator/simulator.h"

#include <QWidget>

#include <functional>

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

    // The controls of the stored layout, by their names (ui->Button9, ui->Label8, ...).
    Ui::TForm2* ui;

    veltrix::Machine& machine() { return simulator_.machine; }
    veltrix::Simulator& simulator() { return simulator_; }

    // "simulate": brings the window up and loads the listing into the machine.
    void ShowProgram();
    // Hidden, with nothing left that could run the program on; its start/stop button
    // reads "Start" again.
    void HideAndStop();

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

    QCheckBox* checkBox(int number) const; // CheckBox9 .. CheckBox24
    QLabel* pinLabel(int bit) const;       // Label11 (D0) .. Label18 (D7)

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
    veltrix::Listing& listing() override;
    veltrix::TextField& edit8() override;

    QTimer* timer(veltrix::SimTimer which) const;
    // The controls the code sizes by their text or state, sized again at the zoom.
    void sizeByContent();

    veltrix::Listing& listing_;
    veltrix::TextField& edit8_;
    veltrix::Simulator simulator_{*this};
};
