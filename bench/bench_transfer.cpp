// Sends a program of 256 words to the fake board by Run and by EEPROM and sets the time
// each transfer takes beside the protocol's own minimum: its waits plus the time its bytes
// need on the wire at 1,000,000 baud, 10 bits per byte; Run also from the shown main
// window, which paints the trace as the words go out. Then the cost of one receive poll
// tick in that window, how far DelayMs(1) overshoots, how much processor time a Run
// with its flush takes against its length, and how soon a board that goes or does not
// read shows as "COM error".

#include "bench_report.h"
#include "fake_port.h"

#include "device/device_link.h"
#include "device/serial_link.h"
#include "form1.h"
#include "ui_form1.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Words = 256;
constexpr int Repeats = 3;

// 256 instruction lines with words of every length, between the two markers.
std::vector<std::string> program() {
    std::vector<std::string> lines{"        <<<"};
    for (int i = 0; i < Words; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "0x%04X  word %d", (i * 257 + i) % 65536, i);
        lines.emplace_back(line);
    }
    lines.emplace_back("        >>>");
    return lines;
}

// The bytes a transfer sends: the header and every word, each with its CR.
std::size_t bytesSent(const std::vector<std::string>& lines) {
    std::size_t bytes = 1 + std::to_string(Words).size() + 1;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        bytes += std::to_string(std::stoi(lines[i].substr(2, 4), nullptr, 16)).size() + 1;
    return bytes;
}

// False when the board did not receive every byte: the figure would mean nothing.
bool benchTransfer(const char* name, const veltrix::TransferParameters& p,
                   veltrix::DeviceLink& link, FakePort& port, std::size_t bytes) {
    const double waitsMs = 200 + p.headerWaitMs + Words * (p.displayWaitMs + p.wordWaitMs);
    const double wireMs = bytes * 10 / 1e6 * 1e3;
    const double minimumMs = waitsMs + wireMs;
    std::vector<double> measured;
    bool complete = true;
    for (int r = 0; r < Repeats; ++r) {
        port.board.clearReceived();
        const auto start = Clock::now();
        link.TransferProgram(p);
        measured.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!port.board.waitForBytes(bytes, std::chrono::seconds(5)) ||
            port.board.received().size() != bytes) {
            std::fprintf(stderr, "%s: the board did not receive the %zu bytes\n", name, bytes);
            complete = false;
        }
        link.FlushPending = false; // the flush's second is not part of the transfer
    }
    const double m = bench::median(measured);
    // A pseudo-terminal passes bytes without wire time, so the measured time can fall
    // below the minimum; what it spends beyond the waits alone is the link's own cost.
    const std::string figure = std::string("transfer: ") + name + ", " + std::to_string(Words) +
                               " words (median of " + std::to_string(Repeats) + ")";
    bench::report(figure, {m, "ms"}, "protocol minimum (waits + wire)", {minimumMs, "ms"});
    bench::report(std::string("transfer: ") + name + ", time beyond the waits", {m - waitsMs, "ms"},
                  "wire time of its " + std::to_string(bytes) + " bytes", {wireMs, "ms"});
    return complete;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The waits sleep, so a transfer and its flush leave the processor free: the processor
// time of the thread that sends against the time it takes.
void benchProcessorTime(veltrix::DeviceLink& link) {
    const double cpuStart = threadCpuMs();
    const auto start = Clock::now();
    link.TransferProgram(veltrix::RunParameters);
    link.Timer1Timer(); // the flush: purge, then one second
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    bench::report("transfer: Run with its flush, processor time", {threadCpuMs() - cpuStart, "ms"},
                  "its wall time", {wallMs, "ms"});
}

void benchDelay(const SerialLink::SerialPort& serial) {
    constexpr int Calls = 2000;
    std::vector<double> overshootUs;
    overshootUs.reserve(Calls);
    for (int i = 0; i < Calls; ++i) {
        const auto start = Clock::now();
        serial.DelayMs(1);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        overshootUs.push_back(us - 1000);
    }
    const std::string asked = "the 1 ms asked";
    bench::report("DelayMs(1) overshoot (median of " + std::to_string(Calls) + ")",
                  {bench::median(overshootUs), "us"}, asked, {1, "ms"});
    bench::report("DelayMs(1) overshoot (maximum of " + std::to_string(Calls) + ")",
                  {bench::maximum(overshootUs), "us"}, asked, {1, "ms"});
}

constexpr int Ticks = 2000;
constexpr std::size_t OneMegabyte = 1 << 20;

double usSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The receive poll: one tick that finds four bytes waiting, with Edit8 empty and after
// 1 MB has come from the board through the poll itself. Edit8 keeps only its newest
// characters, so the tick after hours of output costs what it cost at the start.
struct TickCost {
    double handler; // Timer1Timer alone (median)
    double painted; // Timer1Timer and the repaint of the window (median)
};

// `before` runs ahead of every tick, untimed.
TickCost measure(TForm1& window, FakePort& port, const std::function<void()>& before) {
    std::vector<double> handler, painted;
    for (int i = 0; i < Ticks; ++i) {
        before();
        port.board.send("42\r\xE9");
        if (!waitForBytesWaiting(port.serial, 4)) {
            std::fprintf(stderr, "the board's bytes did not arrive\n");
            std::exit(1);
        }
        const auto start = Clock::now();
        window.Timer1Timer();
        handler.push_back(usSince(start));
        QApplication::processEvents();
        painted.push_back(usSince(start));
    }
    return {bench::median(handler), bench::median(painted)};
}

