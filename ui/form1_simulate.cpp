// "simulate": load the listing into the simulator and show its window.
#include "form1.h"
#include "form2.h"

void TForm1::Button66Click() {
    if (simulatorWindow_)
        simulatorWindow_->ShowProgram();
}
