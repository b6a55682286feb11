#pragma once
// Cases that every backend of the serial link must pass, as rows that the POSIX test
// (test_serial_link.cpp) and the Windows one under Wine (test_serial_link_wine.cpp) feed
// to their `_data()` functions alike. Cases that only one platform can bring about stay in
// its own test.
//
// The board is reachable as COM4 and COM10 (the POSIX test links it under COM3 and USB0
// too); COM9 names no device.

#include <string>
#include <vector>

namespace SerialCases {

// The line settings the board runs with.
inline const std::string BoardSettings = "1000000,N,8,1";

// A port text, what OpenPort gives for it, and whether the port is held afterwards (bytes
// sent reach the board).
struct OpenCase {
    const char* name;
    std::string spec;
    int result;
    bool held;
};
inline const std::vector<OpenCase> OpenCases = {
    {"COM4:", "COM4:" + BoardSettings, 1, true},
    {"COM10: through the \\\\.\\ prefix", "COM10:" + BoardSettings, 1, true},
    {"COM3 without colon", "COM3" + BoardSettings, 0, false},
    {"missing device", "COM9:" + BoardSettings, 0, false},
    {"empty port text", BoardSettings, 0, false},
    {"nothing at all", "", 0, false},
    // The device opens, but a settings text that does not parse is not reported as applied.
    {"settings do not parse", "COM4:fast,N,8,1", 0, true},
};

// SendText writes the bytes before the first zero byte, each unchanged.
struct SendCase {
    const char* name;
    std::string text;
    std::string arrives;
};
inline const std::vector<SendCase> SendCases = {
    {"three letters and CR", "abc\r", "abc\r"},
    {"CR stays CR", "\r", "\r"},
    {"LF gets no CR", "\n", "\n"},
    {"XON, XOFF, EOF, DEL, 0xFF", "\x11\x13\x1a\x7f\xff", "\x11\x13\x1a\x7f\xff"},
    {"high bytes pass", "\xff\x80", "\xff\x80"},
    {"cut at a zero", std::string("ab\0cd", 5), "ab"},
    {"cut at a zero byte", std::string("AB\0C", 4), "AB"},
};

// Bytes that ReadByte returns unchanged as 0..255 (0xFF is never taken for -1), and at
// once when they wait.
inline const std::vector<int> ReceivedBytes = {0x00, 0x0a, 0x0d, 0x11, 0x13, 0x1a, 'A', 0x7f, 0xff};

// ReadByte gives up after the read time-out of a freshly opened port, no sooner; a byte
// that waits comes back in less.
constexpr double ReadTimeoutMs = 300;

// While no port is held every call fails at once and nothing reaches a device. The
// arguments: SendText("A"), SetDtr(true), SetRts(false), SetPortTimeouts(300).
enum class Call { SendText, ReadByte, BytesWaiting, SetDtr, SetRts, SetPortTimeouts };
struct NoPortCase {
    const char* name;
    Call call;
    int result; // a flag as 0 or 1
};
inline const std::vector<NoPortCase> NoPortCases = {
    {"SendText", Call::SendText, 0},
    {"ReadByte", Call::ReadByte, -1},
    {"BytesWaiting", Call::BytesWaiting, 0},
    {"SetDtr", Call::SetDtr, 0},
    {"SetRts", Call::SetRts, 0},
    {"SetPortTimeouts", Call::SetPortTimeouts, 0},
};

} // namespace SerialCases
