#include "platform/ui/held_input.h"

#include <windows.h>

// The input messages are taken off the thread's queue unseen; Qt's loop is not run, since on
// Windows it would deliver the timers' messages as well.
void dropInputGivenMeanwhile() {
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}
