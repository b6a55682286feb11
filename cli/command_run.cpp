// veltrix-cli run: the program simulated without a window, its printed values and trace
// as they come, a summary, a JSON answer or a waveform dump.

#include "command.h"

#include "json.h"
#include "printable.h"
#include "simulator/vcd.h"

#include "program/errors.h"
#include "simulator/loader.h"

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
    JsonArray traced(io, ", \"trace\": [");
    RunOutput output;
    if (io.json) {
        output.printed = [&](int value) { printed.add(value); };
        output.trace = [&](int address, const std::string& line, const std::string& status) {
            traced.add("{\"address\": " + std::to_string(address) + ", \"line\": " +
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
        bool done = false;
        if (io.json && options.trace) {
            // The object holds the printed values before the trace, yet the run makes them
            // together: a first run without the trace writes the printed values, and the
            // same run again (it is deterministic) the trace. Nothing is kept in between.
            RunOptions untraced = options;
            untraced.trace = false;
            RunOutput printing;
            printing.printed = output.printed;
            result = Simulate(program.listing, untraced, printing);
            printed.close();
            output.printed = nullptr;
            done = result.end == RunEnd::Interrupted; // no second run, the trace stays empty
            if (done)
                traced.close();
        }
        if (!done)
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
        if (options.trace)
            traced.close();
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
