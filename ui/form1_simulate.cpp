// "simulate": load the listing into the simulator and show its window.
#include "form1.h"
#include "form2.h"

#include "simulator/loader.h"

void TForm1::Button66Click() {
    if (!Form2)
        return;
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
    veltrix::LoadProgram(listing(), edit8(), Form2->machine());
}
