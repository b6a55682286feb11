// Loading the listing into the simulator.
#include "form1.h"

void TForm1::Button66Click() {}
