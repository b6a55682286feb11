/*
 * Translates a Qt key to the virtual-key code the key handlers work with, in three steps: codes
 * that are equal pass through, function keys are shifted as a block, and the rest go through a
 * table.
 */
#include "virtual_key.h"

#include "program/key_codes.h"

#include <Qt>

using namespace veltrix;

int virtualKeyCode(int qtKey) {
    // Letters and digits share their codes with Qt.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // Both ranges run without gaps, so the distance from F1 carries over: F5 gives KeyF1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return KeyF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return KeyBackspace;
    // Qt reports Shift+Tab as a key of its own, Backtab; both give the one Tab code.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return KeyTab;
    // Key_Enter is the keypad's key.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyReturn;
    case Qt::Key_Shift:
        return KeyShift;
    case Qt::Key_Control:
        return KeyControl;
    case Qt::Key_Alt:
        return KeyAlt;
    case Qt::Key_Pause:
        return KeyPause;
    case Qt::Key_CapsLock:
        return KeyCapsLock;
    case Qt::Key_Escape:
        return KeyEscape;
    case Qt::Key_Space:
        return KeySpace;
    case Qt::Key_PageUp:
        return KeyPageUp;
    case Qt::Key_PageDown:
        return KeyPageDown;
    case Qt::Key_End:
        return KeyEnd;
    case Qt::Key_Home:
        return KeyHome;
    case Qt::Key_Left:
        return KeyLeft;
    case Qt::Key_Up:
        return KeyUp;
    case Qt::Key_Right:
        return KeyRight;
    case Qt::Key_Down:
        return KeyDown;
    case Qt::Key_Insert:
        return KeyInsert;
    case Qt::Key_Delete:
        return KeyDelete;
    default:
        return 0;
    }
}
