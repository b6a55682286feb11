// veltrix-cli run: the program simulated without a window, its printed values and trace
// as they come, a summary, a JSON answer or a waveform dump.

#include "command.h"

#include "json.h"
#include "printable.h"
#include "vcd.h"

#include "platform/console.h"
#include "program/errors.h"
#include "simulator/loader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace veltrix::cli {

namespace {

std::string seconds3(std::uint64_t ms) {
    std::string fraction = std::to_string(ms % 1000);
    return std::to_string(ms / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction +
           " s";
}

// The keys of the run's JSON object that are known only at its end.
void writeRunEnd(const RunResult& r, std::ostream& j) {
    const Machine& m = r.machine;
    const char* end = r.end == RunEnd::End           ? "end"
                      : r.end == RunEnd::StepLimit   ? "step limit"
                      : r.end == RunEnd::Interrupted ? "interrupted"
                                                     : "program error";
    j << ", \"end\": " << JsonString(end);
    if (r.fault)
        j << ", \"error\": " << JsonString(std::string(faultRow(*r.fault).key));
    if (r.end == RunEnd::ProgramError || r.end == RunEnd::Interrupted)
        j << ", \"message\": " << JsonString(r.message);
    j << ", \"steps\": " << r.steps << ", \"time_ms\": " << r.timeMs;
    j << ", \"registers\": {\"A\": " << int(m.RegA) << ", \"B\": " << int(m.RegB)
      << ", \"C\": " << int(m.RegC) << ", \"D\": " << int(m.RegD)
      << ", \"PC\": " << m.ProgramCounter << ", \"SP\": " << int(m.StackPointer) << "}";
    j << ", \"status\": " << JsonString(StatusLine(m));
    j << ", \"port\": {\"input\": " << int(r.port.input)
      << ", \"output\": " << int(r.port.outputHigh) << ", \"port\": " << int(r.port.pins)
      << ", \"pout\": " << int(m.PortOut) << ", \"pdir\": " << int(m.PortDir)
      << ", \"pullup\": " << int(m.PullUp) << ", \"pulldown\": " << int(m.PullDown) << "}";
    j << ", \"pins\": [";
    for (int bit = 0; bit < 8; ++bit)
        j << (bit ? ", " : "") << ((m.PortPins >> bit) & 1);
    j << "], \"pwm1\": " << r.pwm1 << ", \"pwm2\": " << r.pwm2;
    j << ", \"memory\": [";
    bool first = true;
    for (int address = 0; address < 256; ++address) {
        if (!r.written[address])
            continue;
        j << (first ? "" : ", ") << "{\"address\": " << address
          << ", \"value\": " << int(m.DataMemory[address]) << "}";
        first = false;
    }
    j << "]}\n";
}

// The elements of one JSON array, written as they come.
class JsonArray {
public:
    JsonArray(Io& io, const char* opening) : io_(io), out_(io.out), opening_(opening) {}
    // Writes the opening once; the run's object starts only when the run has started, so
    // that a program the loader refuses is answered by the error object alone.
    void open() {
        if (opening_)
            out_ << opening_;
        opening_ = nullptr;
        if (!closed_)
            io_.answer = Io::Answer::InArray;
    }
    template <typename Element> void add(const Element& element) {
        open();
        out_ << (first_ ? "" : ", ") << element;
        first_ = false;
        checkOut(out_);
    }
    void close() {
        open();
        if (!closed_)
            out_ << ']';
        closed_ = true;
        io_.answer = Io::Answer::Open;
    }

private:
    Io& io_;
    std::ostream& out_;
    const char* opening_;
    bool first_ = true;
    bool closed_ = false;
};

// The trace's elements, kept in a temporary file until they can be written.
class TraceSpool {
public:
    TraceSpool() = default;
    ~TraceSpool() {
        if (file_)
            std::fclose(file_);
    }
    TraceSpool(const TraceSpool&) = delete;
    TraceSpool& operator=(const TraceSpool&) = delete;

    void open() {
        file_ = platform::spoolFile();
        if (!file_)
            throw WriteFailed(Name_);
    }
    void add(const std::string& element) {
        if ((!first_ && std::fputs(", ", file_) < 0) || std::fputs(element.c_str(), file_) < 0)
            throw WriteFailed(Name_);
        first_ = false;
    }
    // Everything added, in order.
    void copyTo(std::ostream& out) {
        if (std::fflush(file_) != 0)
            throw WriteFailed(Name_);
        std::rewind(file_);
        char block[1 << 16];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, file_)) > 0) {
            out.write(block, static_cast<std::streamsize>(n));
            checkOut(out);
        }
        if (std::ferror(file_))
            throw Failure(ExitInternal, "internal error",
                          "the trace's temporary file could not be read");
    }

private:
    static constexpr const char* Name_ = "the trace's temporary file";
    std::FILE* file_ = nullptr;
    bool first_ = true;
};

} // namespace

