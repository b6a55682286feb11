#include "check.h"

#include "program/editor.h"
#include "program/program_file.h"
#include "program/program_line.h"
#include "simulator/loader.h"

#include <stdexcept>

namespace veltrix::cli {

namespace {

// The file's line number of each line that Open keeps, in order.
std::vector<int> keptLineNumbers(std::string_view text) {
    std::vector<int> numbers;
    int number = 1;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (!programFileLines(text.substr(start, end - start)).empty())
            numbers.push_back(number);
        start = end;
        if (start < text.size() && text[start] == '\r')
            ++start;
        if (start < text.size() && text[start] == '\n')
            ++start;
        ++number;
    }
    return numbers;
}

// What the label correction and the loader say about one line on its own; empty if fine.
// The loader and the transfer take the same words, so the loader speaks for both.
std::string refusal(const std::string& line) {
    VectorListing alone({std::string(StartMarker), line, std::string(EndMarker)}, 2);
    try {
        Machine machine;
        MemoryTextField edit8;
        LoadProgram(alone, edit8, machine);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    try {
        Editor editor(alone);
        editor.LabelKorrektur();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

} // namespace

std::vector<Finding> CheckProgram(std::string_view fileText, const Listing& opened) {
    std::vector<Finding> findings;
    const std::vector<int> numbers = keptLineNumbers(fileText);
    // Open puts the header and the start marker above the file's lines.
    constexpr int FirstFileLine = 2;
    for (int i = FirstFileLine; i <= opened.lastProgramIndex(); ++i) {
        const std::string message = refusal(opened.line(i));
        if (message.empty())
            continue;
        const std::size_t k = static_cast<std::size_t>(i - FirstFileLine);
        findings.push_back({k < numbers.size() ? numbers[k] : 0, message});
    }
    try {
        Machine machine;
        MemoryTextField edit8;
        VectorListing copy;
        std::vector<std::string> lines;
        for (int i = 0; i < opened.count(); ++i)
            lines.push_back(opened.line(i));
        copy.assign(std::move(lines), opened.count() - 1);
        LoadProgram(copy, edit8, machine);
    } catch (const ProgramTooLongError& e) {
        findings.push_back({0, e.what()});
    } catch (const std::runtime_error&) {
        // a line already reported above
    }
    return findings;
}

} // namespace veltrix::cli
