#pragma once
// The handout in a browser: Export PDF and Print download it as a PDF under the name
// proposed, and the browser's viewer prints it.

// Puts the downloads into the dialog seam (dialogs.h).
void downloadHandouts();
