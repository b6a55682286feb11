#include "system_reason.h"

#include "platform/system_reason.h"

#include <windows.h>

#include <cstring>

namespace veltrix {
namespace {

// The system's text for `error` in `language` (0: the one Windows picks); empty if none.
std::string messageText(DWORD error, DWORD language) {
    char buffer[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, language, buffer, sizeof buffer, nullptr);
    return std::string(buffer, length);
}

} // namespace

std::string systemReason(int error) {
    // The C run time's texts are English.
    return std::strerror(error);
}

std::string windowsReason(unsigned long error) {
    const std::string number = "Windows error " + std::to_string(error);
    std::string message = messageText(error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (message.empty())
        message = messageText(error, 0);
    // The reason is one line.
    for (char& c : message)
        if (c == '\r' || c == '\n')
            c = ' ';
    while (!message.empty() && (message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? number : number + ": " + message;
}

} // namespace veltrix
