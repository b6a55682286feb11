// veltrix-cli upload and monitor: the program sent to the board over the serial port, and
// what the board sends shown as it comes.

#include "command.h"
#include "options.h"

#include "device/device_link.h"
#include "device/port_names.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace veltrix::cli {

namespace {

// The port and board of upload and monitor, and how long to show what the board sends.
struct Connection {
    std::string port;
    std::string board;
    std::optional<double> seconds; // for ever when empty
};

// The port text for what users of other tools type as well: a device path such as
// /dev/ttyUSB0 or \\.\COM12, or a name without its colon.
std::string portText(const std::string& given, [[maybe_unused]] const std::string& deviceFolder) {
    if (given.back() == ':')
        return given;
    std::string name = given;
    if (name.rfind(SerialLink::DevicePrefix, 0) == 0)
        name = name.substr(std::strlen(SerialLink::DevicePrefix));
#ifndef _WIN32
    if (name.find('/') != std::string::npos) {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(deviceFolder).lexically_normal();
        fs::path path = fs::path(name).lexically_normal();
        std::error_code error;
        if (path.parent_path() != folder)
            path = fs::weakly_canonical(path, error); // a link such as /dev/serial/by-id/...
        std::string text = path.parent_path() == folder
                               ? veltrix::PortTextForSystemPort(path.filename().string())
                               : std::string();
        // The text must lead back to this device, not to another of a similar name.
        if (!text.empty() &&
            veltrix::DevicePath(SerialLink::SplitPortSpec(text).deviceName, deviceFolder) !=
                (fs::path(deviceFolder) / path.filename()).string())
            text.clear();
        if (text.empty())
            throw UsageError("--port: " + given + " is no serial device of " + deviceFolder +
                             " that this program can name; give its port text, e.g. USB0:");
        return text;
    }
#endif
    if (name.find_first_of("\\/") != std::string::npos)
        throw UsageError("--port: " + given + " names no serial port; give e.g. COM4:");
    const std::string text = veltrix::PortTextForSystemPort(name);
    return text.empty() ? name + ":" : text;
}

Connection connection(const Arguments& a, const Io& io) {
    const Settings& s = a.settings;
    Connection c;
    if (!s.port || s.port->empty())
        throw UsageError(a.command +
                         " needs --port TEXT, e.g. --port COM4: or --port /dev/ttyUSB0");
    c.port = portText(*s.port, io.port.DeviceFolder());
    c.board = s.board.value_or(std::string(BoardNames[0]));
    if (std::find(BoardNames.begin(), BoardNames.end(), c.board) == BoardNames.end())
        throw UsageError("--board needs " + BoardChoices() + ", not '" + c.board + "'");
    if (s.seconds)
        c.seconds = Seconds(s.seconds->first, s.seconds->second);
    return c;
}

// Shows what the board sends, for `forSeconds` (for ever when empty): the bytes as they
// came, with the board's CR (and a LF right after it) as one line end. Ends with a
// Failure when the device goes away.
void showReceived(const std::string& port, std::optional<double> forSeconds, Io& io) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(forSeconds.value_or(0)));
    std::vector<char> block(1 << 16);
    std::string shown;
    bool afterCr = false;
    for (;;) {
        int waitMs = 100;
        if (forSeconds) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return;
            waitMs = static_cast<int>(std::min<long long>(left, waitMs));
        }
        const std::int32_t n =
            io.port.ReadAvailable(block.data(), static_cast<std::int32_t>(block.size()), waitMs);
        if (n < 0) {
            io.out.flush();
            throw Failure(ExitNoPort, "port", "the device of port " + port + " went away");
        }
        if (n == 0)
            continue;
        const std::string_view got(block.data(), static_cast<std::size_t>(n));
        if (got.find('\r') == std::string_view::npos && !(afterCr && got[0] == '\n')) {
            io.out.write(got.data(), static_cast<std::streamsize>(got.size())); // most blocks
        } else {
            shown.clear();
            for (const char c : got) {
                if (!(c == '\n' && afterCr))
                    shown += c == '\r' ? '\n' : c;
                afterCr = c == '\r';
            }
            io.out.write(shown.data(), static_cast<std::streamsize>(shown.size()));
        }
        afterCr = got.back() == '\r';
        io.out.flush();
        checkOut(io.out);
    }
}

[[noreturn]] void portFailure(const std::string& port, const Io& io) {
    throw Failure(ExitNoPort, "port",
                  "port " + port + " cannot be opened: " + io.port.OpenFailureReason());
}

} // namespace

int Upload(const Arguments& a, Io& io) {
    const Connection c = connection(a, io);

    Program program;
    openSoundProgram(a.files[0], program, io);

    MemoryTextField edit8;
    DeviceLink link(program.listing, edit8, io.port);
    io.port.StartTimeBase();
    link.SetConnection(c.port, c.board);
    link.TransferProgram(a.settings.eeprom ? EepromParameters : RunParameters);
    if (link.PortOk == 0)
        portFailure(c.port, io);
    io.out << edit8.text() << std::endl;
    checkOut(io.out);
    if (c.seconds) {
        link.FlushIfPending();
        showReceived(c.port, c.seconds, io);
    }
    io.port.ClosePort();
    return ExitDone;
}

int Monitor(const Arguments& a, Io& io) {
    const Connection c = connection(a, io);

    MemoryTextField edit8;
    VectorListing none;
    DeviceLink link(none, edit8, io.port);
    io.port.StartTimeBase();
    link.SetConnection(c.port, c.board);
    if (link.Open() == 0)
        portFailure(c.port, io);
    showReceived(c.port, c.seconds, io);
    io.port.ClosePort();
    return ExitDone;
}

} // namespace veltrix::cli
