#pragma once
// While a serial operation waits for the browser, the page goes on serving its events, which
// a desktop program would only see after the operation: input, timers and closing are held
// back until it is done.

void holdEventsWhileSerialWaits();
