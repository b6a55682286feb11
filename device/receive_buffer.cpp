/*
 * Queues bytes under a running stream position that counts only bytes that entered the queue, and
 * ties each loss to the position of the byte after it, so that both come out in stream order.
 */
#include "receive_buffer.h"

namespace veltrix {

void ReceiveBuffer::addGap(std::uint64_t before, std::uint64_t count) {
    // Positions from NoteLost never decrease, so checking the last gap keeps one per position.
    if (!gaps_.empty() && gaps_.back().before == before)
        gaps_.back().count += count;
    else
        gaps_.push_back({before, count});
}

void ReceiveBuffer::Add(std::string_view bytes) {
    if (bytes.size() > Capacity) {
        // Only the newest can stay: the rest, and what waited, is one loss.
        NoteLost(bytes.size() - Capacity);
        bytes.remove_prefix(bytes.size() - Capacity);
    }
    const std::size_t over =
        bytes_.size() + bytes.size() > Capacity ? bytes_.size() + bytes.size() - Capacity : 0;
    if (over > 0) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(over));
        head_ += over;
        // The losses before the new head, the dropped bytes among them, become one.
        std::uint64_t lost = over;
        // With 10 bytes waiting, an Add of 5000 notes 904 lost behind them, then drops the 10:
        // that gap now sits at the new head, and one gap of 914 remains.
        while (!gaps_.empty() && gaps_.front().before <= head_) {
            lost += gaps_.front().count;
            gaps_.pop_front();
        }
        gaps_.push_front({head_, lost});
    }
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ReceiveBuffer::NoteLost(std::uint64_t count) {
    if (count > 0)
        addGap(head_ + bytes_.size(), count);
}

ReceiveBuffer::Next ReceiveBuffer::Take() {
    Next next;
    if (!gaps_.empty() && gaps_.front().before == head_) {
        next.lostBefore = gaps_.front().count;
        gaps_.pop_front();
    }
    if (!bytes_.empty()) {
        // Without the cast, 0xFF could come out as -1, the mark for no byte.
        next.byte = static_cast<unsigned char>(bytes_.front());
        bytes_.pop_front();
        ++head_;
    }
    return next;
}

void ReceiveBuffer::Clear() {
    head_ += bytes_.size();
    bytes_.clear();
    gaps_.clear();
}

} // namespace veltrix
