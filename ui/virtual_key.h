#pragma once
// The key handlers take Windows virtual-key codes (Delete = 46, Enter = 13, arrows 37..40).

// The virtual-key code of a Qt key, or 0 for a key without one.
int virtualKeyCode(int qtKey);
