// veltrix-cli upload and monitor: the program sent to the board over the serial port, and
// what the board sends shown as it comes.

#include "command.h"
#include "options.h"
#include "standard_streams.h"

#include "device/device_link.h"
#include "device/monitor_source.h"
#include "device/port_names.h"

#include <chrono>
#include <cstring>
#include <string_view>

namespace veltrix::cli {

namespace {

// The port and board of upload and monitor, and how long to show what the board sends.
struct Connection {
    std::string port;       // as messages name it: the port text, or the device's path
    std::string devicePath; // a device opened by its path; empty for a port text
    std::string board;
    std::optional<double> seconds; // for ever when empty
};

// The port for what users of other tools type as well: a port text of the window, a
// name without its colon, \\.\COM12, a system name such as ttyUSB0 or ttyFAKH0, or, where
// devices are files, the path of any terminal device (/dev/serial/by-id/..., /dev/serial0,
// /dev/pts/3). Whether a path is a terminal the open finds out, and says why not.
void choosePort(const std::string& given, const std::string& deviceFolder, Connection& c) {
    if (SerialLink::DevicesAreFiles() && given.find('/') != std::string::npos) {
        c.port = c.devicePath = given;
        return;
    }
    std::string name = given;
    if (name.rfind(SerialLink::DevicePrefix, 0) == 0)
        name = name.substr(std::strlen(SerialLink::DevicePrefix));
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos)
        throw UsageError("--port: " + given + " names no serial port; give e.g. COM4:");
    std::string text = veltrix::PortTextForSystemPort(name);
    if (text.empty())
        text = name + ":";
    if (!SerialLink::SplitPortSpec(text + LineSettings).deviceName.empty()) {
        c.port = text;
        return;
    }
    // A name too long for a port text: the device it names by the same rules.
    c.devicePath = SerialLink::DeviceFileFor(name, deviceFolder);
    if (!c.devicePath.empty()) {
        c.port = c.devicePath;
        return;
    }
    throw UsageError("--port: " + given + " names no serial port; give e.g. COM4:");
}

Connection connection(const Arguments& a, const Io& io) {
    const Settings& s = a.settings;
    Connection c;
    if (!s.port || s.port->empty())
        throw UsageError(a.command +
                         " needs --port TEXT, e.g. --port COM4: or --port /dev/ttyUSB0");
    choosePort(*s.port, io.port.DeviceFolder(), c);
    c.board = s.board.value_or(std::string(BoardNames[0]));
    if (std::find(BoardNames.begin(), BoardNames.end(), c.board) == BoardNames.end())
        throw UsageError("--board needs " + BoardChoices() + ", not '" + c.board + "'");
    if (s.seconds)
        c.seconds = Seconds(s.seconds->first, s.seconds->second);
    return c;
}

// How monitor prints what the board sends.
enum class Shown { Bytes, WithTimestamps, Csv };

// Shows what the board sends, for `forSeconds` (for ever when empty): the bytes as they
// came, with the board's CR (and a LF right after it) as one line end; or each line after
// the seconds since the start; or, at the end, the numbers of the lines as CSV. Ends with
// a Failure when the device goes away. `before`: bytes that came before, shown first.
void showReceived(const std::string& port, std::optional<double> forSeconds, Io& io,
                  Shown form = Shown::Bytes, const std::string& before = {}) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(forSeconds.value_or(0)));
    // A write that waits for a reader gives up when the time is up.
    struct Deadline {
        explicit Deadline(std::optional<Clock::time_point> at) { SetWriteDeadline(at); }
        ~Deadline() { SetWriteDeadline(std::nullopt); }
    } deadline(forSeconds ? std::optional<Clock::time_point>(end) : std::nullopt);
    std::vector<char> block(1 << 16);
    std::string shown;
    bool afterCr = false;
    bool lineStart = true;
    MonitorSource lines; // for the CSV
    const auto writeCsv = [&] {
        if (form == Shown::Csv) {
            lines.series.writeCsv(io.out);
            io.out.flush();
        }
    };
    const auto show = [&](std::string_view got) {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (form == Shown::Csv) {
            lines.conversation.received(got, seconds);
            return;
        }
        if (form == Shown::Bytes && got.find('\r') == std::string_view::npos &&
            !(afterCr && got[0] == '\n')) {
            io.out.write(got.data(), static_cast<std::streamsize>(got.size())); // most blocks
        } else {
            shown.clear();
            for (const char c : got) {
                if (!(c == '\n' && afterCr)) {
                    if (lineStart && form == Shown::WithTimestamps)
                        shown += SecondsText(seconds) + ' ';
                    shown += c == '\r' ? '\n' : c;
                    lineStart = c == '\r' || c == '\n';
                }
                afterCr = c == '\r';
            }
            io.out.write(shown.data(), static_cast<std::streamsize>(shown.size()));
        }
        afterCr = got.back() == '\r';
        io.out.flush();
        checkOut(io.out);
    };
    if (!before.empty())
        show(before);
    while (Interrupt.load() == 0) {
        int waitMs = 100;
        if (forSeconds) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                break;
            waitMs = static_cast<int>(std::min<long long>(left, waitMs));
        }
        const std::int32_t n =
            io.port.ReadAvailable(block.data(), static_cast<std::int32_t>(block.size()), waitMs);
        if (n < 0) {
            if (lines.conversation.lineOpen())
                lines.conversation.received("\r", 0); // the line cut short still counts
            writeCsv();
            io.out.flush();
            throw Failure(ExitNoPort, "port", "the device of port " + port + " went away");
        }
        if (n == 0)
            continue;
        show(std::string_view(block.data(), static_cast<std::size_t>(n)));
    }
    if (lines.conversation.lineOpen())
        lines.conversation.received("\r", 0); // the last line, without its line end
    writeCsv();
    checkOut(io.out);
}

