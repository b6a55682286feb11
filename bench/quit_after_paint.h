#pragma once
// Shared between the two halves of the quit_after_paint preload library.

// Called when the program enters its event loop: close the windows once one has been painted.
void quitAfterFirstPaint();
