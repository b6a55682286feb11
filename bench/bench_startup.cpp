// Start-up: the real veltrix program and the minimal reference program, each started as
// a child process, offscreen, with the quit_after_paint library preloaded, so that each
// closes its window and quits once the window has been painted. Measured from the launch
// until the child has exited, and its peak resident memory. Each runs in an empty folder of its own
// (Veltrix reads and writes its settings file in the current folder).
#include "bench_report.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Runs = 15;

struct Launch {
    double ms;
    double peakMB;
};

bool launch(const char* program, const std::string& folder, Launch& out) {
    const std::string log = folder + "/output.log";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("LD_PRELOAD", QUIT_AFTER_PAINT, 1);
        // The recovery files are looked for in an empty data folder, as on most starts.
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        // Kept across exec: a child that never quits (the preload not taking) is ended.
        alarm(60);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return false;
    out.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    out.peakMB = usage.ru_maxrss / 1024.0; // ru_maxrss is in kB
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not quit cleanly (status %d); its output is in %s\n", program,
                     status, log.c_str());
        return false;
    }
    return true;
}

} // namespace

int main() {
    char pattern[] = "/tmp/veltrix-bench-startup-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (!root)
        return 1;
    const std::string veltrixFolder = std::string(root) + "/veltrix";
    const std::string referenceFolder = std::string(root) + "/reference";
    std::filesystem::create_directory(veltrixFolder);
    std::filesystem::create_directory(referenceFolder);

    std::vector<double> veltrixMs, referenceMs, veltrixMB, referenceMB;
    Launch l{};
    // One unmeasured launch each brings the libraries into the page cache.
    bool ok =
        launch(VELTRIX_PROGRAM, veltrixFolder, l) && launch(REFERENCE_PROGRAM, referenceFolder, l);
    // Alternating, so that a busy moment of the machine falls on both alike.
    for (int i = 0; ok && i < Runs; ++i) {
        ok = launch(VELTRIX_PROGRAM, veltrixFolder, l);
        veltrixMs.push_back(l.ms);
        veltrixMB.push_back(l.peakMB);
        ok = ok && launch(REFERENCE_PROGRAM, referenceFolder, l);
        referenceMs.push_back(l.ms);
        referenceMB.push_back(l.peakMB);
    }
    if (!ok)
        return 1; // the folder with the child's output stays for a look

    const std::string reference = "minimal Qt program, same controls";
    bench::report("start-up: launch to shown and quit (median)", {bench::median(veltrixMs), "ms"},
                  reference, {bench::median(referenceMs), "ms"});
    bench::report("start-up: peak memory (median)", {bench::median(veltrixMB), "MB"}, reference,
                  {bench::median(referenceMB), "MB"});
    std::filesystem::remove_all(root);
    return 0;
}
