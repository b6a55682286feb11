/*
 * Plays the board on one half of a pseudo-terminal pair. A reader thread runs record(), which
 * polls the board side and stores what comes in with its time, while the test's own thread writes
 * to the program with send(), flood() or sendPaced(). mutex_ guards the state both threads use,
 * and arrived_ wakes waitForBytes() and vanish() after a read or a close. While the reader runs,
 * only that thread closes the board side; a boardFd_ of -1 then means the board is gone.
 */
#include "fake_board.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

FakeBoard::FakeBoard() {
    boardFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (boardFd_ < 0 || grantpt(boardFd_) != 0 || unlockpt(boardFd_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    // ptsname() returns a static buffer, so the name is copied here.
    devicePath_ = ptsname(boardFd_);
    terminalFd_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (terminalFd_ < 0)
        throw std::runtime_error("cannot open " + devicePath_);
    // Until the program sets up the line, nothing may echo or be translated.
    termios raw{};
    tcgetattr(terminalFd_, &raw);
    cfmakeraw(&raw);
    tcsetattr(terminalFd_, TCSANOW, &raw);
    // The writing methods hold mutex_ during write(); a blocking write on a full terminal would
    // keep the reader out as well.
    fcntl(boardFd_, F_SETFL, fcntl(boardFd_, F_GETFL) | O_NONBLOCK);
    // Non-blocking, so that the draining loop in record() ends once the pipe is empty.
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("no pipe");
    // Started last: the thread uses the descriptors above, and a throw before this point leaves no
    // running thread behind.
    reader_ = std::thread([this] { record(); });
}

FakeBoard::~FakeBoard() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // The lock is released by now, since the reader needs it to see stop_. The descriptors are
    // closed only after the join, when nothing polls them any more.
    reader_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    closeBoardSide();
    ::close(terminalFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void FakeBoard::record() {
    for (;;) {
        int fd;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_)
                return;
            // Handled before the pause is looked at, so a paused board can vanish too.
            if (vanishRequested_) {
                closeBoardSide();
                vanishRequested_ = false;
                arrived_.notify_all();
            }
            fd = paused_ ? -1 : boardFd_;
        }
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // Polls without the lock, so other calls get in meanwhile. The 5 ms limit bounds how long
        // a stop or a pause goes unnoticed.
        pollfd p[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (poll(p, 2, 5) <= 0)
            continue;
        if (p[1].revents != 0) {
            char drained[16];
            while (::read(wakePipe_[0], drained, sizeof drained) > 0) {
            }
            // Back to the top, where the request that came with the wake byte is carried out.
            continue;
        }
        unsigned char buffer[256];
        std::lock_guard<std::mutex> lock(mutex_);
        if (boardFd_ < 0)
            continue;
        const ssize_t n = ::read(boardFd_, buffer, sizeof buffer);
        // One time for the whole read: up to 256 bytes share it. A failed read gives n = -1 and
        // stores nothing.
        const auto now = Clock::now();
        for (ssize_t i = 0; i < n; ++i)
            arrivals_.push_back({buffer[i], now});
        // A read may overshoot the count: with vanishAfter_ 10 and 16 bytes read at once, all 16
        // are kept before the close.
        if (vanishAfter_ != 0 && arrivals_.size() >= vanishAfter_)
            closeBoardSide();
        arrived_.notify_all();
    }
}

// A second call changes nothing, so vanishedAt_ keeps the time of the real close.
void FakeBoard::closeBoardSide() {
    if (boardFd_ >= 0) {
        ::close(boardFd_);
        vanishedAt_ = Clock::now();
    }
    boardFd_ = -1;
}

FakeBoard::Clock::time_point FakeBoard::vanishedAt() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return vanishedAt_;
}

// Reading stays paused afterwards, until pauseReading(false).
std::size_t FakeBoard::stall() {
    pauseReading(true);
    // The reader may be inside one last poll; after it nothing is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The kernel moves what was written on towards the board side a moment later, which
    // makes room again: full is when no room came for some rounds.
    const std::string chunk(4096, 's');
    std::size_t filled = 0;
    // Ends after five refused writes in a row, about 50 ms; a write that gets through starts the
    // count again.
    for (int quiet = 0; quiet < 5;) {
        const ssize_t n = ::write(terminalFd_, chunk.data(), chunk.size());
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
            quiet = 0;
            continue;
        }
        ++quiet;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return filled;
}

// The settings belong to the terminal, not to a descriptor, so terminalFd_ shows what the program
// set through its own.
termios FakeBoard::lineSettings() const {
    termios settings{};
    tcgetattr(terminalFd_, &settings);
    return settings;
}

std::vector<FakeBoard::Arrival> FakeBoard::arrivals() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrivals_;
}

