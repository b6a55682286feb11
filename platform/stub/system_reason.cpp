#include "platform/system_reason.h"

#include <clocale>
#include <cstring>
#include <mutex>

namespace veltrix {

std::string systemReason(int error) {
    // strerror follows the user's language (Qt sets it from the environment); the C locale
    // gives the English text. The standard library has no strerror of a locale of its own,
    // so the program's locale is the C one for the moment of the call.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    const std::string language = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    std::string reason = std::strerror(error);
    std::setlocale(LC_ALL, language.c_str());
    return reason;
}

} // namespace veltrix
