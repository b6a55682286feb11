#pragma once
// What both ends of the hand-over agree on, on every desktop platform.

#include <QCryptographicHash>
#include <QStandardPaths>
#include <QString>

namespace FileHandOver {

constexpr int ConnectMs = 1000;
// The running window answers from its event loop, which a long handler (a transfer to the
// board takes seconds) may hold up.
constexpr int AnswerMs = 10000;
// No path is this long; a sender of more is not a second start.
constexpr qsizetype MaxMessageBytes = 64 * 1024;
constexpr char Taken = '+';

// The socket's name without a folder: one per data folder.
inline QString userServerName() {
    const QByteArray dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toUtf8();
    return "veltrix-" +
           QCryptographicHash::hash(dataFolder, QCryptographicHash::Sha256).toHex(0).left(16);
}

} // namespace FileHandOver
