// No serial port is ever present.

#include "platform/port_list.h"

namespace veltrix::platform {

std::vector<std::string> systemPorts() {
    return {};
}

std::string portText(const std::string&) {
    return {};
}

} // namespace veltrix::platform
