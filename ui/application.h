#pragma once
// The application object. Its notify() is the last net for an error that escapes an event
// handler: the message is shown and the program goes on.

#include <QApplication>

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;
};
