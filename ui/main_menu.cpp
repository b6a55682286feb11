/*
 * Builds the empty menus of the bar and fills them with actions whose handlers run through
 * guarded().
 */
#include "main_menu.h"

#include "app_errors.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

MainMenu createMainMenu(QMenuBar& bar) {
    MainMenu menu;
    menu.file = bar.addMenu(QObject::tr("&File"));
    menu.edit = bar.addMenu(QObject::tr("&Edit"));
    menu.view = bar.addMenu(QObject::tr("&View"));
    menu.board = bar.addMenu(QObject::tr("&Board"));
    menu.simulator = bar.addMenu(QObject::tr("&Simulator"));
    menu.help = bar.addMenu(QObject::tr("&Help"));
    return menu;
}

QAction* addMenuAction(QMenu& menu, QWidget& window, const QString& text,
                       const QList<QKeySequence>& keys, std::function<void()> run) {
    auto* action = menu.addAction(text);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::ApplicationShortcut);
    // With `window` as the context, the connection ends when the window is destroyed. The handler
    // is moved into the lambda, so it lives as long as the connection.
    QObject::connect(action, &QAction::triggered, &window,
                     [run = std::move(run)] { guarded(run); });
    window.addAction(action);
    return action;
}
