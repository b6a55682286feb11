#include "recovery.h"

#include "program/errors.h"
#include "program/replace_file.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

// Kept files are small: a program of the board holds 256 instructions.
constexpr qint64 LargestFile = 64 * 1024 * 1024;

// The slot of a file named "unsaved-N.recovery", N from 1 to 999999 without a leading zero;
// 0 for any other name. Read by hand: a regular expression, compiled at the first start's
// look at the folder, costs the browser build a noticeable part of its start.
int slotOfName(const QString& name) {
    const QLatin1String prefix("unsaved-"), suffix(".recovery");
    if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix) ||
        !name.endsWith(suffix))
        return 0;
    const QStringView digits =
        QStringView(name).sliced(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 6 || digits.front() == u'0')
        return 0;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return 0;
    return digits.toInt();
}

std::unique_ptr<QLockFile> lockOf(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is left over only when its process is gone; a window may run for days.
    lock->setStaleLockTime(0);
    // Does not wait: a lock held elsewhere gives null at once, as does a folder where no lock file
    // can be made.
    return lock->tryLock(0) ? std::move(lock) : nullptr;
}

void ignored(const QString& path, const QString& reason) {
    std::fprintf(stderr, "veltrix: ignored the recovery file %s: %s\n",
                 qUtf8Printable(QDir::toNativeSeparators(path)), qUtf8Printable(reason));
}

} // namespace

RecoveryFiles::RecoveryFiles(QString folder) : folder_(std::move(folder)) {}

RecoveryFiles::~RecoveryFiles() = default;

QString RecoveryFiles::slotPath(int slot, const char* suffix) const {
    return QDir(folder_).filePath(QStringLiteral("unsaved-%1.%2").arg(slot).arg(suffix));
}

std::vector<RecoveryFiles::Orphan> RecoveryFiles::orphans() {
    std::vector<Orphan> found;
    for (const QString& name : QDir(folder_).entryList(QDir::Files, QDir::Name)) {
        const int slot = slotOfName(name);
        if (slot == 0)
            continue;
        if (path_ == slotPath(slot, "recovery"))
            continue;
        std::unique_ptr<QLockFile> lock = lockOf(slotPath(slot, "lock"));
        if (!lock)
            continue; // its window runs
        const QString path = slotPath(slot, "recovery");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ignored(path, file.errorString());
            continue;
        }
        if (file.size() > LargestFile) {
            ignored(path, QStringLiteral("it is too large"));
            continue;
        }
        try {
            found.push_back(
                {path, veltrix::readRecoveryText(file.readAll().toStdString()), std::move(lock)});
        } catch (const veltrix::RecoveryFileError& e) {
            ignored(path, QString::fromUtf8(e.what()));
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Orphan& a, const Orphan& b) {
        return a.state.changedAt > b.state.changedAt;
    });
    return found;
}

void RecoveryFiles::adopt(Orphan orphan) {
    // Must come before path_ changes, or this window's earlier file would stay behind and be
    // offered as an orphan later.
    remove();
    path_ = orphan.path;
    lock_ = std::move(orphan.lock);
}

void RecoveryFiles::discard(Orphan orphan) {
    // The orphan's lock is released only after the file is gone, when the parameter is destroyed.
    QFile::remove(orphan.path);
}

// The lowest slot that no running window holds and no left-over file occupies.
bool RecoveryFiles::claim() {
    if (lock_)
        return true;
    if (!QDir().mkpath(folder_))
        return false;
    for (int slot = 1; slot < 1000000; ++slot) {
        if (QFile::exists(slotPath(slot, "recovery")))
            continue;
        std::unique_ptr<QLockFile> lock = lockOf(slotPath(slot, "lock"));
        if (!lock) {
            // A lock file that exists means the slot is taken, so the next one is tried.
            if (QFile::exists(slotPath(slot, "lock")))
                continue;
            return false; // the folder takes no files
        }
        if (QFile::exists(slotPath(slot, "recovery")))
            continue; // another window wrote it meanwhile
        lock_ = std::move(lock);
        path_ = slotPath(slot, "recovery");
        return true;
    }
    return false;
}

QString RecoveryFiles::write(const veltrix::RecoveryState& state) {
    std::string failure;
    if (!claim()) {
        failure = "No file can be made in " + QDir::toNativeSeparators(folder_).toStdString() + ".";
    } else {
        try {
            veltrix::writeFileWhole(path_.toStdString(), veltrix::recoveryText(state));
        } catch (const veltrix::FileError& e) {
            failure = e.what();
        }
    }
    const QString notice = QString::fromStdString(notices_.afterWrite(failure));
    if (!notice.isEmpty())
        std::fprintf(stderr, "veltrix: %s\n", qUtf8Printable(notice));
    return notice;
}

// Keeps path_ and the lock, so the next write uses the same slot again.
void RecoveryFiles::remove() {
    if (!path_.isEmpty())
        QFile::remove(path_);
}
