#pragma once
// The recovery files in a browser. The page's file system lives in memory and is gone with
// the tab, so the folder of the recovery files (ui/recovery.h) is mirrored into the
// browser's storage: a tab's files under a key of that tab, renewed while the tab lives.
// A page that starts takes over the files of tabs that are gone, so that they are offered
// as after a crash on the desktop.

#include <QString>

// Puts the files of tabs that are gone into `folder` and keeps `folder` mirrored from now
// on: every second, and when the page is hidden or closed.
void mirrorRecoveryFolder(const QString& folder);

// Mirrors the folder now; `closing` when the tab goes, so that its files are offered at the
// next visit.
void keepRecoveryFolder(bool closing);
