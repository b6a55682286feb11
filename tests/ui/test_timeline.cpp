// The timeline window in shown windows: it grows with the run, its keys and clicks move the
// simulator through the history, and its exports write what `veltrix-cli run` writes.
#include "active_window.h"
#include "cli/cli.h"
#include "debugger_menu.h"
#include "debugger_windows.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "timeline_window.h"
#include "ui_form1.h"
#include "ui_form2.h"
#include "ui_timeline_window.h"

#include <QtTest>

#include <memory>
#include <sstream>

class TestTimeline : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString startDir;
    QString savedTo;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;

    bool startUp() { return startDebuggerWindows(form1, form2); }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    TimelineWindow* timeline() { return form2->findChild<TimelineWindow*>(); }
    // Pdir = 15, Pout = 5, then a loop: A = A + 1, Pout = A, PWM1 = A, Delay ms = 150,
    // C*Goto; End. Run to its end in the shown windows.
    void runLesson() {
        Ui::TForm1& main = form1->controlsForTests();
        main.Edit2->setText("15");
        click(main.Button6);
        main.Edit2->setText("5");
        click(main.Button5);
        main.Edit1->setText("3");
        click(main.Button3); // C = 3
        click(main.Button17);
        for (QPushButton* b : {main.Button25, main.Button54, main.Button52})
            click(b);
        main.Edit4->setText("150");
        click(main.Button14);
        click(main.Button23); // C*Goto L
        click(main.Button51); // Print A
        click(main.Button56); // End
        click(main.Button66);
        QVERIFY(QTest::qWaitForWindowExposed(form2.get()));
        form1->activateWindow(); // shortcuts need an active window
        QVERIFY(makeActive(form1.get()));
        QTest::keyClick(form1.get(), Qt::Key_L, Qt::ControlModifier); // Timeline
        QTRY_VERIFY(timeline());
        QVERIFY(QTest::qWaitForWindowExposed(timeline()));
        // Fast, which changes nothing of the simulated time (and, not chosen from the menu,
        // leaves the settings to the debugger's test).
        form2->setSpeed(10);
        click(form2->controlsForTests().Button9);
        QTRY_COMPARE_WITH_TIMEOUT(form2->controlsForTests().Button9->text(), QString("Start"),
                                  30000);
    }

private slots:
    void initTestCase() {
        startDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        Dialogs::hooks().message = [](QWidget*, const QString& text) { QFAIL(qPrintable(text)); };
        Dialogs::hooks().saveFile = [this](QWidget*, const QString&) { return savedTo; };
    }
    void cleanupTestCase() {
        form2.reset();
        form1.reset();
        Dialogs::resetHooks();
        QDir::setCurrent(startDir);
    }

    void exportsWhatTheCommandLineWrites() {
        QVERIFY(startUp());
        runLesson();
        const veltrix::Recorder& history = form2->history();
        const std::uint64_t steps = history.last();
        QCOMPARE(steps, std::uint64_t(3 + 4 * 5 + 2));

        savedTo = dir.filePath("lesson.vtrx");
        click(form1->controlsForTests().Button60); // Save
        savedTo = dir.filePath("timeline.vcd");
        click(timeline()->ui->exportVcd);
        savedTo = dir.filePath("timeline.csv");
        click(timeline()->ui->exportCsv);
        savedTo = dir.filePath("timeline.png");
        click(timeline()->ui->exportPicture);

        // `veltrix-cli run --vcd` of the saved program, for the same number of steps.
        std::istringstream in;
        std::ostringstream out, err;
        SerialLink::SerialPort port;
        const int exit = veltrix::cli::RunCommandLine(
            {"run", "--vcd", dir.filePath("cli.vcd").toStdString(), "--steps",
             std::to_string(steps), dir.filePath("lesson.vtrx").toStdString()},
            in, out, err, port);
        QCOMPARE(exit, 0);
        auto afterFirstLine = [](const QString& path) {
            QFile f(path);
            const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            return all.mid(all.indexOf('\n') + 1);
        };
        const QByteArray ours = afterFirstLine(dir.filePath("timeline.vcd"));
        QVERIFY(ours.endsWith("#3100\n")); // 25 steps and four delays of 150 ms
        QCOMPARE(ours, afterFirstLine(dir.filePath("cli.vcd")));

        QFile csv(dir.filePath("timeline.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = csv.readAll().split('\n');
        QCOMPARE(rows.size(), int(steps) + 3); // the header, the start, each step, the end
        QVERIFY(rows[0].startsWith("step,time_ms,address,D0"));
        QVERIFY(rows[int(steps) + 1].contains(",4,")); // Print A printed 4... among the values
        QImage picture(dir.filePath("timeline.png"));
        QCOMPARE(picture.size(), timeline()->grab().size());
    }

    // Left and Right in the chart step back and forth; a click moves to the step at its time;
    // Home and End, + and - scroll and zoom.
    void keysAndClicksMoveThroughTheRun() {
        QVERIFY(startUp());
        runLesson();
        TimelineChart* chart = timeline()->ui->chart;
        const std::uint64_t last = form2->history().last();
        chart->setFocus();
        QTest::keyClick(chart, Qt::Key_Left);
        QCOMPARE(form2->history().current(), last - 1);
        QVERIFY(form2->paused());
        QCOMPARE(form2->controlsForTests().Button9->text(), QString("Stop"));
        QTest::keyClick(chart, Qt::Key_Right); // Step replays it
        QTRY_COMPARE(form2->history().current(), last);

        const double zoomed = chart->msPerPixel();
        QTest::keyClick(chart, Qt::Key_Plus);
        QCOMPARE(chart->msPerPixel(), zoomed / 2);
        QTest::keyClick(chart, Qt::Key_Minus);
        QTest::keyClick(chart, Qt::Key_Minus);
        QCOMPARE(chart->msPerPixel(), zoomed * 2);
        QTest::keyClick(chart, Qt::Key_Home);
        QCOMPARE(chart->startMs(), 0.0);

        // The tick of step 3 ran at 300 ms.
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(chart->xAt(350), 5));
        QCOMPARE(form2->history().current(), std::uint64_t(3));
        QCOMPARE(form2->controlsForTests().Label1->text(), QString("Zeile: 2"));
        QTRY_VERIFY(timeline()->ui->cursorValues->text().startsWith("Step 3 of"));
    }
};

QTEST_MAIN(TestTimeline)
#include "test_timeline.moc"
