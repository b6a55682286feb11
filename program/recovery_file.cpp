/*
 * Turns a RecoveryState into text and back, and reports when keeping that text starts or stops
 * failing. recoveryText writes the fields in a fixed order and readRecoveryText takes them in the
 * same order through a Reader, whose remaining view shrinks with each step, so a change to one
 * side needs the same change to the other. A departure from the format throws RecoveryFileError,
 * and a state is returned only after its indices have been checked against its lines.
 */
#include "recovery_file.h"

#include <charconv>
#include <limits>

namespace veltrix {
namespace {

// The trailing blank belongs to the signature, so what remains of the first line is exactly the
// version.
constexpr std::string_view Signature = "Veltrix recovery ";
constexpr std::string_view Version = "1";

// "abc" becomes "3:abc" and a line end; the length counts bytes and leaves out that line end.
void addText(std::string& out, std::string_view text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
    out += '\n';
}

// Reads the text front to back; every failure names what was missing.
class Reader {
public:
    // Holds only a view: the text must outlive the reader and the views it hands out.
    explicit Reader(std::string_view text) : rest_(text) {}

    bool atEnd() const { return rest_.empty(); }

    std::string_view line() {
        const std::size_t end = rest_.find('\n');
        // A last line without its line end counts as cut short, even if its words are complete.
        if (end == std::string_view::npos)
            throw RecoveryFileError("it is cut short");
        const std::string_view found = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return found;
    }

    bool startsWith(std::string_view start) const { return rest_.substr(0, start.size()) == start; }

    void expect(std::string_view start) {
        if (rest_.substr(0, start.size()) != start)
            throw RecoveryFileError("it has no " + std::string(start) + "line");
        // Stays within the line, so that text() can go on with the length that follows.
        rest_.remove_prefix(start.size());
    }

    // "<name> <value>" with `name` as given.
    std::string_view field(std::string_view name) {
        const std::string_view found = line();
        // The name is compared first: on a line shorter than the name, the second substr would
        // throw std::out_of_range.
        if (found.substr(0, name.size()) != name || found.substr(name.size(), 1) != " ")
            throw RecoveryFileError("it has no " + std::string(name) + " line");
        return found.substr(name.size() + 1);
    }

    template <class Number> Number number(std::string_view name) {
        return toNumber<Number>(field(name), name);
    }

    // "<length>:<bytes>\n"
    std::string text(std::string_view name) {
        const std::size_t colon = rest_.find(':');
        if (colon == std::string_view::npos)
            throw RecoveryFileError("it is cut short");
        const auto length = toNumber<std::size_t>(rest_.substr(0, colon), name);
        rest_.remove_prefix(colon + 1);
        // One byte more than the length must remain, for the closing line end. This also keeps the
        // index below in range and length + 1 from overflowing.
        if (rest_.size() <= length)
            throw RecoveryFileError("it is cut short");
        if (rest_[length] != '\n')
            throw RecoveryFileError("its " + std::string(name) + " has the wrong length");
        std::string found(rest_.substr(0, length));
        rest_.remove_prefix(length + 1);
        return found;
    }

