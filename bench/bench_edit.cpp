// One command-button press on a listing of 256 instructions with labels and jumps: the
// insertion of a "Goto L" line in the middle and the label correction that follows, which
// rewrites every jump. Through the real main window (offscreen, shown, with the repaint
// that follows the press) and through the editor on an in-memory listing, against one
// frame at 60 Hz, in the window also with 1,000 steps in the undo history. After each press
// the new line is deleted again, untimed, so every press meets the same listing.
#include "bench_report.h"

#include "application.h"
#include "form1.h"
#include "form2.h"
#include "program/command_table.h"
#include "program/editor.h"
#include "program/key_codes.h"
#include "program/listing.h"
#include "ui_form1.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Instructions = 256;
constexpr int Presses = 300;
constexpr double FrameMs = 1000.0 / 60;
constexpr int GotoTag = veltrix::tagOf(veltrix::Opcode::Goto); // operand from Edit5
const std::string GotoLabel = "5";

// A label before every 8th instruction; every 4th instruction jumps to a label, half of
// them forward, half back.
std::vector<std::string> programListing() {
    std::vector<std::string> lines{"        <<<"};
    const int labels = Instructions / 8;
    for (int a = 0; a < Instructions; ++a) {
        if (a % 8 == 0)
            lines.push_back("              L" + std::to_string(a / 8 + 1) + ":");
        if (a % 4 == 3)
            lines.push_back("0x2000  Goto L" + std::to_string((a * 7) % labels + 1) + ":");
        else
            lines.push_back("0x2800  A = A + 1");
    }
    lines.push_back("        >>>");
    return lines;
}

// Times `press` on the middle line; `undo` deletes the line it inserted.
std::vector<double> measure(veltrix::Listing& listing, const std::function<void()>& press,
                            const std::function<void()>& undo) {
    const int middle = listing.count() / 2;
    const int count = listing.count();
    std::vector<double> ms;
    for (int i = 0; i < Presses; ++i) {
        listing.setSelectedIndex(middle);
        const auto start = Clock::now();
        press();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Label 5 stands before instruction 32.
        if (listing.count() != count + 1 || listing.line(middle) != "0x2020  Goto L5:") {
            std::fprintf(stderr, "the press did not insert the jump to label 5\n");
            std::exit(1);
        }
        listing.setSelectedIndex(middle); // the new line
        undo();
    }
    return ms;
}

struct Fields : veltrix::OperandFields {
    veltrix::MemoryTextField edits[7];
    veltrix::TextField& Edit(int number) override { return edits[number - 1]; }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    // The main window reads its settings file from the current folder.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const std::vector<std::string> lines = programListing();
    const int endMarker = static_cast<int>(lines.size()) - 1;

    auto form1 = std::make_unique<TForm1>();
    auto form2 = std::make_unique<TForm2>(form1->listing(), form1->edit8());
    form1->setSimulatorWindow(form2.get());
    form1->show();
    form1->listing().assign(lines, endMarker);
    form1->LabelKorrektur();
    form1->controlsForTests().Edit5->setText(QString::fromStdString(GotoLabel));
    QApplication::processEvents();
    const auto press = [&] {
        form1->controlsForTests().Button18->click();
        QApplication::processEvents();
    };
    const auto deleteIt = [&] { form1->ListBox1KeyDown(veltrix::KeyDelete); };
    const std::vector<double> window = measure(form1->listing(), press, deleteIt);
    // Again with the undo history holding at least 1,000 steps, each press adding one more.
    while (form1->history().size() < 1000) {
        form1->listing().setSelectedIndex(form1->listing().count() / 2);
        press();
        deleteIt();
    }
    std::fprintf(stderr, "undo history before the presses: %zu steps, %zu bytes\n",
                 form1->history().size(), form1->history().bytes());
    const std::vector<double> withHistory = measure(form1->listing(), press, deleteIt);
    std::fprintf(stderr, "undo history after the presses: %zu steps, %zu bytes\n",
                 form1->history().size(), form1->history().bytes());
    form2.reset();
    form1.reset();

    veltrix::VectorListing listing(lines, endMarker);
    veltrix::Editor editor(listing);
    editor.setUp();
    listing.assign(lines, endMarker);
    editor.LabelKorrektur();
    Fields fields;
    fields.edits[4].setText(GotoLabel);
    const std::vector<double> memory = measure(
        listing, [&] { editor.Button1Click(GotoTag, fields); },
        [&] { editor.ListBox1KeyDown(veltrix::KeyDelete); });

    const std::string frame = "one frame at 60 Hz";
    bench::report("edit: press, main window + repaint (median)", {bench::median(window), "ms"},
                  frame, {FrameMs, "ms"});
    bench::report("edit: press, main window + repaint (max)", {bench::maximum(window), "ms"}, frame,
                  {FrameMs, "ms"});
    bench::report("edit: press, main window + repaint, 1,000 undo steps held (median)",
                  {bench::median(withHistory), "ms"}, frame, {FrameMs, "ms"});
    bench::report("edit: press, main window + repaint, 1,000 undo steps held (max)",
                  {bench::maximum(withHistory), "ms"}, frame, {FrameMs, "ms"});
    bench::report("edit: press, in-memory listing (median)", {bench::median(memory), "ms"}, frame,
                  {FrameMs, "ms"});
    return 0;
}