// The exit code of a command that ended, whole, on a signal; else `code`.
int unlessInterrupted(int code, Io& io) {
    const int signal = Interrupt.load();
    if (signal == 0)
        return code;
    say(io.err, std::string(Name) + ": interrupted by " + SignalName(signal));
    return ExitBySignal + signal;
}

[[noreturn]] void portFailure(const std::string& port, const Io& io) {
    throw Failure(ExitNoPort, "port",
                  "port " + port + " cannot be opened: " + io.port.FailureReason());
}

} // namespace

int Upload(const Arguments& a, Io& io) {
    const Connection c = connection(a, io);

    Program program;
    openSoundProgram(a.files[0], program, io);
    checkInterrupt(); // came while the program was read: nothing is sent

    MemoryTextField edit8;
    DeviceLink link(program.listing, edit8, io.port);
    io.port.StartTimeBase();
    link.SetConnection(c.port, c.board);
    link.DevicePath = c.devicePath;
    // Until the first byte a signal ends the upload with nothing sent; after it the
    // transfer goes on to its end, so the board never gets half a program.
    link.CancelBeforeFirstByte = [] { return Interrupt.load() != 0; };
    link.TransferProgram(a.settings.eeprom ? EepromParameters : RunParameters);
    if (link.TransferCancelled) {
        io.port.ClosePort();
        throw Failure(ExitBySignal + Interrupt.load(), "interrupted",
                      "interrupted by " + SignalName(Interrupt.load()) +
                          " before the upload began; nothing was sent");
    }
    if (io.port.WriteFailed()) { // what went out, then why the rest did not
        if (!link.SentTrace.empty())
            io.out << link.SentTrace << std::endl;
        checkOut(io.out);
        throw Failure(ExitNoPort, "port",
                      "the upload to port " + c.port + " broke off: " + io.port.FailureReason());
    }
    if (!link.PortOk)
        portFailure(c.port, io);
    io.out << edit8.text() << std::endl;
    checkOut(io.out);
    if (c.seconds && Interrupt.load() == 0) {
        link.FlushIfPending();
        // What came during the flush's wait was taken in for Edit8: it is shown first.
        showReceived(c.port, c.seconds, io, Shown::Bytes, link.TakeUnshown());
    }
    io.port.ClosePort();
    return unlessInterrupted(ExitDone, io);
}

int Monitor(const Arguments& a, Io& io) {
    const Connection c = connection(a, io);

    MemoryTextField edit8;
    VectorListing none;
    DeviceLink link(none, edit8, io.port);
    io.port.StartTimeBase();
    link.SetConnection(c.port, c.board);
    link.DevicePath = c.devicePath;
    const Settings& s = a.settings;
    if (s.timestamps && s.csv)
        throw UsageError("monitor takes --timestamps or --csv, not both");
    if (!link.Open())
        portFailure(c.port, io);
    showReceived(c.port, c.seconds, io,
                 s.csv          ? Shown::Csv
                 : s.timestamps ? Shown::WithTimestamps
                                : Shown::Bytes);
    io.port.ClosePort();
    return unlessInterrupted(ExitDone, io);
}

} // namespace veltrix::cli
