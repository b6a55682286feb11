#include "platform.h"

void setUpPlatform(Application&, TForm1&, TForm2&) {}
