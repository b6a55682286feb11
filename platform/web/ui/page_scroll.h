#pragma once
// The page scrolls where the tab is smaller than the main window (a browser zoomed to 150 %
// on a small screen): the canvas keeps at least the window's size, so that every control
// can be reached.

class QMainWindow;

void keepReachableByScrolling(QMainWindow& mainWindow);
