#pragma once
// One line per figure, the same for every benchmark, so that `make bench` prints a table:
//   <figure>  <value> <unit>  vs  <reference>  <value> <unit>  ratio <value/reference>
// The ratio is taken after both values are brought to the same unit.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Quantity {
    double value;
    const char* unit; // "ns", "us", "ms", "s", "kB", "MB" or any other, taken as is
};

// The factor that brings `unit` to the base of its kind (ms for time, kB for memory).
inline double toBase(const char* unit) {
    const std::string u(unit);
    if (u == "ns")
        return 1e-6;
    if (u == "us")
        return 1e-3;
    if (u == "s")
        return 1e3;
    if (u == "MB")
        return 1024;
    return 1; // ms, kB and units without a kind
}

inline void report(const std::string& figure, Quantity value, const std::string& reference,
                   Quantity referenceValue) {
    const double ratio =
        value.value * toBase(value.unit) / (referenceValue.value * toBase(referenceValue.unit));
    std::printf("%-50s %10.3f %-2s  vs  %-30s %10.3f %-2s  ratio %10.4g\n", figure.c_str(),
                value.value, value.unit, reference.c_str(), referenceValue.value,
                referenceValue.unit, ratio);
    std::fflush(stdout);
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double maximum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace bench
