// The simulator as a debugger, in shown windows with real keys, clicks and timers: the
// Speed menu, breakpoints on listing lines, Continue, Step back and its replay.
#include "active_window.h"
#include "application.h"
#include "breakpoint_mark.h"
#include "debugger_menu.h"
#include "debugger_windows.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "ui_form1.h"
#include "ui_form2.h"

#include <QStatusBar>
#include <QtTest>

#include <memory>

namespace {

// What Step back must give back, as the pupil sees it.
QStringList shown(TForm1& form1, TForm2& form2) {
    QStringList out{form2.controlsForTests().Label1->text(),
                    form2.controlsForTests().Label8->text(),
                    form1.controlsForTests().Edit8->text(),
                    form2.controlsForTests().Label21->text(),
                    QString::number(form1.controlsForTests().ListBox1->currentRow()),
                    QString::number(form2.controlsForTests().ProgressBar1->value())};
    for (int bit = 0; bit < 8; ++bit)
        out << form2.pinLabel(bit)->palette().color(QPalette::Window).name();
    for (int box = 9; box <= 24; ++box)
        out << (form2.checkBox(box)->isChecked() ? "x" : "-");
    return out;
}

bool marked(const QListWidget* list, int row) {
    return list->item(row)->data(BreakpointRole).toBool();
}

} // namespace

