#pragma once
// The debugger's keys (F5, F7, F9, Ctrl+L) are the page's, not the browser's: they neither
// reload, nor turn on caret browsing, nor go to the address bar, and the page's handler
// still gets them.

void keepDebuggerKeysFromTheBrowser();
