#include "form2.h"

#include <QTimer>

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Simulator");
    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    Timer3 = new QTimer(this);
}

TForm2::~TForm2() = default;
