/*
 * Satisfies the platform step of start-up by leaving both windows untouched.
 */
#include "platform.h"

void setUpPlatform(TForm1&, TForm2&) {}
