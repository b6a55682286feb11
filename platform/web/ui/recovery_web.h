#pragma once
// The recovery files in a browser. The page's file system lives in memory and is gone with
// the tab, so the folder of the recovery files (ui/recovery.h) is mirrored into the
// browser's storage (IndexedDB, each write committed to the disk before it counts): a tab's
// files under a key of that tab, written within a fraction of a second of a change. Each
// tab holds a Web Lock of its own while it lives, also while the browser has frozen it in
// the background; a page that starts takes over the files of tabs whose lock is free, so
// that a closed tab, a crashed tab or a killed browser is offered at once at the next visit,
// as after a crash on the desktop, and a live tab's files never are.

#include <QString>

#include <functional>

// Puts the files of tabs that are gone into `folder` and keeps `folder` mirrored from then
// on. The browser's storage answers later: `taken` runs, from the event loop, once the files
// are in the folder.
void mirrorRecoveryFolder(const QString& folder, std::function<void()> taken);

// Mirrors the folder now; `again` writes it even when unchanged (a tab that the browser has
// frozen and thawed, or that comes back from its cache).
void keepRecoveryFolder(bool again = false);
