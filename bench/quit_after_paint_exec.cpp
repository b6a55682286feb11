// The interposed QApplication::exec (its mangled name; this file must not see Qt's
// declaration of it). It lets the preload library start its work, then runs the real event
// loop.
#include "quit_after_paint.h"

#include <dlfcn.h>

extern "C" int _ZN12QApplication4execEv() {
    using Exec = int (*)();
    static const auto real = reinterpret_cast<Exec>(dlsym(RTLD_NEXT, "_ZN12QApplication4execEv"));
    beforeEventLoop();
    return real();
}
