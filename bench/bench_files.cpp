// Opening and saving a program of 10,000 lines: into a plain in-memory listing, and into
// the main window's list box, which is what the user waits for.
#include "dialogs.h"
#include "form1.h"
#include "program/program_file.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int LineCount = 10000;
constexpr int Rounds = 7;

// Mostly instructions; a label every 50 lines and a jump to it every 10.
std::string programText() {
    std::string text;
    int label = 0;
    for (int i = 0; i < LineCount; ++i) {
        if (i % 50 == 0) {
            label = (label + 1) % 200;
            text += "              L" + std::to_string(label) + ":";
        } else if (i % 10 == 0) {
            text += "0x2000  Goto L" + std::to_string(label) + ":";
        } else if (i % 7 == 0) {
            text += "0x18FA  Delay \xc2\xb5s = 250";
        } else {
            text += "0x2800  A = A + 1";
        }
        text += "\r\n";
    }
    return text;
}

// The best of several rounds, in milliseconds; `prepare` runs untimed before each.
double bestMs(
    const std::function<void()>& run, const std::function<void()>& prepare = [] {}) {
    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return *std::min_element(times.begin(), times.end());
}

void report(const char* what, double ms) {
    std::printf("%-44s %8.2f ms\n", what, ms);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.vtrx").toStdString();
    const std::string copy = dir.filePath("copy.vtrx").toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        out << programText();
    }
    std::printf("program of %d lines\n", LineCount);

    veltrix::VectorListing memory;
    veltrix::Editor editor(memory);
    report("open into VectorListing", bestMs([&] { veltrix::OpenProgram(editor, path); }));
    report("save from VectorListing", bestMs([&] { veltrix::SaveProgram(memory, copy); }));

    TForm1 window;
    Form1 = &window;
    Dialogs::hooks().openFile = [&](QWidget*, const QString&) {
        return QString::fromStdString(path);
    };
    Dialogs::hooks().saveFile = [&](QWidget*, const QString&) {
        return QString::fromStdString(copy);
    };
    window.show();
    report("Open into the window (Button59Click)", bestMs([&] { window.Button59Click(); }));
    // What the user waits for: the handler and the window drawn again.
    report("Open into the window, shown", bestMs([&] {
               window.Button59Click();
               QApplication::processEvents();
           }));
    report("Save from the window (Button60Click)", bestMs([&] { window.Button60Click(); }));
    report("New after Open in the window (Button61Click)",
           bestMs([&] { window.Button61Click(); }, [&] { window.Button59Click(); }));
    std::printf("listing lines after Open: %d\n", memory.count());
    Form1 = nullptr;
    return 0;
}
