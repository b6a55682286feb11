#pragma once
// The conversation with a board (or the simulator): every byte received with the time it
// came, cut into lines, and the marks of what was sent in between. Bounded: past
// MemoryBound the oldest lines go first. The monitor window and veltrix-cli monitor are
// views of it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix {

enum class LineKind : std::uint8_t {
    Received, // bytes from the board, with their line end
    Mark,     // what the pupil sent: a transfer, Stop, Go, a number
    Note,     // what the monitor says itself, e.g. that the board went away
};

struct ConversationLine {
    LineKind kind;
    // A received line longer than LineBound is kept in pieces: every piece but the last
    // continues in the next line. A mark or note cuts an open line the same way.
    bool continues;
    double seconds;        // when its first byte came
    std::string_view text; // the bytes: received ones exactly, line end included
};

class Conversation {
public:
    // Kept text plus 16 bytes a line: 1,000,000 lines of 48 characters fit.
    static constexpr std::size_t MemoryBound = 64u << 20;
    // A line without line end is split here; nothing of it is lost.
    static constexpr std::size_t LineBound = 4096;

    explicit Conversation(std::size_t memoryBound = MemoryBound) : memoryBound_(memoryBound) {}

    // Bytes as they came at `seconds`; CR, LF or CR LF end a line.
    void received(std::string_view bytes, double seconds);
    void mark(std::string_view text, double seconds) { addWhole(LineKind::Mark, text, seconds); }
    void note(std::string_view text, double seconds) { addWhole(LineKind::Note, text, seconds); }
    void clear();

    // Lines kept, the open one included; index 0 is the oldest kept.
    std::size_t size() const { return lines_; }
    ConversationLine line(std::size_t index) const;
    // The line as the monitor shows it: line end left off, bytes that are not printable
    // ASCII as \xNN (a tab stays a tab).
    std::string shown(std::size_t index) const;
    // Whether the newest line still waits for its line end.
    bool lineOpen() const { return open_; }

    // Lines dropped at the old end since the start: a view keeps its place with it.
    std::uint64_t dropped() const { return dropped_; }
    // Grows with every change, so a view knows when to look again.
    std::uint64_t generation() const { return generation_; }
    // The memory the kept lines take, as counted against the bound.
    std::size_t memoryUsed() const;

    // Every received byte kept, exactly as it came, without marks and notes.
    std::string receivedBytes() const;

    // Called with the index of every received line once it is complete.
    void onLineDone(std::function<void(std::size_t index)> call) { lineDone_ = std::move(call); }

private:
    struct Chunk {
        std::uint64_t firstLine = 0; // counted from the start, the dropped ones included
        std::string bytes;
        std::vector<std::uint32_t> ends; // of each line in bytes
        std::vector<double> seconds;
        std::vector<std::uint8_t> kinds; // LineKind, bit 7: continues
    };
    static constexpr std::size_t LinesPerChunk = 4096;
    static constexpr std::size_t LineCost = 16;

    void startLine(LineKind kind, double seconds);
    void endLine(bool continues);
    void addWhole(LineKind kind, std::string_view text, double seconds);
    void appendToOpen(std::string_view bytes);
    static std::size_t chunkCost(const Chunk& c);
    void keepBound();

    std::deque<Chunk> chunks_;
    std::size_t lines_ = 0;
    std::size_t memoryBound_;
    std::uint64_t dropped_ = 0;
    std::uint64_t generation_ = 0;
    bool open_ = false;    // the newest line waits for its line end
    bool afterCr_ = false; // the last byte was a CR: a LF now belongs to it
    std::size_t openLength_ = 0;
    std::size_t frozenCost_ = 0; // of every chunk but the newest
    std::function<void(std::size_t)> lineDone_;
};

// Seconds as the monitor writes them: "12.345", whatever the locale.
std::string SecondsText(double seconds);

} // namespace veltrix
