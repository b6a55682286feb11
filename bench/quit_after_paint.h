#pragma once
// The interposed QApplication::exec of quit_after_paint_exec.cpp calls this, then runs the real
// event loop. Each preload library that links that file defines it: quit_after_paint closes
// the windows once one has been painted; the screenshot driver plays the first lesson.
void beforeEventLoop();
