#include "leaving_the_page.h"

#include "form1.h"
#include "port_selector.h"
#include "recovery_web.h"

#include "device/device_link.h"
#include "device/settings_file.h"

#include <emscripten.h>
#include <emscripten/em_js.h>

#include <cstdio>

namespace {

TForm1* mainWindow = nullptr;

} // namespace

// The page is hidden or closed: the settings as FormClose would write them, and the
// recovery files.
extern "C" EMSCRIPTEN_KEEPALIVE void veltrix_page_hidden() {
    if (!mainWindow)
        return;
    keepRecoveryFolder();
    try {
        const TForm1::PlatformControls form1 = mainWindow->platformControls();
        veltrix::WriteSettingsFile(mainWindow->device().settingsFile,
                                   {form1.ComboBox2.currentText().toStdString(),
                                    form1.ComboBox1.currentText().toStdString()});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "veltrix: %s\n", e.what()); // no dialog while the page goes
    }
}

// A changed program: the browser asks whether to leave the page (in words of its own).
extern "C" EMSCRIPTEN_KEEPALIVE int veltrix_program_changed() {
    return mainWindow && mainWindow->isProgramChanged() ? 1 : 0;
}

// clang-format off
EM_JS(void, veltrix_watch_page, (), {
    addEventListener("pagehide", () => _veltrix_page_hidden());
    document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "hidden")
            _veltrix_page_hidden();
    });
    addEventListener("beforeunload", (event) => {
        if (_veltrix_program_changed()) {
            event.preventDefault();
            event.returnValue = "";
        }
    });
});
// clang-format on

void watchForLeavingThePage(TForm1& window) {
    mainWindow = &window;
    veltrix_watch_page();
}
