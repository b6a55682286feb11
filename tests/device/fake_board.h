#pragma once
// A stand-in for the board: a pseudo-terminal pair. The program opens the terminal side
// (devicePath) like any serial port; the board side records every byte with the time it
// arrived and can answer, flood, or vanish as an unplugged adapter does.
// Plain C++ and POSIX, no Qt.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

class FakeBoard {
public:
    using Clock = std::chrono::steady_clock;
    struct Arrival {
        unsigned char byte;
        Clock::time_point at;
    };

    FakeBoard();
    ~FakeBoard();
    FakeBoard(const FakeBoard&) = delete;
    FakeBoard& operator=(const FakeBoard&) = delete;

    // The terminal side, e.g. /dev/pts/7.
    const std::string& devicePath() const { return devicePath_; }
    // The terminal settings as the program left them.
    termios lineSettings() const;

    std::vector<Arrival> arrivals() const;
    std::string received() const;
    // Waits until at least `count` bytes have arrived; false if they do not within `limit`.
    bool waitForBytes(std::size_t count, std::chrono::milliseconds limit) const;
    void clearReceived();
    // A board that stops reading lets the program's writes pile up.
    void pauseReading(bool paused);
    // A board that stops reading, with the line's buffers already full: every write of the
    // program waits out its time-out. Returns how many bytes filled them.
    std::size_t stall();

    // Sends bytes to the program.
    void send(const std::string& bytes);
    // Sends up to `count` bytes without blocking, as many as the terminal takes; returns
    // how many were taken.
    std::size_t flood(std::size_t count, char byte = 'x');
    // Sends `bytes` at `bytesPerSecond` without ever blocking, as a board does that has no
    // flow control: returns how many bytes the terminal did not take, which are lost.
    std::size_t sendPaced(const std::string& bytes, double bytesPerSecond);
    // The board side closes at once, or as soon as `count` bytes have arrived.
    void vanish();
    void vanishAfter(std::size_t count);
    bool vanished() const;
    // When the board side closed.
    Clock::time_point vanishedAt() const;

private:
    void record();
    void closeBoardSide(); // with mutex_ held

    // A close of boardFd_ while the reader polls it takes effect only when the poll ends:
    // vanish() has the reader close it and wakes it through this pipe.
    int wakePipe_[2] = {-1, -1};
    bool vanishRequested_ = false;

    int boardFd_ = -1;
    // Kept open so the board side never sees a hang-up between the program's opens.
    int terminalFd_ = -1;
    std::string devicePath_;

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Arrival> arrivals_;
    std::size_t vanishAfter_ = 0; // 0: never
    Clock::time_point vanishedAt_{};
    bool stop_ = false;
    bool paused_ = false;
    std::thread reader_;
};
