#pragma once
// The fuzz targets. Each takes one input and returns 0; a broken property aborts.
// libfuzzer_main.cpp hands one of them to libFuzzer, and tests/fuzz replays the kept
// inputs through the same functions in the normal test suite.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace veltrix::fuzz {

int number(const std::uint8_t* data, std::size_t size);
int program(const std::uint8_t* data, std::size_t size);
int editing(const std::uint8_t* data, std::size_t size);
int receive(const std::uint8_t* data, std::size_t size);

} // namespace veltrix::fuzz

// A property that must hold for every input: abort, so libFuzzer keeps the input.
#define VELTRIX_FUZZ_CHECK(condition)                                                              \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
