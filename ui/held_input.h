#pragma once
// A transfer holds the window for its whole length: it busy-waits to pace the board. Clicks
// and keys given meanwhile wait in the queues and would be handled the moment it returns,
// so the second click of a double-click on Run would send the program again.

// Delivers what waits in the queues, except the user's mouse and key input, which is
// dropped. Called at the end of a handler that held the window; timers are left to the
// event loop where the platform allows it (X11 and offscreen do).
void dropInputGivenMeanwhile();
