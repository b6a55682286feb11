#pragma once
// A small copy of /sys/class/tty as the port scan reads it, in a temporary folder that the
// scan reads while the fixture lives.

#include "device/serial_ports.h"
#include "platform/linux/port_list.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class FakeSysClassTty {
public:
    FakeSysClassTty() {
        char pattern[] = "/tmp/veltrix-sysfs-XXXXXX";
        folder_ = mkdtemp(pattern);
        veltrix::SetSysClassTtyFolder(folder_);
    }
    ~FakeSysClassTty() {
        veltrix::SetSysClassTtyFolder("/sys/class/tty");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A terminal with a device bound to a driver; `type` is the UART type that serial-core
    // ports publish (0: no hardware), -1 for a terminal that publishes none (USB adapters).
    void port(const std::string& name, int type = -1) {
        std::filesystem::create_directories(folder_ + "/" + name + "/device/driver");
        if (type >= 0)
            std::ofstream(folder_ + "/" + name + "/type") << type << "\n";
    }
    // A virtual terminal: no device behind it.
    void virtualTerminal(const std::string& name) {
        std::filesystem::create_directories(folder_ + "/" + name);
    }
    // A device whose driver is gone.
    void unboundPort(const std::string& name) {
        std::filesystem::create_directories(folder_ + "/" + name + "/device");
    }

private:
    std::string folder_;
};
