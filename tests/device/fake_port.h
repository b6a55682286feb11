#pragma once
// A fake board reachable under port texts through `serial`, a serial port whose device
// folder is a temporary folder in which terminal names ("ttyS3" for "COM4:") link to the
// board.

#include "fake_board.h"

#include "device/serial_link.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class FakePort {
public:
    explicit FakePort(const std::string& terminal = "ttyS3") {
        char pattern[] = "/tmp/veltrix-ports-XXXXXX";
        folder_ = mkdtemp(pattern);
        link(terminal);
        serial.SetDeviceFolder(folder_);
        serial.StartTimeBase();
    }
    ~FakePort() {
        serial.ClosePort();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Makes the board answer to one more terminal name as well.
    void link(const std::string& terminal) {
        std::filesystem::create_symlink(board.devicePath(), folder_ + "/" + terminal);
    }
    const std::string& folder() const { return folder_; }

    FakeBoard board;
    SerialLink::SerialPort serial;

private:
    std::string folder_;
};

// Bytes the board sent reach the driver's queue a moment later.
inline bool waitForBytesWaiting(SerialLink::SerialPort& port, std::int32_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (port.BytesWaiting() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Modem-line requests as the observer sees them, in order.
using ModemCalls = std::vector<std::pair<std::string, bool>>;

// An open that reaches the device lowers both lines as soon as it has it, and again once
// the line is set up; `after` follows.
inline ModemCalls afterOpen(const ModemCalls& after = {}) {
    ModemCalls calls{{"DTR", false}, {"RTS", false}, {"DTR", false}, {"RTS", false}};
    calls.insert(calls.end(), after.begin(), after.end());
    return calls;
}
