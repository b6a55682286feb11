// The serial ports a page can reach: those the user granted to it (serial_link_web.h).

#include "serial_ports.h"

#include "serial_link_web.h"

namespace veltrix {

std::vector<std::string> PresentSerialPorts() {
    return SerialLink::GrantedWebSerialPorts();
}

std::vector<std::string> PresentPortTexts() {
    std::vector<std::string> texts = PresentSerialPorts();
    for (std::string& text : texts)
        text += ':';
    return texts;
}

void SetSysClassTtyFolder(const std::string&) {}

} // namespace veltrix
