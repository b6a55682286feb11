// The Speed menu's choices in the real windows: instructions per second at each tick against
// "100 ms", loops per second of "As the board" on a loop with "Delay ms = 100", and how soon
// the event loop answers while "As the board" runs a loop without delay.
#include "bench_report.h"
#include "form1.h"
#include "form2.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <string>
#include <vector>

namespace {

std::vector<std::string> loop(bool withDelay) {
    std::vector<std::string> lines{"        <<<", "              L0:", "0x2800  A = A + 1"};
    if (withDelay)
        lines.push_back("0x1964  Delay ms = 100");
    lines.push_back("0x2000  Goto L0:");
    lines.push_back("        >>>");
    return lines;
}

// Runs the loaded program at `speed` for `ms` of real time; the steps it ran.
std::uint64_t run(TForm2& form2, int speed, int ms) {
    form2.setSpeed(speed);
    form2.Button9Click(); // start
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::uint64_t steps = form2.history().last();
    form2.Button9Click(); // stop
    return steps;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    TForm1 form1;
    TForm2 form2(form1.listing(), form1.edit8());
    form1.setSimulatorWindow(&form2);
    form1.show();

    const std::vector<std::string> plain = loop(false);
    form1.listing().assign(plain, int(plain.size()) - 1);
    form1.Button66Click();
    const double at100 = double(run(form2, 100, 2000)) / 2.0;
    for (const int speed : {400, 200, 50, 10}) {
        const double perSecond = double(run(form2, speed, 2000)) / 2.0;
        bench::report("speed " + std::to_string(speed) + " ms: instructions per second",
                      {perSecond, "/s"}, "speed 100 ms", {at100, "/s"});
    }

    const std::vector<std::string> delayed = loop(true);
    form1.listing().assign(delayed, int(delayed.size()) - 1);
    form1.Button66Click();
    const double loops = double(run(form2, TForm2::AsTheBoard, 3000)) / 3.0 / 3.0;
    bench::report("as the board: loops of Delay ms = 100 per second", {loops, "/s"},
                  "the board: 100 ms a loop", {10, "/s"});

    // A loop without delay: the time until an event posted now (as a click is) is handled.
    form1.listing().assign(plain, int(plain.size()) - 1);
    form1.Button66Click();
    form2.setSpeed(TForm2::AsTheBoard);
    form2.Button9Click();
    std::vector<double> answers;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer clock;
        clock.start();
        bool answered = false;
        QTimer::singleShot(0, &form1, [&] { answered = true; });
        while (!answered)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        answers.push_back(double(clock.nsecsElapsed()) / 1e6);
        QApplication::processEvents(QEventLoop::AllEvents, 7);
    }
    const std::uint64_t ran = form2.history().last();
    form2.Button9Click();
    bench::report("as the board, loop without delay: answer to input (median)",
                  {bench::median(answers), "ms"}, "goal", {100, "ms"});
    bench::report("as the board, loop without delay: answer to input (max)",
                  {bench::maximum(answers), "ms"}, "goal", {100, "ms"});
    std::fprintf(stderr, "%llu steps meanwhile\n", static_cast<unsigned long long>(ran));
    return 0;
}
