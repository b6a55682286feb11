#pragma once
// veltrix-cli's standard streams over the platform's reads and writes, which give up where
// they wait for the other side (a pipe nobody reads, a terminal waiting for its user) once
// a signal came or the time of --seconds is up. While the other side moves they go on, so
// what a command writes after a signal still arrives whole.

#include "platform/console.h"

#include <chrono>
#include <optional>
#include <streambuf>
#include <vector>

namespace veltrix::cli {

class StandardBuffer : public std::streambuf {
public:
    explicit StandardBuffer(platform::StandardStream stream);
    ~StandardBuffer() override;
    StandardBuffer(const StandardBuffer&) = delete;
    StandardBuffer& operator=(const StandardBuffer&) = delete;

    // A write gave up because the time was up (not because of a signal).
    bool timeUp() const { return timeUp_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;
    // Throws on a failed read, which makes the stream bad rather than merely at its end.
    int_type underflow() override;

private:
    bool writeOut();

    platform::StandardStream stream_;
    std::vector<char> buffer_;
    bool timeUp_ = false;
};

// Writes that wait past this moment give up; none when empty.
void SetWriteDeadline(std::optional<std::chrono::steady_clock::time_point> deadline);

} // namespace veltrix::cli
