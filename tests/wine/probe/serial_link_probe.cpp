// A remote control of SerialLink for the Windows build, run under Wine by the Linux-side
// test: one command per line on stdin, one answer line on stdout. The checks live in the
// driver; this program only performs the calls and measures them on the link's own clock.
//
//   open <spec>       -> OpenPort result
//   close             -> ok
//   send <hex bytes>  -> SendText flag (hex, so CR and zero bytes can be sent)
//   read              -> ReadByte result and the milliseconds it took
//   waiting           -> BytesWaiting
//   waitfor <n> <ms>  -> BytesWaiting once it reaches n, or after ms milliseconds
//   purge             -> ok
//   timeouts <ms>     -> SetPortTimeouts flag
//   dtr|rts <0|1>     -> SetDtr / SetRts flag
//   delay <ms>        -> the milliseconds DelayMs took
//   reason            -> FailureReason (the line "-" when it is empty)
//   explain <device> <error> -> the reason for an open that failed with that system error
//   quit

#include "device/serial_link.h"
#include "device/serial_ports.h"
#include "platform/windows/open_failure.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string Run(SerialLink::SerialPort& port, const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "open") {
        std::string spec = line.size() > 5 ? line.substr(5) : std::string();
        return std::to_string(port.OpenPort(spec));
    }
    if (command == "close") {
        port.ClosePort();
        return "ok";
    }
    if (command == "send") {
        std::string hex;
        in >> hex;
        return std::to_string(port.SendText(FromHex(hex)));
    }
    if (command == "read") {
        const double t0 = port.ElapsedMs();
        const int value = port.ReadByte();
        const double took = port.ElapsedMs() - t0;
        return std::to_string(value) + " " + std::to_string(took);
    }
    if (command == "waiting")
        return std::to_string(port.BytesWaiting());
    if (command == "waitfor") {
        int count = 0;
        double limitMs = 0;
        in >> count >> limitMs;
        const double t0 = port.ElapsedMs();
        int waiting = port.BytesWaiting();
        while (waiting < count && port.ElapsedMs() - t0 < limitMs) {
            port.DelayMs(1);
            waiting = port.BytesWaiting();
        }
        return std::to_string(waiting);
    }
    if (command == "purge") {
        port.PurgePort();
        return "ok";
    }
    if (command == "timeouts") {
        int ms = 0;
        in >> ms;
        return std::to_string(port.SetPortTimeouts(ms));
    }
    if (command == "dtr" || command == "rts") {
        int on = 0;
        in >> on;
        const bool done = command == "dtr" ? port.SetDtr(on != 0) : port.SetRts(on != 0);
        return std::to_string(done);
    }
    if (command == "delay") {
        double ms = 0;
        in >> ms;
        const double t0 = port.ElapsedMs();
        port.DelayMs(ms);
        return std::to_string(port.ElapsedMs() - t0);
    }
    if (command == "reason") {
        const std::string& reason = port.FailureReason();
        return reason.empty() ? "-" : reason;
    }
    if (command == "explain") {
        std::string device;
        unsigned long error = 0;
        in >> device >> error;
        return SerialLink::ExplainOpenError(
            device, error, {SerialLink::platform::Wording::Window, veltrix::PresentPortsReason});
    }
    return "unknown command: " + command;
}

} // namespace

int main() {
    SerialLink::SerialPort port;
    port.StartTimeBase();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "quit")
            break;
        std::cout << Run(port, line) << std::endl;
    }
    port.ClosePort();
    return 0;
}
