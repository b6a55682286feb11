#pragma once
// The fuzz targets, as targets.cmake lists them (VELTRIX_FUZZ_TARGET_LIST). Each takes one
// input and returns 0; a broken property ends in `broken`. libfuzzer_main.cpp hands one of
// them to libFuzzer, and tests/fuzz replays the kept inputs through the same functions in
// the normal test suite.

#include "fuzz_target_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace veltrix::fuzz {

#define VELTRIX_FUZZ_DECLARATION(name) int name(const std::uint8_t* data, std::size_t size);
VELTRIX_FUZZ_TARGET_LIST(VELTRIX_FUZZ_DECLARATION)
#undef VELTRIX_FUZZ_DECLARATION

// What a broken property does: by default it aborts, so libFuzzer keeps the input; the
// replay test sets a handler that fails the replayed input by name (it must not return).
using BrokenHandler = void (*)(const std::string& what);
inline BrokenHandler brokenHandler = nullptr;

[[noreturn]] inline void broken(const char* file, int line, const char* condition) {
    const std::string what =
        std::string(file) + ":" + std::to_string(line) + ": broken: " + condition;
    if (brokenHandler)
        brokenHandler(what);
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

} // namespace veltrix::fuzz

// A property that must hold for every input.
#define VELTRIX_FUZZ_CHECK(condition)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            veltrix::fuzz::broken(__FILE__, __LINE__, #condition);                                 \
    } while (false)
