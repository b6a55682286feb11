#pragma once
// The simulator menu's debugger entries: Speed, Breakpoint, Continue, Step back, Timeline.

class TForm1;
class TForm2;
class TimelineWindow;

// The entries go into form1's "Simulator" menu; the chosen speed comes from the platform's
// settings and goes to form2.
void setUpDebuggerMenu(TForm1& form1, TForm2& form2);

// The timeline window of form2, made at its first use, shown and raised.
TimelineWindow& showTimeline(TForm1& form1, TForm2& form2);

// The Speed menu's choices, in milliseconds per instruction (0: as the board).
inline constexpr int SpeedChoices[] = {400, 200, 100, 50, 10, 0};
// The choice as the platform's settings keep it (not Corvel.ini): 100 ms until one is made.
int savedSpeed();
void saveSpeed(int ms);
