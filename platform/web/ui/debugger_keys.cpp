/*
 * A capturing listener on the window cancels the browser's default action before any element's
 * handler runs, and leaves the event's propagation alone.
 */
#include "debugger_keys.h"

#include <emscripten.h>
#include <emscripten/em_js.h>

// clang-format off
EM_JS(void, veltrix_keep_debugger_keys, (), {
    addEventListener("keydown", (event) => {
        if (["F5", "F7", "F9"].includes(event.key) ||
            (event.ctrlKey && (event.key === "l" || event.key === "L")))
            event.preventDefault();
    }, true);
});
// clang-format on

void keepDebuggerKeysFromTheBrowser() {
    veltrix_keep_debugger_keys();
}
