#include "check.h"

#include "program/editor.h"
#include "program/errors.h"
#include "program/opcodes.h"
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

// What the loader makes of a line that is not written as an instruction ("0x" and four
// hexadecimal digits) yet carries a word: the word as stored, in the form Save writes.
std::string loadedAs(const std::string& line) {
    const auto word = instructionWord(line);
    if (!word)
        return "nothing";
    // As the loader stores it: the opcode and the operand, each as a byte.
    const auto opcode = static_cast<std::uint8_t>(*word / 256);
    const auto operand = static_cast<std::uint8_t>(*word % 256);
    if (!findOpcode(opcode))
        return "nothing";
    return "the word 0x" + hexByte(opcode) + hexByte(operand);
}

// Lines that load but will surely misbehave: jumps to labels no line defines or after
// which no instruction follows, labels defined twice, free text, and a program without
// instructions. Addresses as the loader and the label correction count them.
std::vector<Finding> warnings(const Listing& opened, int firstLine,
                              const std::vector<int>& numbers) {
    std::vector<Finding> found;
    const auto lineNumber = [&](int i) {
        const std::size_t k = static_cast<std::size_t>(i - firstLine);
        return k < numbers.size() ? numbers[k] : 0;
    };
    std::map<std::int32_t, int> defined; // label number -> file line
    // Label number -> the address the label correction gives it: the instruction lines
    // above the last definition, which wraps after 255 as the jump's operand byte does.
    std::map<std::int32_t, int> address;
    int labelAddress = 0;
    int count = 0; // the instructions the loader counts, as InstructionCount
    for (int i = firstLine; i <= opened.lastProgramIndex(); ++i) {
        const std::string line = opened.line(i);
        if (sortsAboveBlanks(line, CodePrefixEnd))
            ++count;
        if (isInstructionLine(line)) {
            ++labelAddress;
        } else if (isLabelLine(line)) {
            const auto number = labelNumber(line);
            if (!number)
                continue; // an error already
            address[*number] = labelAddress;
            const auto [first, isNew] = defined.emplace(*number, lineNumber(i));
            if (!isNew)
                found.push_back({lineNumber(i),
                                 "label L" + std::to_string(*number) +
                                     " is defined twice; the first is on line " +
                                     std::to_string(first->second) + " and this one wins",
                                 true});
        } else if (!isRemarkLine(line) && line != StartMarker && line != EndMarker) {
            std::string loaded;
            try {
                loaded = carriesInstructionWord(line) ? loadedAs(line) : std::string();
            } catch (const std::runtime_error&) {
                continue; // an error already
            }
            found.push_back({lineNumber(i),
                             loaded.empty() ? "\"" + line + "\" is no instruction, label or remark"
                                            : "\"" + line +
                                                  "\" is no instruction, label or remark, yet it "
                                                  "takes an address of its own and runs as " +
                                                  loaded,
                             true});
        }
    }
    for (int i = firstLine; i <= opened.lastProgramIndex(); ++i) {
        const std::string line = opened.line(i);
        bool jump = false;
        try {
            jump = carriesInstructionWord(line) && isCorrectedJumpLine(line);
        } catch (const std::runtime_error&) {
            continue; // an error already
        }
        const auto number = jump ? labelNumber(line) : std::nullopt;
        // A number outside the label table is an error already.
        if (!number || *number < 0 || *number > 255)
            continue;
        const std::string label = "jump to label L" + std::to_string(*number);
        if (!defined.count(*number)) {
            found.push_back({lineNumber(i), label + ", which no line defines", true});
            continue;
        }
        const int target = address[*number];
        if (target % 256 >= count) // past the last instruction
            found.push_back({lineNumber(i),
                             label + ", after which no instruction follows: the jump leaves the "
                                     "program",
                             true});
        else if (target >= 256) // after the last of 256: the operand byte wraps
            found.push_back({lineNumber(i),
                             label + ", after which no instruction follows: in a program of 256 "
                                     "instructions the jump lands on address 0",
                             true});
    }
    if (count == 0)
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
