#pragma once
// A transfer holds the window for its whole length: it busy-waits to pace the board. Clicks
// and keys given meanwhile wait in the queues and would be handled the moment it returns,
// so the second click of a double-click on Run would send the program again.
// portable/ui/held_input.cpp works through Qt's event loop; Windows works on its message
// queue, whose Qt loop would run timers too (windows/ui/held_input.cpp).

// Drops the user's mouse and key input that waits in the queues; called at the end of a
// handler that held the window. Timers wait for the event loop as usual.
void dropInputGivenMeanwhile();
