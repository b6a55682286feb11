// Opening and saving a program of 10,000 lines: into a plain in-memory listing, against
// reading and writing the same bytes with the standard library alone, and into the main
// window's list box, which is what the user waits for, against a pause users notice.
#include "bench_report.h"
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

const std::string Noticed = "a pause users notice";
constexpr double NoticedMs = 100;

void report(const std::string& what, double ms, const std::string& reference, double referenceMs) {
    bench::report("files: " + what, {ms, "ms"}, reference, {referenceMs, "ms"});
}

// The bare file work of Open and Save: the file's lines into strings, and the bytes out.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.vtrx").toStdString();
    const std::string copy = dir.filePath("copy.vtrx").toStdString();
    const std::string text = programText();
    writeBytes(path, text);
    const std::string lines = std::to_string(LineCount) + " lines";

    veltrix::VectorListing memory;
    veltrix::Editor editor(memory);
    report("Open " + lines + ", in-memory listing",
           bestMs([&] { veltrix::OpenProgram(editor, path); }), "reading its lines (getline)",
           bestMs([&] { readLines(path); }));
    report("Save " + lines + ", in-memory listing",
           bestMs([&] { veltrix::SaveProgram(memory, copy); }), "writing its bytes (ofstream)",
           bestMs([&] { writeBytes(copy, text); }));

    TForm1 window;
    Dialogs::hooks().openFile = [&](QWidget*, const QString&) {
        return QString::fromStdString(path);
    };
    Dialogs::hooks().saveFile = [&](QWidget*, const QString&) {
        return QString::fromStdString(copy);
    };
    window.show();
    report("Open " + lines + ", window (Button59Click)", bestMs([&] { window.Button59Click(); }),
           Noticed, NoticedMs);
    // What the user waits for: the handler and the window drawn again.
    report("Open " + lines + ", window shown and drawn", bestMs([&] {
               window.Button59Click();
               QApplication::processEvents();
           }),
           Noticed, NoticedMs);
    report("Save " + lines + ", window (Button60Click)", bestMs([&] { window.Button60Click(); }),
           Noticed, NoticedMs);
    report("New after Open, window (Button61Click)",
           bestMs([&] { window.Button61Click(); }, [&] { window.Button59Click(); }), Noticed,
           NoticedMs);
    std::fprintf(stderr, "listing lines after Open: %d\n", memory.count());
    return 0;
}
