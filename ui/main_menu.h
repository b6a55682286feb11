#pragma once
// The main window's menu bar: the menus every window's actions go into. Each action is made
// once, with its shortcut and its handler; the buttons and keys reach the same handlers.

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

struct MainMenu {
    QMenu* file = nullptr;
    QMenu* edit = nullptr;
    QMenu* view = nullptr;
    QMenu* board = nullptr;
    QMenu* simulator = nullptr;
    QMenu* help = nullptr;
};

// The menus, empty, in `bar`.
MainMenu createMainMenu(QMenuBar& bar);

// An entry of `menu` that runs `run` under the application-wide error report. Its keys work
// in every window of the program: the action is also added to `window`, the main window, so
// that its shortcut stands while the menu bar is closed.
QAction* addMenuAction(QMenu& menu, QWidget& window, const QString& text,
                       const QList<QKeySequence>& keys, std::function<void()> run);
