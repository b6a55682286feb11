/*
 * Fills form1's Simulator menu with entries that drive form2, and keeps the chosen speed in the
 * user settings. At set-up the saved speed goes to form2 before the user picks anything; later
 * picks are applied and saved together. Breakpoints are toggled in form1's listing, and form2's
 * status messages are routed back to form1.
 */
#include "debugger_menu.h"

#include "form1.h"
#include "form2.h"
#include "main_menu.h"
#include "program/breakpoints.h"
#include "timeline_window.h"
#include "user_settings.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* SpeedKey = "simulator/speed";

QString speedText(int ms) {
    // Each with a mnemonic of its own: "10 ms" takes its 0, as "100 ms" takes the 1.
    if (ms == TForm2::AsTheBoard)
        return QStringLiteral("&As the board");
    return ms == 10 ? QStringLiteral("1&0 ms") : QStringLiteral("&%1 ms").arg(ms);
}

void addSpeedMenu(TForm1& form1, TForm2& form2) {
    QMenu* speed = form1.mainMenu().simulator->addMenu(QStringLiteral("Sp&eed"));
    auto* group = new QActionGroup(speed);
    group->setExclusive(true);
    const int chosen = savedSpeed();
    form2.setSpeed(chosen);
    for (const int ms : SpeedChoices) {
        QAction* action = speed->addAction(speedText(ms));
        action->setCheckable(true);
        // setChecked() does not emit triggered, so marking the saved choice neither sets the speed
        // again nor writes the setting.
        action->setChecked(ms == chosen);
        action->setObjectName(QStringLiteral("speed%1").arg(ms));
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, &form2, [&form2, ms] {
            form2.setSpeed(ms);
            saveSpeed(ms);
        });
    }
}

void toggleBreakpoint(TForm1& form1) {
    veltrix::Listing& listing = form1.listing();
    // The line that was toggled, which need not be the selected one; negative when there was none
    // to toggle, and then nothing is announced as changed.
    const int line = veltrix::toggleBreakpoint(listing, listing.selectedIndex());
    if (line < 0) {
        form1.showStatus(QStringLiteral("No breakpoint: no instruction line follows the "
                                        "selected line"));
        return;
    }
    // Read after the toggle, so the mark tells the new state.
    form1.showStatus(listing.lineMark(line)
                         ? QStringLiteral("Breakpoint set at line %1").arg(line)
                         : QStringLiteral("Breakpoint cleared at line %1").arg(line));
    form1.breakpointsChanged();
}

} // namespace

int savedSpeed() {
    // A stored 75 is not among SpeedChoices and gives TickMs, so one of the menu's entries can be
    // checked.
    const int ms = userSettings()->value(SpeedKey, veltrix::TickMs).toInt();
    if (std::find(std::begin(SpeedChoices), std::end(SpeedChoices), ms) == std::end(SpeedChoices))
        return veltrix::TickMs; // a hand-edited setting
    return ms;
}

void saveSpeed(int ms) {
    userSettings()->setValue(SpeedKey, ms);
}

TimelineWindow& showTimeline(TForm1& form1, TForm2& form2) {
    // Made at its first use, one for the simulator window.
    auto* timeline = form2.findChild<TimelineWindow*>();
    // As a child of form2 the window is found again at the next call, so no pointer to it is kept
    // here.
    if (!timeline)
        timeline = new TimelineWindow(form2, &form2);
    timeline->showBeside(form1);
    return *timeline;
}

void setUpDebuggerMenu(TForm1& form1, TForm2& form2) {
    QMenu& menu = *form1.mainMenu().simulator;
    menu.addSeparator();
    addSpeedMenu(form1, form2);
    addMenuAction(menu, form1, QStringLiteral("&Breakpoint"), {QKeySequence(Qt::Key_F9)}, [&form1] {
        toggleBreakpoint(form1);
    })->setObjectName(QStringLiteral("breakpoint"));
    // The handler holds form2 by reference: form2 must live as long as this menu entry can be
    // triggered.
    addMenuAction(menu, form1, QStringLiteral("&Continue"), {QKeySequence(Qt::Key_F5)}, [&form2] {
        form2.Continue();
    })->setObjectName(QStringLiteral("continue"));
    addMenuAction(menu, form1, QStringLiteral("Step bac&k"), {QKeySequence(Qt::Key_F7)}, [&form2] {
        form2.StepBack();
    })->setObjectName(QStringLiteral("stepBack"));
    addMenuAction(menu, form1, QStringLiteral("Time&line"), {QKeySequence(Qt::CTRL | Qt::Key_L)},
                  [&form1, &form2] { showTimeline(form1, form2); })
        ->setObjectName(QStringLiteral("timeline"));
    form2.showStatus = [&form1](const QString& message) { form1.showStatus(message); };
}
