// The monitor: what a received line costs in its store and series, the memory of 1,000,000
// lines against its bound, the plot's frame at 100,000 points a series,
// and how soon a click is answered while a board sends 1,000 lines a second into the shown
// main window and monitor.

#include "bench_report.h"
#include "fake_port.h"

#include "device/device_link.h"
#include "device/monitor_source.h"
#include "form1.h"
#include "form2.h"
#include "monitor_window.h"
#include "plot_view.h"
#include "ui_monitor_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Fractional milliseconds, so callers can scale the result to nanoseconds without losing short
// times.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The resident memory of this process now, in kB.
double residentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    // Reads the first word of each line as its key. On Linux the value after VmRSS: is in kB.
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb;
        }
        // Drops the rest of the line, so that the next word read is a key again and not a value.
        status.ignore(1 << 20, '\n');
    }
    // Reached when the file can't be opened or has no such line.
    return 0;
}

void linesAndMemory() {
    constexpr int Lines = 1000000;
    const std::string line = "t:23.5,h:40 light 812\r";
    // Taken before the source exists, so that the later difference covers what the source and the
    // copy added.
    const double before = residentKb();
    auto source = std::make_unique<veltrix::MonitorSource>();
    const auto start = Clock::now();
    for (int i = 0; i < Lines; ++i)
        source->conversation.received(line, i * 0.01);
    // Milliseconds to nanoseconds, then per line: 500 ms for 1,000,000 lines is 500 ns each.
    const double ns = msSince(start) * 1e6 / Lines;
    // Reference: the same bytes copied into one string, as a plain log would keep them.
    std::string copy;
    // Nothing is reserved for the copy, so its time includes the reallocations as it grows.
    const auto copyStart = Clock::now();
    for (int i = 0; i < Lines; ++i)
        copy += line;
    const double copyNs = msSince(copyStart) * 1e6 / Lines;
    bench::report("monitor: a received line, kept with 3 numbers", {ns, "ns"},
                  "the line appended to a string", {copyNs, "ns"});
    bench::report("monitor: 1,000,000 lines of 22 bytes, counted",
                  {source->conversation.memoryUsed() / 1048576.0, "MB"}, "the bound",
                  {veltrix::Conversation::MemoryBound / 1048576.0, "MB"});
    // The copy is still alive here, so its capacity is taken off the growth; what remains is put
    // down to the source. The lines alone are 22,000,000 bytes, about 21 MB.
    bench::report("monitor: 1,000,000 lines of 3 numbers, resident",
                  {(residentKb() - before - copy.capacity() / 1024.0) / 1024, "MB"},
                  "the bound and the points' bound",
                  {(veltrix::Conversation::MemoryBound +
                    veltrix::SeriesSet::MaxPoints * sizeof(veltrix::SeriesPoint)) /
                       1048576.0,
                   "MB"});
}

void plotFrame() {
    veltrix::MonitorSource source;
    // Two numbers a line, 0 to 999 and 0 to 36, at times from 0 to 99.999 s.
    for (int i = 0; i < 100000; ++i)
        source.conversation.received(std::to_string(i % 1000) + " " + std::to_string(i % 37) + "\r",
                                     i * 0.001);
    PlotView plot;
    plot.resize(1000, 400);
    plot.setSeries(&source.series);
    plot.setLastSeconds(std::nullopt); // everything: every point in view
    QImage image(plot.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (int i = 0; i < 21; ++i) {
        const auto start = Clock::now();
        // Steps back and forth by 0.01, so each frame has a moved view but the view doesn't drift
        // away from the points. The scroll is timed together with the drawing.
        plot.scroll(i % 2 ? 0.01 : -0.01);
        plot.render(&image);
        frames.push_back(msSince(start));
    }
    bench::report("plot: frame of 2 series x 100,000 points (median)",
                  {bench::median(frames), "ms"}, "a frame at 60 Hz", {1000.0 / 60, "ms"});
}

void clickWhileTheBoardSends() {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    // The stream is a temporary, closed at the end of this statement, so the settings are on disk
    // before the main window is built.
    std::ofstream(dir.filePath("Corvel.ini").toStdString()) << "COM4:\r\nNano\r\n";
    FakePort port;
    TForm1 main(port.serial);
    veltrix::VectorListing listing;
    veltrix::MemoryTextField edit8;
    TForm2 simulator(listing, edit8);
    setUpMonitor(main, simulator);
    main.show();
    MonitorWindow& monitor = showMonitor(main);
    // Atomic because this thread sets it while the board's thread reads it.
    std::atomic<bool> stop{false};
    std::thread board([&] {
        for (int i = 0; !stop; ++i) {
            port.board.send("sensor " + std::to_string(i % 1024) + "\r");
            // The sleep comes on top of the time to send, so 1,000 lines a second is the upper
            // limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::vector<double> answers;
    Clock::time_point clicked;
    // Runs on this thread, inside processEvents, so the two captured variables need no lock. Qt
    // calls slots in the order of connection, so the work of those connected earlier is part of
    // the measured time.
    QObject::connect(monitor.ui->ClearButton, &QPushButton::clicked, &monitor,
                     [&] { answers.push_back(msSince(clicked)); });
    const QPoint centre = monitor.ui->ClearButton->rect().center();
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer wait;
        wait.start();
        // Lets the board's lines be handled between clicks; the click posted in one round is
        // answered during the wait of the next.
        while (wait.elapsed() < 100)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        clicked = Clock::now();
        // Posted and not sent, so the click queues behind events already waiting. Qt owns and
        // deletes posted events. The button emits clicked on the release, so both events are
        // needed.
        QApplication::postEvent(monitor.ui->ClearButton,
                                new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                monitor.ui->ClearButton->mapToGlobal(centre),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QApplication::postEvent(monitor.ui->ClearButton,
                                new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                monitor.ui->ClearButton->mapToGlobal(centre),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    // The last click has no next round, so it is answered here.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 200)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    stop = true;
    // Must come before the return: the thread uses the local port and flag, and destroying a
    // joinable thread ends the program.
    board.join();
    bench::report("monitor: click answered, board at 1,000 lines/s (max)",
                  {bench::maximum(answers), "ms"}, "the goal", {100, "ms"});
}

} // namespace

int main(int argc, char** argv) {
    // Set before the application is built, as Qt picks its platform in that constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // First, while the process is small: memory freed by the other parts could be reused and hide
    // part of the growth.
    linesAndMemory();
    plotFrame();
    clickWhileTheBoardSends();
    return 0;
}
