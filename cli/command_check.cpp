// veltrix-cli check: the lines of each FILE that cannot be loaded or sent, and warnings.

#include "command.h"

namespace veltrix::cli {

// Every file is checked; the worst result decides: a file that cannot be read, then a
// line that cannot be read. Warnings leave the result alone.
int Check(const Arguments& a, Io& io) {
    int worst = ExitDone;
    for (const std::string& path : a.files) {
        Program program;
        try {
            openProgram(path, program, io.in);
        } catch (const Failure& e) { // the file cannot be read; the others are checked
            say(io.err, std::string(Name) + ": " + e.message);
            worst = e.code;
            continue;
        }
        printFindings(path, program.findings, io.out);
        checkOut(io.out);
        if (program.hasErrors())
            worst = std::max<int>(worst, ExitBadLine); // 66 over 65 over 0
    }
    io.out.flush();
    checkOut(io.out);
    return worst;
}

} // namespace veltrix::cli
