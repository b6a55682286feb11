// The serial ports on Linux: /sys/class/tty, the terminals with a device and a driver
// behind them; the ttyS placeholders that the kernel keeps without hardware (type 0) are
// left out.

#include "port_list.h"

#include "platform/port_list.h"

#include "device/port_names.h"

#include <filesystem>
#include <fstream>

namespace veltrix {
namespace {

std::string& sysClassTty() {
    static std::string folder = "/sys/class/tty";
    return folder;
}

// A terminal is a serial port when a device with a driver stands behind it; a serial-core
// port also tells its UART type, 0 for a placeholder without hardware.
bool isSerialPort(const std::filesystem::path& entry) {
    std::error_code error;
    if (!std::filesystem::exists(entry / "device" / "driver", error))
        return false;
    std::ifstream typeFile(entry / "type");
    int type = 0;
    if (typeFile && typeFile >> type)
        return type != 0;
    return true;
}

std::vector<std::string> terminalPorts() {
    std::vector<std::string> ports;
    std::error_code error;
    for (std::filesystem::directory_iterator it(sysClassTty(), error), end; !error && it != end;
         it.increment(error)) {
        if (isSerialPort(it->path()))
            ports.push_back(it->path().filename().string());
    }
    return ports;
}

} // namespace

void SetSysClassTtyFolder(const std::string& folder) {
    sysClassTty() = folder;
}

namespace platform {

std::vector<std::string> systemPorts() {
    return terminalPorts();
}

std::string portText(const std::string& name) {
    return PortTextForSystemPort(name);
}

} // namespace platform

} // namespace veltrix
