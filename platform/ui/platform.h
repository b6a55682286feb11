#pragma once
// What a platform adds to the start-up once both windows stand and before the main window
// is shown: nothing on the desktop (portable/ui/platform.cpp); in a browser its file
// dialogs, its port chooser and its storage (web/ui/platform.cpp), and its font before that.

class QString;
class TForm1;
class TForm2;

void setUpPlatform(TForm1& form1, TForm2& form2);

// What a platform sets before any window is made, so that the windows lay out their texts
// once: nothing on the desktop; in a browser its font.
void setUpPlatformBeforeWindows();

// Whether the windows paint on their own while a transfer waits to pace the board. A page
// goes on during the waits and paints what changed once a frame: painting each word at
// once would cost the pacing there. The desktop is held by the waits and paints the
// transfer's trace when told to.
extern const bool PaintsDuringWaits;

// Whether a window of its own (the monitor, the timeline) is shown as a dialog: a page shows
// a plain window over the whole tab, a dialog at its own size, as the simulator window.
extern const bool OwnWindowsAsDialogs;

// Save's file, just written by the program's own writer at `path`, put where the user chose
// to keep it: on the desktop it is there already. A page writes it into the file that the
// browser's save dialog gave (FileError when that fails), or else hands it to the browser as
// a download: false then, since whether a download reaches the disk the page cannot know.
bool deliverSavedFile(const QString& path);
