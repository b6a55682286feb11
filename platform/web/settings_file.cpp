// The settings file in a browser: the same two lines, kept in the page's local storage under
// the file's name, so that the board and the port survive closing the tab.

#include "device/settings_file.h"

#include "program/errors.h"

#include <emscripten.h>
#include <emscripten/em_js.h>

#include <vector>

// clang-format off
// The length of the stored text in UTF-8 bytes, or -1 when there is none (or no storage).
EM_JS(int, veltrix_storage_length, (const char* key), {
    try {
        const text = localStorage.getItem("veltrix/" + UTF8ToString(key));
        return text === null ? -1 : lengthBytesUTF8(text);
    } catch (e) {
        return -1;
    }
});
EM_JS(void, veltrix_storage_read, (const char* key, char* buffer, int size), {
    stringToUTF8(localStorage.getItem("veltrix/" + UTF8ToString(key)) || "", buffer, size);
});
// 1 when stored; else 0 with the browser's reason in `reason`.
EM_JS(int, veltrix_storage_write, (const char* key, const char* text, char* reason, int size), {
    try {
        localStorage.setItem("veltrix/" + UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        stringToUTF8(String((e && e.message) || e), reason, size);
        return 0;
    }
});
// clang-format on

namespace veltrix {

std::optional<ConnectionSettings> ReadSettingsFile(const std::string& fileName) {
    const int length = veltrix_storage_length(fileName.c_str());
    if (length < 0)
        return std::nullopt;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    veltrix_storage_read(fileName.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    return SettingsFromText(buffer.data());
}

void WriteSettingsFile(const std::string& fileName, const ConnectionSettings& settings) {
    const std::string text = SettingsText(settings);
    char reason[256] = {};
    if (!veltrix_storage_write(fileName.c_str(), text.c_str(), reason, sizeof reason))
        throw FileError("Could not write the settings file \"" + fileName +
                        "\" into the browser's storage: " + reason);
}

} // namespace veltrix