class TestDebugger : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString startDir;
    QStringList messages;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;

    // Both windows as start-up makes them, the main window shown.
    bool startUp() { return startDebuggerWindows(form1, form2); }
    QAction* action(const QString& name) { return form1->findChild<QAction*>(name); }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void clickRow(int row) {
        QListWidget* list = form1->controlsForTests().ListBox1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // "simulate", shown.
    bool simulate() {
        click(form1->controlsForTests().Button66);
        return QTest::qWaitForWindowExposed(form2.get());
    }
    // Label L, A = A + 1, Print A, Goto L: "Print A" is row 3.
    void countingLoop() {
        Ui::TForm1& main = form1->controlsForTests();
        for (QPushButton* b : {main.Button17, main.Button25, main.Button51, main.Button18})
            click(b);
    }
    // A key pressed in the main window, active as after a click into it: shortcuts need an
    // active window.
    void key(int k, Qt::KeyboardModifiers modifiers = {}) {
        form1->activateWindow();
        QVERIFY(makeActive(form1.get()));
        QTest::keyClick(form1.get(), Qt::Key(k), modifiers);
    }

private slots:
    void initTestCase() {
        startDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        Dialogs::hooks().message = [this](QWidget*, const QString& text) { messages << text; };
        Dialogs::hooks().question = [](QWidget*, const QString&, QMessageBox::StandardButtons,
                                       QMessageBox::StandardButton) {
            return QMessageBox::Discard;
        };
    }
    void cleanupTestCase() {
        form2.reset();
        form1.reset();
        Dialogs::resetHooks();
        QDir::setCurrent(startDir);
        saveSpeed(100);
    }
    void init() { saveSpeed(100); }

    void eachSpeedSetsTheTick_data() {
        QTest::addColumn<int>("ms");
        for (const int ms : SpeedChoices)
            QTest::newRow(qPrintable(QString::number(ms))) << ms;
    }
    void eachSpeedSetsTheTick() {
        QFETCH(int, ms);
        QVERIFY(startUp());
        QVERIFY(action("speed100")->isChecked()); // the first start
        QCOMPARE(form2->Timer1->interval(), 100);
        action(QStringLiteral("speed%1").arg(ms))->trigger();
        QVERIFY(action(QStringLiteral("speed%1").arg(ms))->isChecked());
        countingLoop();
        QVERIFY(simulate());
        click(form2->controlsForTests().Button9); // start: the reset sets the chosen tick
        QCOMPARE(form2->Timer1->interval(), ms);
        QTRY_VERIFY(form2->machine().RegA >= 3);
        click(form2->controlsForTests().Button9); // stop
        QCOMPARE(form2->controlsForTests().Button9->text(), QString("Start"));
        // Kept for the next start.
        QVERIFY(startUp());
        QVERIFY(action(QStringLiteral("speed%1").arg(ms))->isChecked());
        QCOMPARE(form2->Timer1->interval(), ms);
    }

    // As the board, a delay takes its time and the rest none; a loop without delay leaves
    // the window free for a click on Stop.
    void asTheBoard() {
        QVERIFY(startUp());
        action("speed0")->trigger();
        Ui::TForm1& main = form1->controlsForTests();
        main.Edit4->setText("200");
        for (QPushButton* b : {main.Button17, main.Button25, main.Button14, main.Button18})
            click(b); // L1: A = A + 1, Delay ms = 200, Goto L1
        QVERIFY(simulate());
        click(form2->controlsForTests().Button9);
        QTest::qWait(1100);
        const int loops = form2->machine().RegA;
        QVERIFY2(loops >= 4 && loops <= 6, qPrintable(QString::number(loops)));
        click(form2->controlsForTests().Button9);

        // Without a delay: millions of instructions, and the click still lands.
        click(main.Button61); // New
        for (QPushButton* b : {main.Button17, main.Button25, main.Button18})
            click(b);
        QVERIFY(simulate());
        click(form2->controlsForTests().Button9);
        QTRY_VERIFY(form2->history().last() > 2000);
        click(form2->controlsForTests().Button9);
        QCOMPARE(form2->controlsForTests().Button9->text(), QString("Start"));
        QVERIFY(!form2->Timer1->isActive());
    }

    void breakpointPausesBeforeItsLine() {
        QVERIFY(startUp());
        countingLoop();
        QListWidget* list = form1->controlsForTests().ListBox1;
        const QString printLine = list->item(3)->text();
        clickRow(3);
        key(Qt::Key_F9);
        QVERIFY(marked(list, 3));
        QCOMPARE(list->item(3)->text(), printLine); // the text stays
        QVERIFY(simulate());
        const QString dump = form1->controlsForTests().Edit8->text();
        click(form2->controlsForTests().Button9);
        QTRY_VERIFY(form2->paused());
        QCOMPARE(list->currentRow(), 3);
        QCOMPARE(form1->controlsForTests().Edit8->text(), dump); // stopped before the print
        QCOMPARE(form2->controlsForTests().Button9->text(), QString("Stop"));
        QVERIFY(!form2->machine().StepMode);
        // A click while paused only selects: the run and its history stay.
        const auto steps = form2->history().last();
        clickRow(1);
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(form2->paused());
        QVERIFY(form2->isVisible());
        QCOMPARE(form2->history().last(), steps);

        click(form2->controlsForTests().Button10); // Step: prints once
        QTRY_COMPARE(form1->controlsForTests().Edit8->text(), QString("1"));
        QTest::qWait(400);
        QCOMPARE(form1->controlsForTests().Edit8->text(), QString("1"));
        key(Qt::Key_F5); // Continue: round the loop to the print again
        QTRY_VERIFY(form2->paused());
        QCOMPARE(int(form2->machine().RegA), 2);
        QCOMPARE(form1->controlsForTests().Edit8->text(), QString("1"));
        QCOMPARE(list->currentRow(), 3);
    }

    // The mark goes with its line: inserts above it, Delete, Undo, Redo. It is no change of
    // the program.
    void breakpointMovesWithItsLine() {
        QVERIFY(startUp());
        countingLoop();
        QListWidget* list = form1->controlsForTests().ListBox1;
        clickRow(2); // "A = A + 1"
        key(Qt::Key_F9);
        QVERIFY(marked(list, 2));
        clickRow(1);                               // the label
        click(form1->controlsForTests().Button57); // Nop above it
        QVERIFY(marked(list, 3));
        QVERIFY(!marked(list, 2));
        clickRow(3);
        QTest::keyClick(list, Qt::Key_Delete);
        for (int row = 0; row < list->count(); ++row)
            QVERIFY(!marked(list, row));
        key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(marked(list, 3));
        QCOMPARE(list->item(3)->text(), QString("0x2800  A = A + 1"));
        key(Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!marked(list, 3));
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Z, Qt::ControlModifier); // the Nop goes too
        QVERIFY(marked(list, 2));

        // On a label line it goes to the next instruction; after the last, none.
        click(form1->controlsForTests().Button61); // New
        click(form1->controlsForTests().Button17);
        clickRow(1);
        key(Qt::Key_F9);
        QVERIFY(!marked(list, 1));
        QVERIFY(form1->statusBar()->currentMessage().startsWith("No breakpoint"));
        clickRow(2);                               // the end marker
        click(form1->controlsForTests().Button25); // A = A + 1 below the label
        clickRow(1);
        key(Qt::Key_F9);
        QVERIFY(!marked(list, 1));
        QVERIFY(marked(list, 2));
    }

    void togglingDoesNotChangeTheProgram() {
        QVERIFY(startUp());
        countingLoop();
        form1->history().markSaved();
        form1->breakpointsChanged();
        QVERIFY(!form1->isProgramChanged());
        clickRow(2);
        key(Qt::Key_F9);
        QVERIFY(marked(form1->controlsForTests().ListBox1, 2));
        QVERIFY(!form1->isProgramChanged());
    }

    // Step back after n steps shows step n - 1; Step then replays step n. A check box clicked
    // at step 2 is undone when stepping back past it.
    void stepBackAndReplay() {
        QVERIFY(startUp());
        Ui::TForm1& main = form1->controlsForTests();
        // A = Pin, A = Pin, Print A, PWM1 = A, End
        for (QPushButton* b :
             {main.Button48, main.Button48, main.Button51, main.Button52, main.Button56})
            click(b);
        QVERIFY(simulate());
        form2->controlsForTests().Button9->click(); // start
        form2->Timer1->stop();                      // stepped from here on
        std::vector<QStringList> after{shown(*form1, *form2)};
        for (int n = 1; n <= 4; ++n) {
            if (n == 2)
                click(form2->checkBox(17)); // "High" of D0
            click(form2->controlsForTests().Button10);
            QTRY_COMPARE(form2->history().last(), std::uint64_t(n));
            QTRY_VERIFY(!form2->Timer1->isActive());
            after.push_back(shown(*form1, *form2));
        }
        QCOMPARE(form1->controlsForTests().Edit8->text(),
                 QString("1")); // the box was read at step 2
        for (int n = 3; n >= 1; --n) {
            key(Qt::Key_F7);
            QCOMPARE(shown(*form1, *form2), after[n]);
        }
        QVERIFY(!form2->checkBox(17)->isChecked()); // as it was at step 1
        QVERIFY(form2->paused());
        for (int n = 2; n <= 4; ++n) {
            click(form2->controlsForTests().Button10);
            QTRY_COMPARE(form2->history().current(), std::uint64_t(n));
            QCOMPARE(shown(*form1, *form2), after[n]);
        }
        QVERIFY(form2->history().atLast());
    }

    // An edit while paused stops the simulation and clears the history.
    void editWhilePausedStops() {
        QVERIFY(startUp());
        countingLoop();
        clickRow(3);
        key(Qt::Key_F9);
        QVERIFY(simulate());
        click(form2->controlsForTests().Button9);
        QTRY_VERIFY(form2->paused());
        clickRow(1);
        QCOMPARE(form2->controlsForTests().Button9->text(),
                 QString("Stop")); // a click only selects
        QVERIFY(form2->isVisible());
        click(form1->controlsForTests().Button57); // an edit
        QVERIFY(form2->isHidden());
        QVERIFY(form2->history().empty());
        QVERIFY(!form2->paused());
        key(Qt::Key_F7); // nothing recorded: nothing happens
        QVERIFY(form2->history().empty());
    }
};

QTEST_MAIN(TestDebugger)
#include "test_debugger.moc"
