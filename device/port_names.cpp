/*
 * Turns device names into terminal paths, and system names into port texts. Both directions rely
 * on terminalName, so the text offered and the device opened follow the same rule.
 */
#include "port_names.h"

#include "serial_link.h"

#include <algorithm>
#include <cctype>

namespace veltrix {
namespace {

const std::string devicePrefix = SerialLink::DevicePrefix;

bool isAlphanumeric(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A decimal number as a port number is written: "0", "7", "12", never "07".
bool isPortNumber(const std::string& s) {
    // Six digits at most keep stol, and the later plus or minus one, within a 32-bit long.
    return !s.empty() && s.size() <= 6 && (s == "0" || s[0] != '0') &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool startsWithComNoCase(const std::string& name) {
    return name.size() >= 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'C' &&
           std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
           std::toupper(static_cast<unsigned char>(name[2])) == 'M';
}

// COM1, COM2, ...: a port number from 1 on.
bool isComName(const std::string& name) {
    return startsWithComNoCase(name) && isPortNumber(name.substr(3)) && name.substr(3) != "0";
}

// The terminal ("ttyS3", "ttyUSB0") that a device name stands for; empty if none.
std::string terminalName(std::string name) {
    // SplitPortSpec puts the prefix before names of five or six characters; left in place, its
    // backslashes would fail the check for letters and digits.
    if (name.compare(0, devicePrefix.size(), devicePrefix) == 0)
        name.erase(0, devicePrefix.size());
    if (!isAlphanumeric(name))
        return {};
    // A COM name is settled here: COM4 gives ttyS3, while COMX gives nothing rather than falling
    // through to ttyCOMX.
    if (startsWithComNoCase(name))
        return isComName(name) ? "ttyS" + std::to_string(std::stol(name.substr(3)) - 1) : "";
    if (name.compare(0, 3, "tty") == 0)
        return name;
    return "tty" + name;
}

} // namespace

std::string DevicePath(const std::string& deviceName, const std::string& folder) {
    const std::string terminal = terminalName(deviceName);
    if (terminal.empty())
        return {};
    return folder.empty() || folder.back() == '/' ? folder + terminal : folder + "/" + terminal;
}

std::string PortTextForSystemPort(const std::string& systemName) {
    std::string name = systemName;
    if (name.compare(0, 4, "ttyS") == 0 && isPortNumber(name.substr(4)))
        name = "COM" + std::to_string(std::stol(name.substr(4)) + 1);
    else if (name.compare(0, 3, "tty") == 0)
        name.erase(0, 3);
    const std::string text = name + ":";
    // Offer only a text that opens this very port again.
    const std::string device = SerialLink::SplitPortSpec(text).deviceName;
    const std::string terminal = terminalName(device);
    // Without the test for empty, two names that both map to nothing would compare equal.
    // ttyUSB1000 ends here: the colon of "USB1000:" stands at character 8, so the split yields no
    // name.
    return !terminal.empty() && terminal == terminalName(systemName) ? text : std::string();
}

} // namespace veltrix
