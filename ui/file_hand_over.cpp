#include "file_hand_over.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace FileHandOver {
namespace {

constexpr int ConnectMs = 1000;
// The running window answers from its event loop, which a long handler (a transfer to the
// board takes seconds) may hold up.
constexpr int AnswerMs = 10000;
// No path is this long; a sender of more is not a second start.
constexpr qint64 MaxMessageBytes = 64 * 1024;
const char Taken = '+';

} // namespace

QString serverName() {
    const QByteArray dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toUtf8();
    const QString name =
        "veltrix-" +
        QCryptographicHash::hash(dataFolder, QCryptographicHash::Sha256).toHex(0).left(16);
#ifdef Q_OS_UNIX
    // The user's runtime folder can be entered by no one else. Without one, Qt puts the
    // socket into the temporary folder, where only its user may connect to it.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
#endif
    return name;
}

bool windowListens(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    return socket.waitForConnected(ConnectMs);
}

bool handToWindow(const QString& name, const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectMs))
        return false;
#ifdef Q_OS_WIN
    // Windows lets only the program the user just started bring a window to the front; the
    // running window may do so once in its stead, else it only flashes in the task bar.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(ConnectMs))
        return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(AnswerMs))
            return false;
    return socket.read(1) == QByteArray(1, Taken);
}

Server::Server(std::function<void(const QString&)> receive, QObject* parent)
    : QObject(parent), receive_(std::move(receive)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &Server::takeConnection);
}

bool Server::listen(const QString& name) {
    // A window that crashed left its socket file behind, and listening over it fails. The
    // caller has found that no window answers there.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

void Server::takeConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxMessageBytes)
                    socket->abort();
                return;
            }
            QString path = QString::fromUtf8(socket->readLine());
            path.chop(1); // the line end
            socket->write(&Taken, 1);
            socket->flush();
            socket->disconnectFromServer();
            if (!path.isEmpty())
                receive_(path);
        });
    }
}

} // namespace FileHandOver
