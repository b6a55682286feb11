#pragma once
// The lines of a program file that Open's label correction, the loader or the transfer
// refuse, by their line number in the file.

#include "program/listing.h"

#include <string>
#include <string_view>
#include <vector>

namespace veltrix::cli {

struct Finding {
    int line; // in the file, from 1; 0 for the program as a whole
    std::string message;
};

// `fileText` is the file as read; `opened` the listing that Open made of it.
std::vector<Finding> CheckProgram(std::string_view fileText, const Listing& opened);

} // namespace veltrix::cli
