#pragma once
// A fake board reachable under port texts: the serial link's device folder points at a
// temporary folder in which terminal names ("ttyS3" for "COM4:") link to the board.

#include "fake_board.h"

#include "device/serial_link.h"
#include "device/serial_link_posix.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class FakePort {
public:
    explicit FakePort(const std::string& terminal = "ttyS3") {
        char pattern[] = "/tmp/veltrix-ports-XXXXXX";
        folder_ = mkdtemp(pattern);
        link(terminal);
        SerialLink::SetDeviceFolder(folder_);
    }
    ~FakePort() {
        SerialLink::ClosePort();
        SerialLink::SetDeviceFolder("/dev");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Makes the board answer to one more terminal name as well.
    void link(const std::string& terminal) {
        std::filesystem::create_symlink(board.devicePath(), folder_ + "/" + terminal);
    }
    const std::string& folder() const { return folder_; }

    FakeBoard board;

private:
    std::string folder_;
};
