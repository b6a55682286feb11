#pragma once
// Text from program files (lines, labels, file names) on its way to a terminal: a student's
// file must not retitle the window or clear the screen.

#include <string>
#include <string_view>

namespace veltrix::cli {

// `text` with every control character (C0, DEL and C1) and every byte that is not part of
// valid UTF-8 written as \xNN, one escape per byte. Printable UTF-8 stays as it is.
std::string Printable(std::string_view text);

} // namespace veltrix::cli
