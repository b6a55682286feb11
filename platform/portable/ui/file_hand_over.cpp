// The hand-over of a platform without second starts (a browser tab is never started a
// second time with a file): nothing listens, nothing is handed over.
#include "platform/ui/file_hand_over.h"

namespace FileHandOver {

QString serverName() {
    return {};
}

bool windowListens(const QString&) {
    return false;
}

bool handToWindow(const QString&, const QString&) {
    return false;
}

class Server::Listener {};

Server::Server(std::function<void(const QString&)> receive, QObject* parent)
    : QObject(parent), receive_(std::move(receive)) {}

Server::~Server() = default;

bool Server::listen(const QString&) {
    return false;
}

} // namespace FileHandOver
