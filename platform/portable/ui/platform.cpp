// The start-up of a platform that adds nothing to it: the desktop's.
#include "platform/ui/platform.h"

void setUpPlatform(TForm1&, TForm2&) {}

void setUpPlatformBeforeWindows() {}

const bool PaintsDuringWaits = false;
const bool OwnWindowsAsDialogs = false;

bool deliverSavedFile(const QString&) {
    return true;
}
