// The serial ports on Windows: the registry's list of serial devices
// (HARDWARE\DEVICEMAP\SERIALCOMM).

#include "platform/port_list.h"

#include "device/port_names.h"

#include <windows.h>

namespace veltrix::platform {

// The ports come in the order in which the registry lists its values, unsorted. A key that cannot
// be opened gives an empty list, not an error.
std::vector<std::string> systemPorts() {
    std::vector<std::string> ports;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        char name[256];
        // Both sizes are set anew for each value, since the call overwrites them with the lengths
        // it found.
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
        // A registry text may be stored without its end mark. The byte held back from dataSize
        // keeps this write inside the buffer: at most 255 bytes arrive, and data[255] is the last.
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

std::string portText(const std::string& name) {
    return PortTextForSystemPort(name);
}

} // namespace veltrix::platform
