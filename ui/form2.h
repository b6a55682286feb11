#pragma once
// The simulator window: the front panel of the simulated board.

#include "simulator/machine.h"

#include <QWidget>

class QTimer;

class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    veltrix::Machine& machine() { return machine_; }

    QTimer* Timer1 = nullptr; // the instruction tick, 100 ms
    QTimer* Timer2 = nullptr; // the end of a delay
    QTimer* Timer3 = nullptr; // releases an armed single step

private:
    veltrix::Machine machine_;
};
