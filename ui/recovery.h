#pragma once
// The recovery files of the user's data folder: while a window's program is changed, its
// listing is kept in a file of its own, so that a crash or a power cut loses nothing; at
// the next start such a file is offered. Each running window holds its file by a lock
// (unsaved-N.recovery beside unsaved-N.lock), so two windows never take each other's file,
// and a file whose lock no running window holds is left over from a crash.

#include "program/recovery_file.h"

#include <QLockFile>
#include <QString>

#include <memory>
#include <vector>

class RecoveryFiles {
public:
    explicit RecoveryFiles(QString folder);
    ~RecoveryFiles();

    // A file left over from a window that no longer runs; its lock is held while it lives.
    struct Orphan {
        QString path;
        veltrix::RecoveryState state;
        std::unique_ptr<QLockFile> lock;
    };
    // The files left over, newest change first. A file that is not a whole recovery file of
    // this version is left alone, with one line on standard error.
    std::vector<Orphan> orphans();

    // The window takes over the orphan's file as its own.
    void adopt(Orphan orphan);
    // The orphan's file is removed.
    static void discard(Orphan orphan);

    // Keeps `state` as this window's file, written whole or not at all: a write that fails
    // leaves the last good file as it was. Gives what the user is to be told now, if
    // anything (RecoveryNotices).
    QString write(const veltrix::RecoveryState& state);
    // Removes this window's file, if it has one.
    void remove();

    // This window's file; empty until the first write.
    QString path() const { return path_; }

private:
    QString slotPath(int slot, const char* suffix) const;
    bool claim();

    QString folder_;
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    veltrix::RecoveryNotices notices_;
};
