#pragma once
// A shown window made the active one, as a click into it would. Under Wine the suite's
// windows share one X server, and another test's window may take the activation at that
// moment: it is asked for again.

#include <QWidget>
#include <QtTest>

inline bool makeActive(QWidget* window) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        window->raise();
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 2000))
            return true;
    }
    return false;
}
