/*
 * Cuts arriving bytes into lines and keeps them in chunks, with marks and notes as lines of their
 * own. Received bytes and whole texts take the same path: startLine, appendToOpen, endLine, then
 * keepBound. appendToOpen and endLine work on the last line of the newest chunk, so a startLine
 * must have come before. Line numbers count from the start: dropped_ plus an index gives the
 * number by which line() finds its chunk.
 */
#include "conversation.h"

#include <algorithm>

namespace veltrix {

namespace {
// The LineKind values 0 to 2 leave the top bit free; mask it off before comparing kinds.
constexpr std::uint8_t ContinuesBit = 0x80;
constexpr std::size_t BytesPerChunk = 256u << 10;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

std::string SecondsText(double seconds) {
    // By hand: the decimal point must not follow the locale.
    const long long ms = static_cast<long long>(std::max(0.0, seconds) * 1000.0 + 0.5);
    std::string text = std::to_string(ms / 1000) + ".000";
    const std::string fraction = std::to_string(ms % 1000);
    // Overwrites the last digits of the zeros, which keeps leading ones: 2005 ms gives "2.000" and
    // "5", so "2.005".
    text.replace(text.size() - fraction.size(), fraction.size(), fraction);
    return text;
}

std::size_t Conversation::chunkCost(const Chunk& c) {
    // Capacity, not size, since spare room takes memory too. LineCost covers the 4 + 8 + 1 bytes a
    // line takes in the three vectors.
    return c.bytes.capacity() + c.ends.size() * LineCost;
}

std::size_t Conversation::memoryUsed() const {
    return frozenCost_ + (chunks_.empty() ? 0 : chunkCost(chunks_.back()));
}

void Conversation::startLine(LineKind kind, double seconds) {
    if (chunks_.empty() || chunks_.back().ends.size() >= LinesPerChunk ||
        chunks_.back().bytes.size() >= BytesPerChunk) {
        if (!chunks_.empty()) {
            // The cost is fixed here and keepBound later subtracts it again, so a chunk must not
            // change once a newer one follows it.
            chunks_.back().bytes.shrink_to_fit();
            frozenCost_ += chunkCost(chunks_.back());
        }
        chunks_.emplace_back();
        chunks_.back().ends.reserve(LinesPerChunk);
        chunks_.back().seconds.reserve(LinesPerChunk);
        chunks_.back().kinds.reserve(LinesPerChunk);
    }
    Chunk& c = chunks_.back();
    if (c.ends.empty())
        c.firstLine = dropped_ + lines_;
    // The line starts empty, ending where it begins; appendToOpen moves this end along.
    c.ends.push_back(static_cast<std::uint32_t>(c.bytes.size()));
    c.seconds.push_back(seconds);
    c.kinds.push_back(static_cast<std::uint8_t>(kind));
    ++lines_;
    open_ = true;
    openLength_ = 0;
}

void Conversation::appendToOpen(std::string_view bytes) {
    Chunk& c = chunks_.back();
    c.bytes.append(bytes);
    c.ends.back() = static_cast<std::uint32_t>(c.bytes.size());
    openLength_ += bytes.size();
}

void Conversation::endLine(bool continues) {
    Chunk& c = chunks_.back();
    if (continues)
        c.kinds.back() |= ContinuesBit;
    open_ = false;
    // Runs before keepBound, so the index still fits. Pieces of a split line are reported too,
    // marks and notes are not.
    if (lineDone_ && static_cast<LineKind>(c.kinds.back() & ~ContinuesBit) == LineKind::Received)
        lineDone_(lines_ - 1);
}

void Conversation::received(std::string_view bytes, double seconds) {
    if (bytes.empty())
        return;
    ++generation_;
    std::size_t i = 0;
    // The CR has already ended its line, so the LF joins that line instead of starting an empty
    // one.
    if (afterCr_ && bytes[0] == '\n' && !open_ && !chunks_.empty()) {
        // The LF of a CR LF that came in two parts.
        Chunk& c = chunks_.back();
        c.bytes += '\n';
        c.ends.back() = static_cast<std::uint32_t>(c.bytes.size());
        i = 1;
    }
    afterCr_ = false;
    while (i < bytes.size()) {
        // A line at the bound is split once a byte comes that does not end it.
        if (open_ && openLength_ >= LineBound && !isLineEnd(bytes[i]))
            endLine(true);
        if (!open_)
            startLine(LineKind::Received, seconds);
        // 5000 bytes without a line end become pieces of 4096 and 904. With a full line and a line
        // end next, room is 0 and only the line end is appended.
        const std::size_t room = LineBound - std::min(openLength_, LineBound);
        std::size_t end = i;
        while (end < bytes.size() && end - i < room && !isLineEnd(bytes[end]))
            ++end;
        if (end < bytes.size() && isLineEnd(bytes[end])) {
            std::size_t after = end + 1;
            if (bytes[end] == '\r' && after < bytes.size() && bytes[after] == '\n')
                ++after;
            afterCr_ = bytes[end] == '\r' && after == end + 1 && after == bytes.size();
            appendToOpen(bytes.substr(i, after - i));
            endLine(false);
            i = after;
        } else {
            appendToOpen(bytes.substr(i, end - i));
            i = end;
        }
    }
    keepBound();
}

void Conversation::addWhole(LineKind kind, std::string_view text, double seconds) {
    ++generation_;
    if (open_)
        endLine(true); // the rest of the board's line follows after this one
    // Otherwise a later LF would be appended to this mark or note.
    afterCr_ = false;
    startLine(kind, seconds);
    appendToOpen(text);
    endLine(false);
    keepBound();
}

void Conversation::keepBound() {
    // The newest chunk stays even when over the bound, as it may hold the open line. Lines move
    // from lines_ to dropped_, so their sum and each firstLine stay true.
    while (chunks_.size() > 1 && memoryUsed() > memoryBound_) {
        const Chunk& oldest = chunks_.front();
        frozenCost_ -= chunkCost(oldest);
        lines_ -= oldest.ends.size();
        dropped_ += oldest.ends.size();
        chunks_.pop_front();
    }
}

void Conversation::clear() {
    // Cleared lines count as dropped, so numbering goes on and never starts again at 0.
    dropped_ += lines_;
    chunks_.clear();
    lines_ = 0;
    frozenCost_ = 0;
    open_ = false;
    afterCr_ = false;
    ++generation_;
}

ConversationLine Conversation::line(std::size_t index) const {
    const std::uint64_t number = dropped_ + index;
    auto c = std::upper_bound(chunks_.begin(), chunks_.end(), number,
                              [](std::uint64_t n, const Chunk& k) { return n < k.firstLine; });
    if (c == chunks_.begin() || index >= lines_)
        return {LineKind::Note, false, 0, {}};
    --c;
    const std::size_t k = static_cast<std::size_t>(number - c->firstLine);
    const std::uint32_t begin = k == 0 ? 0 : c->ends[k - 1];
    const std::uint8_t kind = c->kinds[k];
    // The text is a view into the chunk: copy it before bytes are added or lines dropped.
    return {static_cast<LineKind>(kind & ~ContinuesBit), (kind & ContinuesBit) != 0, c->seconds[k],
            std::string_view(c->bytes).substr(begin, c->ends[k] - begin)};
}

std::string Conversation::shown(std::size_t index) const {
    std::string_view text = line(index).text;
    while (!text.empty() && isLineEnd(text.back()))
        text.remove_suffix(1);
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 0x20 && b < 0x7F) || b == '\t') {
            out += ch;
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

std::string Conversation::receivedBytes() const {
    std::string all;
    for (const Chunk& c : chunks_) {
        for (std::size_t k = 0; k < c.ends.size(); ++k) {
            if (static_cast<LineKind>(c.kinds[k] & ~ContinuesBit) != LineKind::Received)
                continue;
            const std::uint32_t begin = k == 0 ? 0 : c.ends[k - 1];
            // Line ends are stored with their lines and a split adds no byte, so the pieces join
            // up exactly.
            all.append(c.bytes, begin, c.ends[k] - begin);
        }
    }
    return all;
}

} // namespace veltrix
