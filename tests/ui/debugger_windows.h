#pragma once
// Both windows as start-up makes them, with the debugger's menu entries, the main window
// shown; windows made before are gone first.

#include "debugger_menu.h"
#include "form1.h"
#include "form2.h"

#include <QtTest>

#include <memory>

inline bool startDebuggerWindows(std::unique_ptr<TForm1>& form1, std::unique_ptr<TForm2>& form2) {
    form2.reset();
    form1 = std::make_unique<TForm1>();
    form2 = std::make_unique<TForm2>(form1->listing(), form1->edit8());
    form1->setSimulatorWindow(form2.get());
    setUpDebuggerMenu(*form1, *form2);
    form1->show();
    return QTest::qWaitForWindowExposed(form1.get());
}
