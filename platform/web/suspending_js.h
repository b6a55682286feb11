#pragma once
// A JavaScript function that may suspend the program: its import name carries the prefix by
// which the linker instruments the functions that reach it (Asyncify).

#include <emscripten/em_js.h>

#define VELTRIX_SUSPENDING_JS(ret, name, params, code)                                             \
    _EM_JS(ret, name, __asyncjs__##name, params, code)