    template <class Number> static Number toNumber(std::string_view digits, std::string_view name) {
        Number value{};
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops at the first character that doesn't fit, so "12x" is caught by end and
        // a value too large for Number by error. A minus sign passes for signed types only, which
        // "selected -1" needs.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
            throw RecoveryFileError("its " + std::string(name) + " is no number");
        return value;
    }

private:
    std::string_view rest_;
};

} // namespace

bool RecoveryState::operator==(const RecoveryState& other) const {
    return lines == other.lines && selected == other.selected && fileName == other.fileName &&
           changedAt == other.changedAt && NextAddress == other.NextAddress &&
           LabelCounter == other.LabelCounter && breakpoints == other.breakpoints;
}

std::string recoveryText(const RecoveryState& state) {
    std::string out;
    out += Signature;
    out += Version;
    out += "\nfile ";
    addText(out, state.fileName);
    out += "changed " + std::to_string(state.changedAt) + '\n';
    out += "counters " + std::to_string(state.NextAddress) + ' ' +
           std::to_string(state.LabelCounter) + '\n';
    out += "selected " + std::to_string(state.selected) + '\n';
    if (!state.breakpoints.empty()) {
        out += "breakpoints";
        for (const int line : state.breakpoints)
            out += ' ' + std::to_string(line);
        out += '\n';
    }
    out += "lines " + std::to_string(state.lines.size()) + '\n';
    for (const std::string& line : state.lines)
        addText(out, line);
    out += "end\n";
    return out;
}

RecoveryState readRecoveryText(std::string_view text) {
    if (text.empty())
        throw RecoveryFileError("it is empty");
    Reader in(text);
    const std::string_view first = text.substr(0, text.find('\n'));
    // Tested before the reader moves, so a foreign file is reported as such and not as cut short.
    if (first.substr(0, Signature.size()) != Signature)
        throw RecoveryFileError("it is not a Veltrix recovery file");
    if (first.substr(Signature.size()) != Version)
        throw RecoveryFileError("it is of another version (" +
                                std::string(first.substr(Signature.size())) + ")");
    in.line();

    RecoveryState state;
    in.expect("file ");
    state.fileName = in.text("file name");
    state.changedAt = in.number<std::int64_t>("changed");
    const std::string_view counters = in.field("counters");
    const std::size_t blank = counters.find(' ');
    state.NextAddress = Reader::toNumber<std::int32_t>(counters.substr(0, blank), "counters");
    // For "5 2" this takes "2"; without a blank it gets an empty view, which toNumber refuses.
    state.LabelCounter = Reader::toNumber<std::int32_t>(
        blank == std::string_view::npos ? std::string_view() : counters.substr(blank + 1),
        "counters");
    state.selected = in.number<int>("selected");
    if (in.startsWith("breakpoints ")) {
        std::string_view numbers = in.field("breakpoints");
        // "2 3 5" gives 2 and leaves "3 5", until nothing is left. Two blanks in a row make an
        // empty piece, which is refused.
        while (!numbers.empty()) {
            const std::size_t blank = numbers.find(' ');
            state.breakpoints.push_back(
                Reader::toNumber<int>(numbers.substr(0, blank), "breakpoints"));
            numbers =
                blank == std::string_view::npos ? std::string_view() : numbers.substr(blank + 1);
        }
    }
    const auto count = in.number<std::size_t>("lines");
    // The count is not used to reserve memory: one that is too large simply runs into the end of
    // the text.
    for (std::size_t i = 0; i < count; ++i) {
        if (in.atEnd())
            throw RecoveryFileError("it is cut short");
        state.lines.push_back(in.text("line"));
    }
    if (in.line() != "end" || !in.atEnd())
        throw RecoveryFileError("it does not end where its line count says");
    // Two lines are the least, as for the two markers of an empty program; -1 stands for no
    // selection.
    if (state.lines.size() < 2 || state.selected < -1 ||
        state.selected >= static_cast<int>(state.lines.size()))
        throw RecoveryFileError("its listing has no program range");
    // Breakpoints come before the lines in the text, so their range can be checked only here.
    for (const int line : state.breakpoints)
        if (line < 0 || line >= static_cast<int>(state.lines.size()))
            throw RecoveryFileError("a breakpoint lies outside its listing");
    return state;
}

std::string RecoveryNotices::afterWrite(const std::string& failure) {
    const bool failed = !failure.empty();
    // Only a change of outcome speaks: success, failure, failure, success gives nothing, the first
    // notice, nothing, the second notice. A further failure for a different reason stays silent
    // too.
    if (failed == failing_)
        return {};
    failing_ = failed;
    return failed ? "The unsaved program cannot be kept for recovery. " + failure
                  : "The unsaved program is kept for recovery again.";
}

} // namespace veltrix
