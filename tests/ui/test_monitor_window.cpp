// The monitor window in use: opened with Ctrl+M over the main window with its real poll,
// against the fake board under "COM4:": every line kept and saved byte for byte, following
// and search, the send line, Stop and Go, the plot's series and exports, and the
// simulator's printed values as a source of their own.

#include "device/fake_port.h"
#include "device/file_bytes.h"

#include "device/device_link.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "monitor_text_view.h"
#include "monitor_window.h"
#include "plot_view.h"
#include "ui_form1.h"
#include "ui_monitor_window.h"

#include <QClipboard>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

class TestMonitorWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString startFolder;
    QString savePath; // what the save dialog answers
    std::unique_ptr<FakePort> port;
    std::unique_ptr<TForm1> main;
    std::unique_ptr<TForm2> simulator;

    MonitorWindow& openMonitor() {
        QTest::keyClick(main.get(), Qt::Key_M, Qt::ControlModifier);
        // The key made it and showed it; asking again finds the same window.
        MonitorWindow& monitor = showMonitor(*main);
        if (!QTest::qWaitForWindowExposed(&monitor))
            qFatal("the monitor does not show");
        return monitor;
    }
    const veltrix::Conversation& conversation() { return main->device().monitor.conversation; }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        startFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
        Dialogs::hooks().saveFile = [this](QWidget*, const QString&) { return savePath; };
        Dialogs::hooks().message = [](QWidget*, const QString& text) { QFAIL(qPrintable(text)); };
    }
    void cleanupTestCase() {
        Dialogs::resetHooks();
        QDir::setCurrent(startFolder);
    }
    void init() {
        writeFile(dir.filePath("Corvel.ini"), "COM4:\r\nNano\r\n");
        port = std::make_unique<FakePort>();
        main = std::make_unique<TForm1>(port->serial);
        simulator = std::make_unique<TForm2>(main->listing(), main->edit8());
        main->setSimulatorWindow(simulator.get());
        setUpMonitor(*main, *simulator);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QVERIFY(main->device().PortOk);
    }
    void cleanup() {
        main.reset();
        simulator.reset();
        port.reset();
    }

    // 100,000 lines at 100,000 bytes a second, written without blocking: every one is in
    // the monitor and in its saved file, while Edit8 shows four bytes a tick of them. Then
    // scrolling up stops the following, End follows again, and a search finds a line.
    void everyLineKeptFollowedAndFound() {
        MonitorWindow& monitor = openMonitor();
        MonitorTextView* view = monitor.ui->TextView;
        std::string sent;
        for (int i = 0; i < 100000; ++i)
            sent += std::to_string(i) + "\r";
        std::size_t lost = 0;
        std::atomic<bool> done{false};
        std::thread board([&] {
            lost = port->board.sendPaced(sent, 100000);
            done = true;
        });
        QTest::qWait(200);
        QVERIFY(view->following());
        QVERIFY(!main->controlsForTests().Edit8->text().isEmpty());
        while (!done) // the window polls on meanwhile
            QTest::qWait(20);
        board.join();
        QCOMPARE(lost, std::size_t(0));
        QTRY_COMPARE_WITH_TIMEOUT(conversation().size(), std::size_t(100000), 5000);
        QCOMPARE(conversation().receivedBytes(), sent);
        // Edit8: what the poll showed, four bytes a tick, a CR as a blank and the CR; the
        // bytes that waited longest for it went first, so these are in order, with gaps
        // where the bytes waiting for it were more than it keeps (and it says so).
        const std::string edit8 = main->controlsForTests().Edit8->text().toStdString();
        // The oldest of them may be cut at the start.
        std::string polled =
            QString::fromStdString(edit8)
                .remove(QRegularExpression(QStringLiteral("\u2026\\(\\d+ bytes? lost\\)\u2026")))
                .remove(QRegularExpression(QStringLiteral("^[^\\r]*?\\)?\u2026")))
                .toStdString();
        for (std::size_t p = 0; (p = polled.find(" \r", p)) != std::string::npos;)
            polled.erase(p, 1);
        std::size_t at = 0;
        for (const char c : polled)
            at = at == std::string::npos ? at : sent.find(c, at);
        QVERIFY2(at != std::string::npos, edit8.c_str());
        QCOMPARE(int(main->controlsForTests().Edit8->text().size()), TForm1::AppendedTextKept);

        savePath = dir.filePath("board.txt");
        QTest::mouseClick(monitor.ui->SaveButton, Qt::LeftButton);
        QVERIFY(fileContent(savePath) == sent);

        // The newest line in view; the wheel up stops the following, End brings it back.
        QTRY_COMPARE(view->firstVisibleIndex() +
                         view->viewport()->height() / view->fontMetrics().height(),
                     100000);
        QWheelEvent up(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), {}, {0, 120},
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &up);
        QVERIFY(!view->following());
        port->board.send("newest\r");
        QTRY_COMPARE(conversation().size(), std::size_t(100001));
        QVERIFY(view->firstVisibleIndex() < 99990);
        QTest::keyClick(view, Qt::Key_End);
        QVERIFY(view->following());

        QTest::keyClick(&monitor, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(monitor.ui->FindEdit->hasFocus());
        QTest::keyClicks(monitor.ui->FindEdit, "4242");
        QTest::keyClick(monitor.ui->FindEdit, Qt::Key_Return);
        QCOMPARE(view->selectedIndex(), 4242);
        QTest::keyClick(monitor.ui->FindEdit, Qt::Key_Return);
        QCOMPARE(view->selectedIndex(), 14242);
        QVERIFY(!view->following());
        QCOMPARE(monitor.ui->FindLabel->text(), QString("Find:"));
        monitor.ui->FindEdit->setText("no such line");
        QTest::keyClick(monitor.ui->FindEdit, Qt::Key_Return);
        QCOMPARE(monitor.ui->FindLabel->text(), QString("Not found:"));
    }

    // A board that sends while Run's transfer and its flush hold the window: nothing is lost,
    // the transfer's mark stands between what came before and after it, and Edit8 shows
    // only what came after the flush.
    void boardSendsDuringRunAndItsFlush() {
        MonitorWindow& monitor = openMonitor();
        main->listing().assign({"        <<<", "0x0105  A = 5", "        >>>"}, 2);
        std::string sent;
        for (int i = 0; i < 3000; ++i)
            sent += "v" + std::to_string(i) + "\r";
        std::size_t lost = 0;
        std::atomic<bool> done{false};
        std::thread board([&] {
            lost = port->board.sendPaced(sent, 10000);
            done = true;
        });
        QTest::qWait(100);
        QTest::mouseClick(main->controlsForTests().Button62, Qt::LeftButton); // Run, then its flush
        while (!done)
            QTest::qWait(20);
        board.join();
        QCOMPARE(lost, std::size_t(0));
        QTRY_COMPARE(conversation().receivedBytes(), sent);
        std::size_t m = 0;
        while (m < conversation().size() && conversation().line(m).kind != veltrix::LineKind::Mark)
            ++m;
        QVERIFY(m > 0 && m + 1 < conversation().size());
        QCOMPARE(conversation().shown(m), std::string("Run: 1 word"));
        const std::string edit8 = main->controlsForTests().Edit8->text().toStdString();
        QVERIFY2(edit8.find("p1") == std::string::npos && !edit8.empty(), edit8.c_str());
        QTRY_VERIFY(monitor.ui->TextView->following());
    }

    // The monitor's send line, Stop and Go send as the main window's controls do, and each
    // shows as one marked line among what the board sent.
    void stopGoAndANumberFromTheMonitor() {
        MonitorWindow& monitor = openMonitor();
        main->controlsForTests().Edit9->setText("7");
        QTest::mouseClick(monitor.ui->StopButton, Qt::LeftButton);
        QTest::mouseClick(monitor.ui->GoButton, Qt::LeftButton);
        QTest::keyClicks(monitor.ui->SendEdit, "0x1F");
        QTest::keyClick(monitor.ui->SendEdit, Qt::Key_Return);
        QVERIFY(port->board.waitForBytes(5, 2s));
        QCOMPARE(port->board.received(), std::string("IJ31\r"));
        QCOMPARE(simulator->machine().InputValue, 31);
        QCOMPARE(main->controlsForTests().Edit9->text(), QString("7"));
        QCOMPARE(conversation().size(), std::size_t(3));
        QCOMPARE(conversation().shown(2), std::string("Input value 31"));
        QCOMPARE(conversation().line(2).kind, veltrix::LineKind::Mark);

        // Selected with the mouse and copied, with the time column and without it.
        MonitorTextView* view = monitor.ui->TextView;
        const int h = view->fontMetrics().height();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, h / 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(20, h + h / 2));
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        const QStringList copied = QApplication::clipboard()->text().split('\n');
        QCOMPARE(copied.size(), 3);
        QVERIFY2(copied[0].endsWith("\t» Stop") && copied[1].endsWith("\t» Go"),
                 qPrintable(copied.join('|')));
        QTest::mouseClick(monitor.ui->TimeBox, Qt::LeftButton);
        QTest::mouseClick(monitor.ui->CopyButton, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QString("» Stop\n» Go\n"));

        // A line wider than the view scrolls sideways.
        port->board.send(std::string(400, 'w') + "\r");
        QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
    }

    // "12", "12 34" and "t:5,h:40" make two series by place and two by name; the CSV and
    // the picture are exported.
    void plotSeriesAndExports() {
        MonitorWindow& monitor = openMonitor();
        monitor.ui->Tabs->setCurrentWidget(monitor.ui->PlotTab);
        port->board.send("12\r12 34\rt:5,h:40\r");
        QTRY_COMPARE(main->device().monitor.series.pointCount(), std::size_t(5));
        QStringList names;
        for (const auto& s : main->device().monitor.series.series())
            names << QString::fromStdString(s.name);
        QCOMPARE(names, (QStringList{"value 1", "value 2", "t", "h"}));

        PlotView* plot = monitor.ui->Plot;
        QMouseEvent move(QEvent::MouseMove, plot->rect().center(),
                         plot->mapToGlobal(plot->rect().center()), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        QVERIFY(plot->cursorTime().has_value());
        QCOMPARE(plot->cursorValues().size(), 5); // the time, and the four series' values
        QTest::keyClick(plot, Qt::Key_Plus);
        QVERIFY(plot->viewEnd() - plot->viewStart() < 6);
        QTest::keyClick(plot, Qt::Key_Left);
        QVERIFY(!plot->following());
        QTest::keyClick(plot, Qt::Key_End);
        QVERIFY(plot->following());

        savePath = dir.filePath("plot.csv");
        QTest::mouseClick(monitor.ui->ExportCsvButton, Qt::LeftButton);
        std::ostringstream csv;
        main->device().monitor.series.writeCsv(csv);
        const std::string written = fileContent(savePath);
        QCOMPARE(written, csv.str());
        QCOMPARE(std::count(written.begin(), written.end(), '\n'), 4l); // a header, 3 rows
        savePath = dir.filePath("plot.png");
        QTest::mouseClick(monitor.ui->ExportPictureButton, Qt::LeftButton);
        QCOMPARE(QImage(savePath).size(), plot->size() * plot->devicePixelRatio());
    }

    // "Print A" in the simulator: its values are a source of their own, at simulated times.
    void simulatorPrintsToItsOwnSource() {
        MonitorWindow& monitor = openMonitor();
        main->listing().assign(
            {"        <<<", "0x0105  A = 5", "0x4200  Print A", "0x4900  End", "        >>>"}, 1);
        main->Button66Click();
        for (int i = 0; i < 3; ++i)
            simulator->Timer1Timer();
        monitor.ui->SourceBox->setCurrentIndex(1);
        const veltrix::MonitorSource& source = monitor.source();
        QCOMPARE(source.conversation.size(), std::size_t(1));
        QCOMPARE(source.conversation.shown(0), std::string("5"));
        QCOMPARE(source.conversation.line(0).seconds, 0.2);
        QCOMPARE(source.series.pointCount(), std::size_t(1));
        QVERIFY(!monitor.ui->StopButton->isEnabled());
        QCOMPARE(conversation().size(), std::size_t(0)); // the board's is apart
    }
};

QTEST_MAIN(TestMonitorWindow)
#include "test_monitor_window.moc"