std::string FakeBoard::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string bytes;
    for (const Arrival& a : arrivals_)
        bytes.push_back(static_cast<char>(a.byte));
    return bytes;
}

// Counts from the last clearReceived(). A board that vanishes early does not cut the wait short.
bool FakeBoard::waitForBytes(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return arrivals_.size() >= count; });
}

void FakeBoard::clearReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    arrivals_.clear();
}

// A poll already under way may still be followed by one read.
void FakeBoard::pauseReading(bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = paused;
}

void FakeBoard::send(const std::string& bytes) {
    std::size_t sent = 0;
    // A terminal that takes nothing for a second is full: the rest is dropped.
    for (int tries = 0; sent < bytes.size() && tries < 200; ++tries) {
        {
            // Locked anew for each try, so the reader can work during the sleep and a board gone
            // meanwhile is noticed.
            std::lock_guard<std::mutex> lock(mutex_);
            if (boardFd_ < 0)
                return;
            const ssize_t n = ::write(boardFd_, bytes.data() + sent, bytes.size() - sent);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            if (errno != EAGAIN && errno != EINTR)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::size_t FakeBoard::flood(std::size_t count, char byte) {
    const std::string chunk(256, byte);
    std::size_t sent = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    while (sent < count && boardFd_ >= 0) {
        // The last piece is cut to fit: 600 bytes go as 256, 256 and 88.
        const std::size_t size = std::min(chunk.size(), count - sent);
        const ssize_t n = ::write(boardFd_, chunk.data(), size);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    return sent;
}

std::size_t FakeBoard::sendPaced(const std::string& bytes, double bytesPerSecond) {
    const auto start = Clock::now();
    std::size_t done = 0; // written or lost
    std::size_t lost = 0;
    while (done < bytes.size()) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Reckoned from the start, so late wake-ups are caught up. The 1 sends the first byte at
        // once: at 1000 bytes per second, 2.5 ms make 3 bytes due.
        const std::size_t due =
            std::min(bytes.size(), static_cast<std::size_t>(elapsed * bytesPerSecond) + 1);
        if (due > done) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (boardFd_ < 0)
                return lost + bytes.size() - done;
            const ssize_t n = ::write(boardFd_, bytes.data() + done, due - done);
            const std::size_t written = n > 0 ? static_cast<std::size_t>(n) : 0;
            // Bytes not taken are never retried: 10 due and 6 written add 4 to lost, and done
            // still moves on by 10.
            lost += due - done - written;
            done = due;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return lost;
}

// Returns once the board side is really closed, so the program's next call sees it gone.
void FakeBoard::vanish() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (boardFd_ < 0)
        return;
    // Set before the wake byte is written; the reader can see it only once the wait below releases
    // mutex_.
    vanishRequested_ = true;
    const char wake = 1;
    (void)!::write(wakePipe_[1], &wake, 1);
    arrived_.wait(lock, [this] { return boardFd_ < 0; });
}

// Checked only after a read, so a count already reached closes nothing until the reader next finds
// something to read.
void FakeBoard::vanishAfter(std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    vanishAfter_ = count;
}

bool FakeBoard::vanished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return boardFd_ < 0;
}