int Run(const Arguments& a, Io& io) {
    RunOptions options = a.settings.run;
    options.interrupt = &Interrupt;
    const std::optional<std::string>& vcdPath = a.settings.vcdPath;
    const std::string& path = a.files[0];

    // The dump never goes where the program comes from or where the answer goes.
    const bool vcdToOut = vcdPath && IsStandardOutput(*vcdPath);
    if (vcdPath) {
        if (vcdPath->empty())
            throw UsageError("--vcd needs a FILE");
        if (vcdToOut && (io.json || options.trace))
            throw UsageError("--vcd " + *vcdPath + " writes the dump to standard output, where " +
                             (io.json ? "--json" : "--trace") +
                             " writes too; give --vcd a FILE of its own");
        if (!vcdToOut && SameFile(*vcdPath, path))
            throw UsageError("--vcd " + *vcdPath + " is the program file " + shownName(path) +
                             " itself, which the dump would overwrite; give another FILE");
    }

    Program program;
    openSoundProgram(path, program, io);

    std::ofstream vcdFile;
    std::ostream* vcdOut = vcdToOut ? &io.out : &vcdFile;
    std::optional<VcdWriter> vcd;
    const std::string vcdName = vcdToOut ? "standard output" : vcdPath.value_or("");
    const auto vcdChecked = [&] {
        if (!*vcdOut)
            throw WriteFailed(vcdName);
    };
    if (vcdPath) {
        if (!vcdToOut) {
            errno = 0;
            vcdFile.open(std::filesystem::u8path(*vcdPath), std::ios::binary | std::ios::trunc);
        }
        vcdChecked();
        vcd.emplace(*vcdOut, std::string(Name) + " " + Version);
        vcdOut->flush(); // a file that takes nothing is refused before the run
        vcdChecked();
    }

    // With the dump on standard output, the printed values join the summary.
    std::ostream& out = vcdToOut ? io.err : io.out;
    JsonArray printed(io, "{\"printed\": [");
    // The object holds the printed values before the trace, yet one run makes them together:
    // the trace waits in a temporary file until the run has ended, so that the printed
    // values, the trace and the steps always tell of the same steps, also when a signal
    // cuts the run short, and memory stays flat.
    TraceSpool spool;
    RunOutput output;
    if (io.json) {
        output.printed = [&](int value) { printed.add(value); };
        if (options.trace)
            spool.open();
        output.trace = [&](int address, const std::string& line, const std::string& status) {
            spool.add("{\"address\": " + std::to_string(address) + ", \"line\": " +
                      JsonString(line) + ", \"status\": " + JsonString(status) + "}");
        };
    } else {
        output.printed = [&](int value) {
            out << value << '\n';
            checkOut(out);
        };
        output.trace = [&](int address, const std::string& line, const std::string& status) {
            out << address << '\t' << Printable(line) << '\t' << status << '\n';
            checkOut(out);
        };
    }
    if (vcd)
        output.panel = [&](std::uint64_t timeMs, const PanelState& state) {
            vcd->add(timeMs, state);
            vcdChecked();
        };

    RunResult result;
    try {
        result = Simulate(program.listing, options, output);
    } catch (const ConversionError& e) { // the loader refused what the check let through
        throw Failure(ExitBadLine, "unreadable line", shownName(path) + ": " + e.message(),
                      shownName(path));
    } catch (const ProgramTooLongError& e) {
        throw Failure(ExitBadLine, "unreadable line", shownName(path) + ": " + e.what(),
                      shownName(path));
    }
    if (result.end == RunEnd::Interrupted)
        result.message = "interrupted by " + SignalName(result.signal);

    if (vcd) {
        vcd->finish(result.timeMs);
        vcdOut->flush();
        vcdChecked();
    }
    if (io.json) {
        printed.close();
        if (options.trace) {
            io.out << ", \"trace\": [";
            io.answer = Io::Answer::InArray;
            spool.copyTo(io.out);
            io.out << ']';
            io.answer = Io::Answer::Open;
        }
        writeRunEnd(result, io.out);
        io.answer = Io::Answer::Done;
    }
    io.out.flush();
    checkOut(io.out);
    const std::string ran =
        std::to_string(result.steps) + " steps, " + seconds3(result.timeMs) + " simulated";
    switch (result.end) {
    case RunEnd::End:
        io.err << "End after " << ran << '\n';
        break;
    case RunEnd::StepLimit:
        io.err << "Step limit reached: " << ran << '\n';
        break;
    case RunEnd::ProgramError:
        io.err << result.message << " (after " << ran << ")\n";
        break;
    case RunEnd::Interrupted:
        io.err << "Interrupted by " << SignalName(result.signal) << " after " << ran << '\n';
        break;
    }
    io.err << StatusLine(result.machine) << '\n';
    switch (result.end) {
    case RunEnd::End:
        return ExitDone;
    case RunEnd::StepLimit:
        return ExitStepLimit;
    case RunEnd::ProgramError:
        return ExitProgramError;
    case RunEnd::Interrupted:
        return ExitBySignal + result.signal;
    }
    return ExitInternal;
}

} // namespace veltrix::cli
