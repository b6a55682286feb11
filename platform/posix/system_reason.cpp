#include "platform/system_reason.h"

#include <cstring>
#include <locale.h>

namespace veltrix {

std::string systemReason(int error) {
    // strerror follows the user's language; the C locale gives the English text.
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return english ? ::strerror_l(error, english) : std::strerror(error);
}

} // namespace veltrix
