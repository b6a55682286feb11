// veltrix-cli check: the lines of each FILE that cannot be loaded or sent, and warnings.

#include "command.h"

namespace veltrix::cli {

// Every file is checked; the worst result decides: a file that cannot be read, then a
// line that cannot be read. Warnings leave the result alone. A signal ends the check
// between files, with the files done so far reported.
int Check(const Arguments& a, Io& io) {
    int worst = ExitDone;
    for (const std::string& path : a.files) {
        checkInterrupt();
        Program program;
        try {
            openProgram(path, program, io.in);
        } catch (const Interrupted&) {
            throw;
        } catch (const Failure& e) { // the file cannot be read; the others are checked
            say(io.err, std::string(Name) + ": " + e.message);
            worst = e.code;
            continue;
        }
        printFindings(path, program.findings, io.out);
        io.out.flush(); // as each file is done, for a reader that follows
        checkOut(io.out);
        if (program.hasErrors())
            worst = std::max<int>(worst, ExitBadLine); // 66 over 65 over 0
    }
    io.out.flush();
    checkOut(io.out);
    return worst;
}

} // namespace veltrix::cli
