// Sends a program of 256 words to the fake board by Run and by EEPROM and sets the time
// each transfer takes beside the protocol's own minimum: its waits plus the time its bytes
// need on the wire at 1,000,000 baud, 10 bits per byte. Then measures how far DelayMs(1)
// overshoots, and how much processor time a Run with its flush takes against its length.

#include "bench_report.h"
#include "fake_port.h"

#include "device/device_link.h"
#include "device/serial_link.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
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
        link.FlushPending = 0; // the flush's second is not part of the transfer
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

void benchDelay() {
    constexpr int Calls = 2000;
    std::vector<double> overshootUs;
    overshootUs.reserve(Calls);
    for (int i = 0; i < Calls; ++i) {
        const auto start = Clock::now();
        SerialLink::DelayMs(1);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        overshootUs.push_back(us - 1000);
    }
    const std::string asked = "the 1 ms asked";
    bench::report("DelayMs(1) overshoot (median of " + std::to_string(Calls) + ")",
                  {bench::median(overshootUs), "us"}, asked, {1, "ms"});
    bench::report("DelayMs(1) overshoot (maximum of " + std::to_string(Calls) + ")",
                  {bench::maximum(overshootUs), "us"}, asked, {1, "ms"});
}

} // namespace

int main() {
    FakePort port;
    veltrix::VectorListing listing(program(), Words + 1);
    veltrix::MemoryTextField edit8;
    veltrix::DeviceLink link(listing, edit8);
    SerialLink::StartTimeBase();
    link.SelectorChange("COM4:", "Pico");
    if (link.PortOk != 1) {
        std::fprintf(stderr, "the fake board did not open\n");
        return 1;
    }
    const std::size_t bytes = bytesSent(listing.lines());
    const bool run = benchTransfer("Run", veltrix::RunParameters, link, port, bytes);
    const bool eeprom = benchTransfer("EEPROM", veltrix::EepromParameters, link, port, bytes);
    benchProcessorTime(link);
    benchDelay();
    return run && eeprom ? 0 : 1;
}
