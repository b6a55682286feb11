#pragma once
// Open and Save of a program in a browser. Open takes a file from the user's disk; Save
// writes into the file that the browser's save dialog gives, or downloads the file where
// there is none. The bytes pass through the page's memory file system and the program's own
// reader and writer, so the file format is the same to the byte. Save's last step is
// deliverSavedFile (ui/platform.h).

class TForm1;

// Puts the browser's Open and Save into the dialog seam (dialogs.h); a file that Open reads
// opens in `mainWindow`, which also shows what became of a download.
void openAndSaveThroughTheBrowser(TForm1& mainWindow);
