#include "check.h"

#include "program/editor.h"
#include "program/errors.h"
#include "program/program_file.h"
#include "program/program_line.h"
#include "simulator/loader.h"

#include "program/parse_number.h"
#include "program/text.h"

#include <algorithm>
#include <climits>
#include <map>
#include <stdexcept>

namespace veltrix::cli {

namespace {

// The file's line number of each line that Open keeps, in order.
std::vector<int> keptLineNumbers(std::string_view text) {
    std::vector<int> numbers;
    int number = 1;
    for (const std::string_view line : splitLines(text)) {
        if (!programFileLines(line).empty())
            numbers.push_back(number);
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
        return MessageOf(e);
    }
    try {
        Editor editor(alone);
        editor.LabelKorrektur();
    } catch (const std::runtime_error& e) {
        return MessageOf(e);
    }
    return {};
}

// The label number a label or jump line names; nothing for a text that is no number,
// which the label correction refuses.
std::optional<std::int32_t> labelNumber(const std::string& line) {
    return TryStrToInt(labelNumberText(line));
}

// Lines that load but will surely misbehave: jumps to labels no line defines or after
// which no instruction follows, labels defined twice, free text, and a program without
// instructions.
std::vector<Finding> warnings(const Listing& opened, int firstLine,
                              const std::vector<int>& numbers) {
    std::vector<Finding> found;
    const auto lineNumber = [&](int i) {
        const std::size_t k = static_cast<std::size_t>(i - firstLine);
        return k < numbers.size() ? numbers[k] : 0;
    };
    std::map<std::int32_t, int> defined;   // label number -> file line
    std::map<std::int32_t, int> definedAt; // label number -> listing index of the last one
    int lastInstruction = -1;              // listing index
    bool instructions = false;
    for (int i = firstLine; i <= opened.lastProgramIndex(); ++i) {
        const std::string line = opened.line(i);
        if (isInstructionLine(line)) {
            instructions = true;
            lastInstruction = i;
        } else if (isLabelLine(line)) {
            const auto number = labelNumber(line);
            if (!number)
                continue; // an error already
            definedAt[*number] = i;
            const auto [first, isNew] = defined.emplace(*number, lineNumber(i));
            if (!isNew)
                found.push_back({lineNumber(i),
                                 "label L" + std::to_string(*number) +
                                     " is defined twice; the first is on line " +
                                     std::to_string(first->second) + " and this one wins",
                                 true});
        } else if (!isRemarkLine(line) && line != StartMarker && line != EndMarker) {
            found.push_back({lineNumber(i),
                             carriesInstructionWord(line)
                                 ? "\"" + line +
                                       "\" is no instruction, label or remark, yet it takes an "
                                       "address of its own and runs as nothing"
                                 : "\"" + line + "\" is no instruction, label or remark",
                             true});
        }
    }
    for (int i = firstLine; i <= opened.lastProgramIndex(); ++i) {
        const std::string line = opened.line(i);
        bool jump = false;
        try {
            jump = isInstructionLine(line) && isCorrectedJumpLine(line);
        } catch (const std::runtime_error&) {
            continue; // an error already
        }
        const auto number = jump ? labelNumber(line) : std::nullopt;
        // A number outside the label table is an error already.
        if (!number || *number < 0 || *number > 255)
            continue;
        if (!defined.count(*number))
            found.push_back(
                {lineNumber(i),
                 "jump to label L" + std::to_string(*number) + ", which no line defines", true});
        else if (definedAt[*number] > lastInstruction)
            // The label's address is one past the last instruction: the jump leaves the
            // program (or, in a program of 256, lands on address 0).
            found.push_back({lineNumber(i),
                             "jump to label L" + std::to_string(*number) +
                                 ", after which no instruction follows: the jump leaves the "
                                 "program",
                             true});
    }
    if (!instructions)
        found.push_back({0, "the program has no instructions", true});
    return found;
}

} // namespace

std::string MessageOf(const std::exception& e) {
    if (const auto* conversion = dynamic_cast<const ConversionError*>(&e))
        return conversion->message();
    return e.what();
}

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
        findings.push_back({0, MessageOf(e)});
    } catch (const std::runtime_error&) {
        // a line already reported above
    }
    for (Finding& w : warnings(opened, FirstFileLine, numbers))
        findings.push_back(std::move(w));
    // Line order, as compilers and grep report; the program as a whole last.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return (a.line == 0 ? INT_MAX : a.line) < (b.line == 0 ? INT_MAX : b.line);
    });
    return findings;
}

} // namespace veltrix::cli
