#pragma once
// The application object. Its notify() is the last net for an error that escapes an event
// handler: the message is shown and the program goes on. It also gives every window the
// program's icon and names the desktop entry that the desktop shows for the program.

#include <QApplication>

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