// The board sends `total` bytes as fast as the terminal takes them; the poll shows them
// (the newest that waited for Edit8, as many as its buffer holds).
void receive(TForm1& window, FakePort& port, std::size_t total) {
    const auto showAll = [&] {
        while (port.serial.BytesWaiting() > 0 || window.device().BytesWaitingToBeShown() > 0)
            window.Timer1Timer();
    };
    std::size_t sent = 0;
    while (sent < total) {
        sent += port.board.flood(std::min<std::size_t>(4096, total - sent));
        showAll();
    }
    const auto settle = Clock::now();
    while (usSince(settle) < 100000)
        showAll();
    QApplication::processEvents();
}

void benchPoll(TForm1& window, FakePort& port) {
    QLineEdit* edit8 = window.controlsForTests().Edit8;
    const auto emptied = [&] {
        edit8->clear();
        QApplication::processEvents();
    };
    measure(window, port, emptied); // warms the caches of the text layout and painting
    const TickCost empty = measure(window, port, emptied);
    const auto start = Clock::now();
    receive(window, port, OneMegabyte);
    std::fprintf(stderr, "1 MB through the poll in %.1f s; Edit8 holds %lld characters\n",
                 usSince(start) / 1e6, static_cast<long long>(edit8->text().size()));
    const TickCost full = measure(window, port, [] {});
    if (!edit8->text().endsWith(QString::fromUtf8("42 \r\u00E9"))) {
        std::fprintf(stderr, "the newest bytes are missing from Edit8\n");
        std::exit(1);
    }
    const std::string reference = "the same tick, Edit8 empty";
    bench::report("poll: tick of 4 bytes after 1 MB, handler (median)", {full.handler, "us"},
                  reference, {empty.handler, "us"});
    bench::report("poll: tick of 4 bytes after 1 MB, with repaint (median)", {full.painted, "us"},
                  reference, {empty.painted, "us"});
}

// A board that goes during Run, and one that does not read, met in the shown window: how
// long after the board went the window shows "COM error", against one write's time-out.
bool benchFailure(TForm1& window, SerialLink::SerialPort& serial, std::size_t wordBytes) {
    const double oneWriteMs = SerialLink::WriteTimeoutMs(1000000) +
                              SerialLink::WriteTimeoutPerByteMs * static_cast<double>(wordBytes);
    std::vector<double> vanished, stalled;
    bool shown = true;
    const std::string folder = serial.DeviceFolder();
    for (int r = 0; r < Repeats; ++r) {
        for (const bool stalls : {false, true}) {
            FakePort board;
            serial.SetDeviceFolder(board.folder());
            if (stalls)
                board.board.stall();
            else
                board.board.vanishAfter(200); // some words into the program
            const auto start = Clock::now();
            window.Button62Click();
            const auto end = Clock::now();
            shown = shown && window.controlsForTests().Edit8->text() == "COM error";
            if (stalls) // the header is the first write, after the 200 ms the lines settle
                stalled.push_back(std::chrono::duration<double, std::milli>(end - start).count() -
                                  200);
            else
                vanished.push_back(
                    std::chrono::duration<double, std::milli>(end - board.board.vanishedAt())
                        .count());
            serial.ClosePort();
        }
    }
    serial.SetDeviceFolder(folder);
    const std::string reference = "one write's time-out";
    bench::report("write failure: board unplugged during Run, to COM error (median)",
                  {bench::median(vanished), "ms"}, reference, {oneWriteMs, "ms"});
    bench::report("write failure: board not reading, Run to COM error past the settle",
                  {bench::median(stalled), "ms"}, reference, {oneWriteMs, "ms"});
    if (!shown)
        std::fprintf(stderr, "Edit8 did not show COM error\n");
    return shown;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir; // the main window reads and writes its settings file here
    QDir::setCurrent(dir.path());
    FakePort port;
    veltrix::VectorListing listing(program(), Words + 1);
    veltrix::MemoryTextField edit8;
    veltrix::DeviceLink link(listing, edit8, port.serial);
    port.serial.StartTimeBase();
    link.SelectorChange("COM4:", "Pico");
    if (!link.PortOk) {
        std::fprintf(stderr, "the fake board did not open\n");
        return 1;
    }
    const std::size_t bytes = bytesSent(listing.lines());
    const bool run = benchTransfer("Run", veltrix::RunParameters, link, port, bytes);
    const bool eeprom = benchTransfer("EEPROM", veltrix::EepromParameters, link, port, bytes);

    // Run from the shown main window, which paints its trace in Edit8 word by word.
    TForm1 window(port.serial);
    window.Timer1->stop(); // no flush between the repeats
    window.controlsForTests().ComboBox2->setEditText("COM4:");
    window.listing().assign(listing.lines(), Words + 1);
    window.show();
    QApplication::processEvents();
    const bool shown = benchTransfer("Run, shown window painting the trace", veltrix::RunParameters,
                                     window.device(), port, bytes);
    // Edit8 keeps the newest characters of the trace: the last words and their blanks.
    const std::string trace = window.edit8().text();
    std::string lastWords;
    for (int i = Words - 10; i < Words; ++i)
        lastWords += std::to_string(std::stoi(listing.line(i + 1).substr(2, 4), nullptr, 16)) + " ";
    if (trace.size() < lastWords.size() ||
        trace.compare(trace.size() - lastWords.size(), lastWords.size(), lastWords) != 0) {
        std::fprintf(stderr, "the window's trace is incomplete\n");
        return 1;
    }

    benchPoll(window, port);
    benchProcessorTime(link);
    benchDelay(port.serial);
    const bool failure = benchFailure(window, port.serial, 6);
    return run && eeprom && shown && failure ? 0 : 1;
}
