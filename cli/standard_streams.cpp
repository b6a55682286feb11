/*
 * Moves standard input and output through one 64 KiB block per stream. Output gathers in the block
 * until overflow, sync or the destructor calls writeOut; input is refilled by underflow once the
 * block is read. Both hand giveUp to the platform call, so a signal in Interrupt or the shared
 * deadline set by SetWriteDeadline can end a wait.
 */
#include "standard_streams.h"

#include "cli.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace veltrix::cli {

namespace {

constexpr std::size_t BufferBytes = 1 << 16;

using Clock = std::chrono::steady_clock;
// Clock ticks since its epoch; 0 for none. Read by giveUp, which runs between waits.
std::atomic<std::int64_t> writeDeadline{0};

bool timeIsUp() {
    const std::int64_t deadline = writeDeadline.load();
    return deadline != 0 && Clock::now().time_since_epoch().count() >= deadline;
}

bool giveUp() {
    return Interrupt.load() != 0 || timeIsUp();
}

} // namespace

void SetWriteDeadline(std::optional<Clock::time_point> deadline) {
    writeDeadline.store(deadline ? deadline->time_since_epoch().count() : 0);
}

StandardBuffer::StandardBuffer(platform::StandardStream stream)
    : stream_(stream), buffer_(BufferBytes) {
    // Three equal pointers mean nothing to read yet, so the first read goes to underflow.
    if (stream_ == platform::StandardStream::Input)
        setg(buffer_.data(), buffer_.data(), buffer_.data());
    else
        setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardBuffer::~StandardBuffer() {
    if (stream_ != platform::StandardStream::Input)
        writeOut();
}

bool StandardBuffer::writeOut() {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    if (size == 0)
        return true;
    const long n = platform::writeStandardStream(stream_, pbase(), size, giveUp);
    setp(buffer_.data(), buffer_.data() + buffer_.size()); // what failed is dropped
    // A signal wins when both reasons hold, so timeUp() then stays false.
    if (n == platform::GaveUp)
        timeUp_ = Interrupt.load() == 0;
    // A short write counts as a failure too, just like an error.
    return n == static_cast<long>(size);
}

StandardBuffer::int_type StandardBuffer::overflow(int_type c) {
    if (!writeOut())
        return traits_type::eof();
    // writeOut has just emptied the block, so sputc finds room and cannot come back here. With eof
    // for c this is only a flush.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int StandardBuffer::sync() {
    return writeOut() ? 0 : -1;
}

StandardBuffer::int_type StandardBuffer::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const long n = platform::readStandardInput(buffer_.data(), buffer_.size(), giveUp);
    if (n == platform::GaveUp)
        throw std::runtime_error("standard input: interrupted");
    if (n < 0)
        throw std::runtime_error("standard input: read error");
    if (n == 0)
        return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
}

} // namespace veltrix::cli
