// Linux and other POSIX systems: a plain Unix stream socket. Qt Network would do the same,
// but loading it (and the Kerberos and proxy libraries it depends on) costs every start.
#include "platform/ui/file_hand_over.h"
#include "platform/ui/file_hand_over_protocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace FileHandOver {
namespace {

using Clock = std::chrono::steady_clock;

// A socket descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// False when the path does not fit into a socket address.
bool toAddress(const QString& name, sockaddr_un& address) {
    const QByteArray path = QFile::encodeName(name);
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), path.size());
    return true;
}

const sockaddr* asSocketAddress(const sockaddr_un& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Waits until `fd` is ready for `events`; false once `deadline` has passed or on an error.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, millisecondsUntil(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// A socket connected to the window at `name`; none when no window listens there.
Descriptor connectTo(const QString& name) {
    sockaddr_un address;
    if (!toAddress(name, address))
        return Descriptor();
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.valid())
        return Descriptor();
    const auto deadline = Clock::now() + std::chrono::milliseconds(ConnectMs);
    for (;;) {
        if (::connect(socket.get(), asSocketAddress(address), sizeof address) == 0 ||
            errno == EISCONN)
            return socket;
        if (errno == EINTR)
            continue;
        // A window whose queue of connections is full is busy: try again shortly.
        if (errno != EAGAIN || millisecondsUntil(deadline) == 0)
            return Descriptor();
        ::poll(nullptr, 0, std::min(10, millisecondsUntil(deadline)));
    }
}

// Sends all of `bytes` before `deadline`.
bool sendAll(int fd, const QByteArray& bytes, Clock::time_point deadline) {
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

// Receives one byte before `deadline`; -1 when none came.
int receiveByte(int fd, Clock::time_point deadline) {
    for (;;) {
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        if (n == 1)
            return static_cast<unsigned char>(byte);
        if (n < 0 && (errno == EINTR || (errno == EAGAIN && waitFor(fd, POLLIN, deadline))))
            continue;
        return -1;
    }
}

} // namespace

QString serverName() {
    // The user's runtime folder can be entered by no one else; without one, the socket goes
    // into the temporary folder, where only its user may connect to it (Server::listen).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder =
        !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return QDir(folder).filePath(userServerName());
}

bool windowListens(const QString& name) {
    return connectTo(name).valid();
}

bool handToWindow(const QString& name, const QString& path) {
    const Descriptor socket = connectTo(name);
    if (!socket.valid())
        return false;
    const auto start = Clock::now();
    return sendAll(socket.get(), path.toUtf8() + '\n',
                   start + std::chrono::milliseconds(ConnectMs)) &&
           receiveByte(socket.get(), start + std::chrono::milliseconds(AnswerMs)) == Taken;
}

// The listening socket, and each second start's connection until it has sent its line.
class Server::Listener {
public:
    Listener(Server& server, Descriptor socket, QByteArray path)
        : socket_(std::move(socket)), path_(std::move(path)),
          notifier_(socket_.get(), QSocketNotifier::Read) {
        ::stat(path_.constData(), &file_);
        QObject::connect(&notifier_, &QSocketNotifier::activated, &server,
                         [this, &server] { acceptAll(server); });
    }
    ~Listener() {
        // Gone with the window, as long as the socket file is still this one.
        struct stat now {};
        if (::stat(path_.constData(), &now) == 0 && now.st_ino == file_.st_ino &&
            now.st_dev == file_.st_dev)
            ::unlink(path_.constData());
    }

private:
    void acceptAll(Server& server) {
        for (;;) {
            Descriptor connection(
                ::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (!connection.valid()) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return; // EAGAIN: all taken; anything else: try at the next notification
            }
            new Connection(server, std::move(connection));
        }
    }

    // Lives until its line has come or the second start has gone.
    class Connection : public QObject {
    public:
        Connection(Server& server, Descriptor socket)
            : QObject(&server), socket_(std::move(socket)),
              notifier_(socket_.get(), QSocketNotifier::Read) {
            connect(&notifier_, &QSocketNotifier::activated, this,
                    [this, &server] { read(server); });
        }

    private:
        void read(Server& server) {
            char chunk[4096];
            bool gone = false;
            while (received_.size() <= MaxMessageBytes) {
                const ssize_t n = ::recv(socket_.get(), chunk, sizeof chunk, 0);
                if (n > 0) {
                    received_.append(chunk, n);
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                gone = n == 0 || errno != EAGAIN;
                break;
            }
            const qsizetype end = received_.indexOf('\n');
            if (end < 0) {
                if (gone || received_.size() > MaxMessageBytes)
                    finish();
                return;
            }
            const QString path = QString::fromUtf8(received_.left(end));
            // One byte into an empty socket always fits.
            ::send(socket_.get(), &Taken, 1, MSG_NOSIGNAL);
            finish();
            if (!path.isEmpty())
                server.receive_(path);
        }
        void finish() {
            notifier_.setEnabled(false);
            deleteLater();
        }

        Descriptor socket_;
        QSocketNotifier notifier_;
        QByteArray received_;
    };

    Descriptor socket_;
    QByteArray path_;
    struct stat file_ {}; // the socket file bound, told apart from a later window's
    QSocketNotifier notifier_;
};

Server::Server(std::function<void(const QString&)> receive, QObject* parent)
    : QObject(parent), receive_(std::move(receive)) {}

Server::~Server() = default;

bool Server::listen(const QString& name) {
    sockaddr_un address;
    if (!toAddress(name, address))
        return false;
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.valid())
        return false;
    // A window that crashed left its socket file behind, and binding over it fails. Only a
    // socket that no window answers at is removed.
    struct stat existing {};
    if (::lstat(address.sun_path, &existing) == 0 && S_ISSOCK(existing.st_mode) &&
        !connectTo(name).valid())
        ::unlink(address.sun_path);
    // Created for its user alone: others may not connect to it (the temporary folder is
    // everyone's).
    const mode_t mask = ::umask(077);
    const bool bound = ::bind(socket.get(), asSocketAddress(address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(socket.get(), SOMAXCONN) != 0)
        return false;
    listener_ = std::make_unique<Listener>(*this, std::move(socket), QByteArray(address.sun_path));
    return true;
}

} // namespace FileHandOver
