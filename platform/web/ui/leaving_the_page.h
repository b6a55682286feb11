#pragma once
// A tab that is hidden may be closed without another word: the settings are written as the
// main window's close would write them, and the recovery files kept (recovery_web.h),
// whenever the page is hidden. A tab with a changed program has the browser ask before it
// closes.

class TForm1;

void watchForLeavingThePage(TForm1& mainWindow);
