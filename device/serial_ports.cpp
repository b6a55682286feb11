#include "serial_ports.h"

#include "port_names.h"

#include <algorithm>
#include <cctype>

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#include <fstream>
#endif

namespace veltrix {
namespace {

std::string& sysClassTty() {
    static std::string folder = "/sys/class/tty";
    return folder;
}

// "ttyS2" before "ttyS10": runs of digits compare by value.
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (da && db) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            const auto strip = [](const std::string& s) {
                const auto first = s.find_first_not_of('0');
                return first == std::string::npos ? std::string() : s.substr(first);
            };
            const std::string sa = strip(na), sb = strip(nb);
            if (sa.size() != sb.size())
                return sa.size() < sb.size();
            if (sa != sb)
                return sa < sb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

#ifdef _WIN32
std::vector<std::string> systemPorts() {
    std::vector<std::string> ports;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        BYTE data[256];
        DWORD dataSize = sizeof data - 1;
        DWORD type = 0;
        const LONG status =
            RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataSize] = 0;
        std::string port(reinterpret_cast<const char*>(data));
        while (!port.empty() && port.back() == '\0')
            port.pop_back();
        if (!port.empty())
            ports.push_back(port);
    }
    RegCloseKey(key);
    return ports;
}
#else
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

std::vector<std::string> systemPorts() {
    std::vector<std::string> ports;
    std::error_code error;
    for (std::filesystem::directory_iterator it(sysClassTty(), error), end; !error && it != end;
         it.increment(error)) {
        if (isSerialPort(it->path()))
            ports.push_back(it->path().filename().string());
    }
    return ports;
}
#endif

} // namespace

std::vector<std::string> PresentSerialPorts() {
    std::vector<std::string> ports = systemPorts();
    std::sort(ports.begin(), ports.end(), naturalLess);
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

std::vector<std::string> PresentPortTexts() {
    std::vector<std::string> texts;
    for (const std::string& port : PresentSerialPorts()) {
        std::string text = PortTextForSystemPort(port);
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    return texts;
}

void SetSysClassTtyFolder(const std::string& folder) {
    sysClassTty() = folder;
}

} // namespace veltrix
