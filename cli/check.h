#pragma once
// The lines of a program file that Open's label correction, the loader or the transfer
// refuse, by their line number in the file; and, as warnings, what loads but will surely
// misbehave.

#include "program/listing.h"

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix::cli {

struct Finding {
    int line; // in the file, from 1; 0 for the program as a whole
    std::string message;
    bool warning = false; // loads, but will surely misbehave
};

// The message of an error that ends a handler, whole even where the text holds a zero byte.
std::string MessageOf(const std::exception& e);

// `fileText` is the file as read; `opened` the listing that Open made of it. Errors and
// warnings in the order of the file's lines, those of the program as a whole last.
std::vector<Finding> CheckProgram(std::string_view fileText, const Listing& opened);

} // namespace veltrix::cli
