#pragma once
// The bytes from the board that wait to be shown, bounded as a serial driver's input
// queue is: when the board sends faster than Edit8 shows (four bytes a tick), the oldest
// make room, and the place where bytes were lost is kept, so that the output line can say
// so at that place in the stream.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

namespace veltrix {

class ReceiveBuffer {
public:
    // As a serial driver's input queue (4 KB on Windows and Linux): at four bytes a tick of
    // 10 ms, what waits is shown within ten seconds.
    static constexpr std::size_t Capacity = 4096;

    // Bytes that arrived; beyond Capacity the oldest waiting bytes are lost.
    void Add(std::string_view bytes);
    // `count` bytes were lost before they got here, after those that wait now.
    void NoteLost(std::uint64_t count);

    // The next thing in the stream: bytes lost just before the next byte (shown first), then
    // the byte itself.
    struct Next {
        std::uint64_t lostBefore = 0;
        int byte = -1; // 0..255, or -1 when no byte waits
    };
    Next Take();

    std::size_t Size() const { return bytes_.size(); }
    void Clear();

private:
    struct Gap {
        std::uint64_t before; // the stream position of the byte it precedes
        std::uint64_t count;
    };
    void addGap(std::uint64_t before, std::uint64_t count);

    std::deque<char> bytes_;
    std::uint64_t head_ = 0; // the stream position of bytes_.front()
    std::deque<Gap> gaps_;   // in stream order, at most one per position
};

} // namespace veltrix
