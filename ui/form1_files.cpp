// New, Open and Save.
#include "form1.h"

void TForm1::Button59Click() {}
void TForm1::Button60Click() {}
void TForm1::Button61Click() {}
