#pragma once
// A second start of the program hands its file to the window already running, over a local
// socket of the user's own (a Unix socket in XDG_RUNTIME_DIR, a named pipe on Windows).
// The message is the file's absolute path in UTF-8 and a line end; the window answers with
// one byte once it has taken the path, so the second start knows it may end.
// One file set per platform (platform/<name>/ui/file_hand_over.cpp): plain sockets on POSIX
// systems (Qt Network would cost every start its libraries), Qt Network's named pipes on
// Windows; nothing in a browser (portable/ui/file_hand_over.cpp).

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace FileHandOver {

// The socket's name: one per user and data folder, so that two users, or two tests with
// folders of their own, never meet.
QString serverName();

// True when a window listens at `name` now.
bool windowListens(const QString& name);

// Hands `path` (absolute) to the window at `name`; true once that window has taken it.
bool handToWindow(const QString& name, const QString& path);

// The running window's end: every path handed over goes to `receive`.
class Server : public QObject {
public:
    explicit Server(std::function<void(const QString&)> receive, QObject* parent = nullptr);
    ~Server() override;

    // Listens at `name`, replacing what a crashed window left there; false when that fails
    // (the window then works on without taking files from others).
    bool listen(const QString& name);

private:
    class Listener; // the platform's
    std::function<void(const QString&)> receive_;
    std::unique_ptr<Listener> listener_;
};

} // namespace FileHandOver
