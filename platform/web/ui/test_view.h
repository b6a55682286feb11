#pragma once
// What the page's tests and benchmarks reach of the windows: a read-only view of them
// (veltrixTestView() in the page), the Speed menu's entries (veltrixTestSpeed(ms)), and the
// simulator's tick (veltrixBenchTicks(count)).

class TForm1;
class TForm2;

void offerTestView(TForm1& mainWindow, TForm2& simulatorWindow);
