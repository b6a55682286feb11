// The device link's handlers of the main window.
#include "form1.h"

void TForm1::setUpDevice() {}
void TForm1::FormCreate() {}
void TForm1::FormClose() {}
void TForm1::ComboBox1Change() {}
void TForm1::ComboBox2Change() {}
void TForm1::Button62Click() {}
void TForm1::Button63Click() {}
void TForm1::Button64Click() {}
void TForm1::Button65Click() {}
void TForm1::Edit9KeyDown(int) {}
void TForm1::Edit9Change() {}
void TForm1::Timer1Timer() {}
