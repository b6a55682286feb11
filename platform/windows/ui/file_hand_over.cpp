// Windows: a named pipe of the user's own, through Qt Network's local sockets.
#include "platform/ui/file_hand_over.h"
#include "platform/ui/file_hand_over_protocol.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <windows.h>

namespace FileHandOver {

QString serverName() {
    return userServerName();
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
    // Windows lets only the program the user just started bring a window to the front; the
    // running window may do so once in its stead, else it only flashes in the task bar.
    AllowSetForegroundWindow(ASFW_ANY);
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(ConnectMs))
        return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(AnswerMs))
            return false;
    return socket.read(1) == QByteArray(1, Taken);
}

class Server::Listener : public QLocalServer {
public:
    using QLocalServer::QLocalServer;
};

Server::Server(std::function<void(const QString&)> receive, QObject* parent)
    : QObject(parent), receive_(std::move(receive)), listener_(std::make_unique<Listener>()) {
    listener_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(listener_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = listener_->nextPendingConnection()) {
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
    });
}

Server::~Server() = default;

bool Server::listen(const QString& name) {
    // A window that crashed left its pipe behind, and listening over it fails. The caller has
    // found that no window answers there.
    QLocalServer::removeServer(name);
    return listener_->listen(name);
}

} // namespace FileHandOver
