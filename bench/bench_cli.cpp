// Headless simulation speed of veltrix-cli run: instructions per second on a loop of 256
// instructions, with simulated time and no real-time waits. Also with --trace, where the
// tick marks the listing line and builds its caption texts as the window's does.
// Then the built program's peak memory on long runs (it must not grow with the steps), and
// the monitor's throughput from a pseudo-terminal against a plain cat of the device.
#include "bench_report.h"
#include "cli/cli.h"
#include "cli/simulate.h"
#include "fake_port.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int LoopInstructions = 256;

// 255 increments and a jump back to the first: runs until the step limit.
veltrix::VectorListing loopListing() {
    std::vector<std::string> lines{"        <<<", "              L1:"};
    lines.insert(lines.end(), LoopInstructions - 1, "0x2800  A = A + 1");
    lines.push_back("0x2000  Goto L1:");
    lines.push_back("        >>>");
    const int endMarker = static_cast<int>(lines.size()) - 1;
    return veltrix::VectorListing(std::move(lines), endMarker);
}

// Instructions per second, in millions.
double millionsPerSecond(bool traced, std::uint64_t steps) {
    veltrix::VectorListing listing = loopListing();
    veltrix::cli::RunOptions options;
    options.stepLimit = steps;
    options.trace = traced;
    veltrix::cli::RunOutput output;
    std::uint64_t traceLines = 0;
    output.trace = [&](int, const std::string&, const std::string&) { ++traceLines; };
    const auto start = std::chrono::steady_clock::now();
    const veltrix::cli::RunResult result = veltrix::cli::Simulate(listing, options, output);
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.end != veltrix::cli::RunEnd::StepLimit || result.steps != steps)
        std::fprintf(stderr, "the loop ended early: %llu steps\n",
                     static_cast<unsigned long long>(result.steps));
    std::fprintf(stderr, "%llu instructions in %.3f s (%llu trace lines)\n",
                 static_cast<unsigned long long>(result.steps), s,
                 static_cast<unsigned long long>(traceLines));
    return steps / s / 1e6;
}

// The built program's peak resident memory in kB, its output thrown away.
double peakKb(const std::vector<std::string>& args) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(VELTRIX_CLI)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VELTRIX_CLI, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

std::string programFile(const std::string& name, const std::vector<std::string>& lines) {
    const std::string path = "/tmp/veltrix-bench-" + std::to_string(getpid()) + "-" + name;
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : lines)
        file << line << "\r\n";
    return path;
}

// MB/s that a reader takes from the board: the board sends `total` bytes as fast as the
// pseudo-terminal takes them, which is as fast as the reader empties it.
double boardToReader(FakeBoard& board, std::size_t total) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t sent = 0; sent < total;) {
        const std::size_t taken = board.flood(total - sent, '\xFF');
        sent += taken;
        if (taken == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    board.vanish();
    return total / s / 1e6;
}

double catThroughput(std::size_t total) {
    FakeBoard board;
    const std::string command =
        "stty raw -echo < " + board.devicePath() + " && exec cat " + board.devicePath();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // cat has opened it
    const double mbs = boardToReader(board, total);
    waitpid(child, nullptr, 0);
    return mbs;
}

double monitorThroughput(std::size_t total) {
    FakePort port;
    std::ofstream null("/dev/null", std::ios::binary);
    std::thread reader([&] {
        std::istringstream none;
        veltrix::cli::RunCommandLine({"monitor", "--port", "COM4:"}, none, null, null, port.serial);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double mbs = boardToReader(port.board, total);
    reader.join();
    return mbs;
}

// Rounds of each in turn, so that a busy moment of the machine hits both alike.
void compareMonitorWithCat() {
    constexpr std::size_t Total = 64u << 20;
    std::vector<double> cat, monitor;
    for (int round = 0; round < 5; ++round) {
        cat.push_back(catThroughput(Total));
        monitor.push_back(monitorThroughput(Total));
        std::fprintf(stderr, "round %d: cat %.1f MB/s, monitor %.1f MB/s\n", round, cat.back(),
                     monitor.back());
    }
    bench::report("cli monitor: pseudo-terminal to stdout, MB/s", {bench::median(monitor), "MB/s"},
                  "cat of the device (goal: >= 0.9)", {bench::median(cat), "MB/s"});
}

} // namespace

int main() {
    const double plain = millionsPerSecond(false, 100000000);
    bench::report("cli run: 256-instruction loop, M instructions/s", {plain, "M/s"}, "goal: 20 M/s",
                  {20, "M/s"});
    const double traced = millionsPerSecond(true, 1000000);
    bench::report("cli run --trace: the same loop, M instructions/s", {traced, "M/s"},
                  "goal: 20 M/s", {20, "M/s"});

    std::vector<std::string> loop{"              L1:"};
    loop.insert(loop.end(), LoopInstructions - 1, "0x2800  A = A + 1");
    loop.push_back("0x2000  Goto L1:");
    const std::string loopFile = programFile("loop.vtrx", loop);
    const double at1M = peakKb({"run", loopFile, "--trace", "--json", "--steps", "1000000"});
    const double at10M = peakKb({"run", loopFile, "--trace", "--json", "--steps", "10000000"});
    bench::report("cli run --trace --json: peak memory, 10 M steps", {at10M / 1024, "MB"},
                  "1 M steps (goal: within 10%)", {at1M / 1024, "MB"});
    bench::report("cli run --trace --json: peak memory, 10 M steps", {at10M / 1024, "MB"},
                  "goal: under 20 MB", {20, "MB"});
    const std::string printFile =
        programFile("print.vtrx", {"              L1:", "0x4200  Print A", "0x2000  Goto L1:"});
    const double printing = peakKb({"run", printFile, "--steps", "10000000"});
    bench::report("cli run: print loop, peak memory after 10 M steps", {printing / 1024, "MB"},
                  "goal: under 20 MB", {20, "MB"});
    std::remove(loopFile.c_str());
    std::remove(printFile.c_str());

    compareMonitorWithCat();
}
