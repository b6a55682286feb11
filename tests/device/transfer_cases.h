#pragma once
// What Run and EEPROM must put on the wire, shared by the transfer tests of the window's
// device link and of veltrix-cli upload: the listings with the bytes and the trace in
// Edit8 they give, and the waits of each transfer.

#include "fake_board.h"

#include <QtTest>

#include <chrono>
#include <string>
#include <vector>

namespace transfer {

using Lines = std::vector<std::string>;

const std::string StartMarker = "        <<<";
const std::string EndMarker = "        >>>";

// A program with labels, remarks and instructions, as the editor builds it.
const Lines Program{StartMarker,
                    "0x0105  A = 5",
                    "              L1:",
                    "              Rem count up",
                    "0x2800  A = A + 1",
                    "0x18FA  Delay \xC2\xB5s = 250",
                    "0x2001  Goto L1:",
                    "0x4900  End",
                    EndMarker};

struct Case {
    const char* name;
    bool eeprom;
    Lines lines; // the whole listing, sentinel lines included
    std::string bytes;
    std::string shown; // Edit8 after the transfer
};

inline const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        {"Run", false, Program, "p5\r261\r10240\r6394\r8193\r18688\r",
         "p5  261 10240 6394 8193 18688 "},
        {"EEPROM", true, Program, "e5\r261\r10240\r6394\r8193\r18688\r",
         "e5  261 10240 6394 8193 18688 "},
        {"no instructions", false,
         Lines{StartMarker, "              L1:", "              Rem x", EndMarker}, "p0\r", "p0  "},
        {"after Open: header and start marker", false,
         Lines{"  prog.txt", StartMarker, "0x0101  A = 1", EndMarker}, "p1\r257\r", "p1  257 "},
        // A line from a file that starts with two blanks and a digit is sent, so it is
        // also counted: the header always announces the words that follow.
        {"a line sent is a line counted", false,
         Lines{StartMarker, "  7", "0x4900  End", EndMarker}, "p2\r7\r18688\r", "p2  7 18688 "},
    };
    return cases;
}

// The waits in milliseconds: after the header, between showing a word and sending it, and
// after each word.
struct Waits {
    const char* name;
    bool eeprom;
    double header, display, word;
};

inline const std::vector<Waits>& WaitCases() {
    static const std::vector<Waits> cases{{"Run", false, 1.0, 1.0, 1.0},
                                          {"EEPROM", true, 20.0, 0.0, 10.0}};
    return cases;
}

// Twelve words: the lines of a listing whose every wait can be seen on the wire.
inline Lines TwelveWords() {
    Lines lines{StartMarker};
    lines.insert(lines.end(), 12, "0x0101  A = 1");
    lines.push_back(EndMarker);
    return lines;
}
constexpr std::size_t TwelveWordsBytes = 4 + 12 * 4; // "p12\r" and twelve "257\r"

// Arrival times only ever lag the sending, so each bound is safe to check: the header
// comes 200 ms after the modem lines, then every word waits for the waits before it.
// Empty when the twelve-word transfer that began at `start` kept its waits; else the fault.
inline std::string EarlyArrival(const std::vector<FakeBoard::Arrival>& arrivals,
                                FakeBoard::Clock::time_point start, const Waits& waits) {
    double earliest = 200;
    int message = 0;
    for (const auto& arrival : arrivals) {
        if (arrival.byte != '\r')
            continue;
        const double at = std::chrono::duration<double, std::milli>(arrival.at - start).count();
        if (at < earliest)
            return "message " + std::to_string(message) + " at " + std::to_string(at) +
                   " ms, not before " + std::to_string(earliest) + " ms";
        earliest += (message == 0 ? waits.header : waits.word) + waits.display;
        ++message;
    }
    return message == 13 ? std::string() : std::to_string(message) + " messages, not 13";
}

// A write that fails, in each control that sends: the board goes (after the header and one
// word of a transfer, before the one write of the others) or stops reading with the
// line's buffers full; and what the reason then says.
struct WriteFailure {
    std::string control; // "Run", "EEPROM", "Stop", "Go" or "input value"
    bool stalls;
    std::string reason;
    bool transfer() const { return control == "Run" || control == "EEPROM"; }
    // Makes `board` fail so, for a transfer of TwelveWords.
    void apply(FakeBoard& board) const {
        if (stalls)
            board.stall();
        else if (transfer())
            board.vanishAfter(8);
        else
            board.vanish();
    }
};

inline std::vector<WriteFailure> WriteFailures() {
    std::vector<WriteFailure> cases;
    for (const char* control : {"Run", "EEPROM", "Stop", "Go", "input value"}) {
        cases.push_back({control, false, "the board was unplugged"});
        cases.push_back({control, true, "the board does not read"});
    }
    return cases;
}

// The rows of a _data function: the index of each failure, named after it.
inline void AddWriteFailureRows() {
    QTest::addColumn<int>("failure");
    const auto cases = WriteFailures();
    for (std::size_t i = 0; i < cases.size(); ++i)
        QTest::addRow("%s, %s", cases[i].control.c_str(),
                      cases[i].stalls ? "board does not read" : "board unplugged")
            << int(i);
}

} // namespace transfer
