// The serial ports a page can reach: those the user granted to it (web_serial.h).

#include "platform/port_list.h"

#include "web_serial.h"

namespace veltrix::platform {

std::vector<std::string> systemPorts() {
    return SerialLink::GrantedWebSerialPorts();
}

std::string portText(const std::string& name) {
    return name + ':';
}

} // namespace veltrix::platform
