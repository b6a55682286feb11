// Headless simulation speed of veltrix-cli run: instructions per second on a loop of 256
// instructions, with simulated time and no real-time waits. Also with --trace, where the
// tick marks the listing line and builds its caption texts as the window's does.
#include "bench_report.h"
#include "cli/simulate.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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

} // namespace

int main() {
    const double plain = millionsPerSecond(false, 100000000);
    bench::report("cli run: 256-instruction loop, M instructions/s", {plain, "M/s"}, "goal: 20 M/s",
                  {20, "M/s"});
    const double traced = millionsPerSecond(true, 1000000);
    bench::report("cli run --trace: the same loop, M instructions/s", {traced, "M/s"},
                  "goal: 20 M/s", {20, "M/s"});
}
