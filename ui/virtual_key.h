#pragma once
// The key handlers take Windows virtual-key codes (program/key_codes.h).

// The virtual-key code of a Qt key, or 0 for a key without one.
int virtualKeyCode(int qtKey);
