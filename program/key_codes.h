#pragma once
// The key codes the key handlers take: Windows virtual-key codes, on every system. The
// window turns its toolkit's keys into these (ui/virtual_key.h).

namespace veltrix {

enum VirtualKey : int {
    KeyBackspace = 8,
    KeyTab = 9,
    KeyReturn = 13,
    KeyShift = 16,
    KeyControl = 17,
    KeyAlt = 18,
    KeyPause = 19,
    KeyCapsLock = 20,
    KeyEscape = 27,
    KeySpace = 32,
    KeyPageUp = 33,
    KeyPageDown = 34,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyInsert = 45,
    KeyDelete = 46,
    // Digits and letters are their upper-case characters, '0' to '9' and 'A' to 'Z'.
    KeyF1 = 112, // F1 to F24 follow in order
};

} // namespace veltrix
