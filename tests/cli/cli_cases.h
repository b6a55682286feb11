/*
 * Holds expected results as tables and compares a command's output with them. RunCases() and
 * CheckCases() are filled at their first call. AddRunRows() and AddCheckRows() turn them into Qt
 * Test rows that carry only an index, by which the case is looked up again. CompareRun() and
 * CompareCheck() then take the exit code and the captured text. For a run, standard error is
 * tested only for its last line and one contained message; the report of a check must match in
 * full.
 */
#pragma once
// The run and check cases of veltrix-cli, shared by the Linux test and the Windows build's
// run under Wine: program files with what the command prints, its final status line and
// its exit code.

#include "simulator/simulator.h"

#include <QString>
#include <QtTest>

#include <string>
#include <utility>
#include <vector>

namespace clicases {

using Lines = std::vector<std::string>;

// Must match the simulator's StatusLine() character by character, uneven spaces included, because
// CompareRun() compares the whole line. The defaults suit programs that never touch data memory.
inline std::string status(int a, int b, int c, int d, int address = 0, int cell = 0) {
    return "A = " + std::to_string(a) + "   B = " + std::to_string(b) +
           "  C = " + std::to_string(c) + "  D = " + std::to_string(d) + "  [B+(" +
           std::to_string(address) + ")] = " + std::to_string(cell);
}

// Prints 5 down to 1 with a delay of 100 ms in each round.
const Lines CountDown{"0x0105  A = 5",     "              L1:",      "0x4200  Print A",
                      "0x2900  A = A - 1", "0x1964  Delay ms = 100", "0x2206  If A=B Goto L2:",
                      "0x2001  Goto L1:",  "              L2:",      "0x4900  End"};

struct RunCase {
    std::string name;
    Lines program; // the file's lines
    std::vector<std::string> options;
    std::string printed;     // standard output
    std::string finalStatus; // the last line on standard error
    int code;
    // Only has to occur somewhere in standard error, so a case may give just the beginning of a
    // message.
    std::string message; // on standard error
};

inline const std::vector<RunCase>& RunCases() {
    static const std::vector<RunCase> cases = [] {
        // Taken from the fault table, so a reworded message needs no change here.
        const std::string programError(
            veltrix::faultRow(veltrix::Fault::LineOutsideProgram).message);
        // Step counts can be traced by hand. The countdown takes 1 step to load A, four full
        // rounds of 5, a last round of 4 whose If jumps out, and End: 26 steps. At 100 ms each
        // plus five delays of 100 ms that makes 3.100 s. In the Gosub case L1 is address 4; 9 goes
        // to cell 0, B becomes 1, and Return leads to the Print at address 2 with A = 10.
        std::vector<RunCase> c{
            {"A = 5 and End",
             {"0x0105  A = 5", "0x4900  End"},
             {},
             "",
             status(5, 0, 0, 0),
             0,
             "End after 2 steps, 0.200 s simulated"},
            {"count down with delays",
             CountDown,
             {},
             "5\n4\n3\n2\n1\n",
             status(0, 0, 0, 0),
             0,
             "End after 26 steps, 3.100 s simulated"},
            // The saved example of the file format loops for ever.
            {"the saved example reaches the step limit",
             {"              L1:", "0x2800  A = A + 1", "0x0102  A = 2",
              "0x2000  Goto L1:", "0x4900  End"},
             {"--steps", "7"},
             "",
             status(3, 0, 0, 0),
             2,
             "Step limit reached: 7 steps, 0.700 s simulated"},
            {"no steps at all",
             {"0x0105  A = 5", "0x4900  End"},
             {"--steps=0"},
             "",
             status(0, 0, 0, 0),
             2,
             "Step limit reached: 0 steps"},
            {"past the last line",
             {"0x0101  A = 1", "0x4200  Print A"},
             {},
             "1\n",
             status(1, 0, 0, 0),
             1,
             programError + " (after 2 steps"},
            {"division by zero",
             {"0x0107  A = 7", "0x2D00  A = A / B", "0x4900  End"},
             {},
             "",
             status(7, 0, 0, 0),
             1,
             std::string(veltrix::faultRow(veltrix::Fault::DivisionByZero).message)},
            {"no instructions",
             {"              Rem nothing"},
             {},
             "",
             status(0, 0, 0, 0),
             1,
             std::string(veltrix::faultRow(veltrix::Fault::NoInstructions).message)},
            {"Gosub, data memory and Return",
             {"0x0109  A = 9", "0x2100  Gosub L1:", "0x4200  Print A", "0x4900  End",
              "              L1:", "0x3B00  [B+] = A", "0x2800  A = A + 1", "0x4800  Return"},
             {},
             "10\n",
             status(10, 1, 0, 0, 0, 9),
             0,
             "End after 7 steps"},
        };
        const Lines input{"0x4100  Input A", "0x4200  Print A", "0x4900  End"};
        // The same program with its input in each notation: two hexadecimal forms, decimal and
        // binary. The printed text is decimal in every case, and A keeps the value up to the final
        // status.
        for (const auto& [text, value] : std::vector<std::pair<std::string, int>>{
                 {"0x1F", 31}, {"$1F", 31}, {"255", 255}, {"0b101", 5}})
            c.push_back({"input " + text,
                         input,
                         {"--input", text},
                         std::to_string(value) + "\n",
                         status(value, 0, 0, 0),
                         0,
                         "End after 3 steps"});
        return c;
    }();
    return cases;
}

// The text is kept as raw bytes, not as a list of lines as in RunCase, because line ends, a byte
// order mark and zero bytes are part of what is tested.
struct CheckCase {
    const char* name;
    std::string bytes;  // the file
    std::string report; // standard output, with FILE for the file's path
    int code;
};

inline const std::vector<CheckCase>& CheckCases() {
    static const std::vector<CheckCase> cases = [] {
        std::string long257;
        // One more than the 256 instructions that addresses 0 to 255 can hold.
        for (int i = 0; i < 257; ++i)
            long257 += "0x2800  A = A + 1\r\n";
        // 256 instructions, the last a jump to a label after them.
        std::string full256;
        for (int i = 0; i < 255; ++i)
            full256 += "0x2800  A = A + 1\r\n";
        // The Goto is instruction 256, at address 255, so L1 would be address 256. That does not
        // fit the 8-bit operand and comes out as 0, which the expected warning says.
        full256 += "0x2001  Goto L1:\r\n              L1:\r\n";
        // "0x4900  End" as UTF-16 with its byte order mark.
        const std::string utf16("\xFF\xFE"
                                "0\0x\0"
                                "4\0"
                                "9\0"
                                "0\0"
                                "0\0 \0 \0E\0n\0d\0\r\0\n\0",
                                28);
        // An error gives exit code 65, even beside warnings; warnings alone give 0. Literals are
        // split where a following character would be read as part of an escape, such as a digit
        // after \0 or the "c" after \xB6, so joining the pieces changes the bytes. The UTF-16 text
        // needs its length of 28, a mark of 2 bytes and 13 characters of 2, because it would
        // otherwise end at the first zero byte.
        return std::vector<CheckCase>{
            {"sound program", "0x0105  A = 5\r\n0x4900  End\r\n", "", 0},
            {"broken lines, numbered past blank and short lines",
             "0x0105  A = 5\r\n\r\nx\r\n0xZZ00  junk\r\n              Lx:\r\n"
             "0x2000  Goto L300:\r\n0x4900  End\r\n",
             "FILE:4: \"$ZZ00\" is an invalid integer\n"
             "FILE:5: \"x\" is an invalid integer\n"
             "FILE:6: Label number 300 is outside 0 to 255\n",
             65},
            {"LF and CR line ends", "0x0105  A = 5\n0x0G00  junk\r0x4900  End\n",
             "FILE:2: \"$0G00\" is an invalid integer\n", 65},
            {"warnings leave the exit code alone",
             "0x2000  Goto L7:\r\n              L1:\r\nhello world\r\n              L1:\r\n"
             "              Rem a remark\r\n              indented text\r\n0x4900  End\r\n",
             "FILE:1: warning: jump to label L7, which no line defines\n"
             "FILE:3: warning: \"hello world\" is no instruction, label or remark, yet it takes an "
             "address of its own and runs as nothing\n"
             "FILE:4: warning: label L1 is defined twice; the first is on line 2 and this one "
             "wins\n"
             "FILE:6: warning: \"              indented text\" is no instruction, label or "
             "remark\n",
             0},
            {"a jump to a label after the last instruction",
             "              L1:\r\n0x2001  Goto L1:\r\n0x2202  If A=B Goto L2:\r\n0x4900  End\r\n"
             "              L2:\r\n              Rem the end\r\n",
             "FILE:3: warning: jump to label L2, after which no instruction follows: the jump "
             "leaves the program\n",
             0},
            {"an empty program", "              Rem nothing yet\r\n",
             "FILE: warning: the program has no instructions\n", 0},
            {"warnings beside an error", "0xZZ00  junk\r\nfree text\r\n",
             "FILE:1: \"$ZZ00\" is an invalid integer\n"
             "FILE:2: warning: \"free text\" is no instruction, label or remark, yet it takes an "
             "address of its own and runs as nothing\n",
             65},
            // What run and the window do with lines not written as Save writes them: the
            // loader's own test, and the value the number conversion gives.
            {"lines the loader takes though not written as instructions",
             "0X0107  A = 7\r\n000264  x\r\n$00108  y\r\n-65273  z\r\n0x4900  End\r\n",
             "FILE:1: warning: \"0X0107  A = 7\" is no instruction, label or remark, yet it takes "
             "an address of its own and runs as the word 0x0107\n"
             "FILE:2: warning: \"000264  x\" is no instruction, label or remark, yet it takes an "
             "address of its own and runs as the word 0x0108\n"
             "FILE:3: warning: \"$00108  y\" is no instruction, label or remark, yet it takes an "
             "address of its own and runs as the word 0x0108\n"
             "FILE:4: warning: \"-65273  z\" is no instruction, label or remark, yet it takes an "
             "address of its own and runs as the word 0x0207\n",
             0},
            {"a UTF-16 file has one instruction, which runs as nothing", utf16,
             "FILE:1: warning: \"\xC3\xBF\xC3\xBE"
             "0\\x00x\\x004\\x009\\x000\\x000\\x00 \\x00 "
             "\\x00E\\x00n\\x00d\\x00\" is no instruction, label or remark, yet it takes an "
             "address of its own and runs as nothing\n",
             0},
            {"a jump to a label after the last of 256 instructions", full256,
             "FILE:256: warning: jump to label L1, after which no instruction follows: in a "
             "program of 256 instructions the jump lands on address 0\n",
             0},
            {"more instructions than addresses", long257,
             "FILE: Das Programm hat 257 Befehle; der Simulator fasst h\xC3\xB6"
             "chstens 256. Es "
             "wurde nichts geladen.\n",
             65},
        };
    }();
    return cases;
}

// Replaces every "FILE" in the report, so an expected text cannot contain that word in capitals
// for another purpose.
inline QString Report(const CheckCase& c, const QString& path) {
    return QString::fromStdString(c.report).replace("FILE", path);
}

// The rows of a _data function: the index of each case, named after it.
inline void AddRunRows() {
    // The column name and type must be the ones the test function fetches. A plain int also spares
    // RunCase a registration with Qt's meta-type system.
    QTest::addColumn<int>("runCase");
    for (std::size_t i = 0; i < RunCases().size(); ++i)
        QTest::newRow(RunCases()[i].name.c_str()) << int(i);
}
inline void AddCheckRows() {
    QTest::addColumn<int>("checkCase");
    for (std::size_t i = 0; i < CheckCases().size(); ++i)
        QTest::newRow(CheckCases()[i].name) << int(i);
}

// The last line of a text that ends in a line end.
inline std::string LastLine(const std::string& text) {
    // Line ends at the end are skipped first, however many there are. For "a\nb\n" the last other
    // character is at 2 and the line end before it at 1, so the result is "b".
    const std::size_t end = text.find_last_not_of('\n');
    // An empty text, or one of line ends only, has no last line.
    if (end == std::string::npos)
        return {};
    const std::size_t start = text.rfind('\n', end);
    // Without an earlier line end the text is a single line and starts at 0.
    const std::size_t first = start == std::string::npos ? 0 : start + 1;
    return text.substr(first, end - first + 1);
}

inline void CompareRun(const RunCase& c, int code, const std::string& out, const std::string& err) {
    // A failed QCOMPARE returns from this function only: the checks below are skipped, but the
    // calling test goes on after the call.
    QCOMPARE(code, c.code);
    QCOMPARE(QString::fromStdString(out), QString::fromStdString(c.printed));
    QCOMPARE(LastLine(err), c.finalStatus);
    // On failure the whole of standard error is shown, since the missing message alone would not
    // tell what the command wrote.
    QVERIFY2(err.find(c.message) != std::string::npos, err.c_str());
}

// Standard output has to match exactly, so the order of the messages counts as well as their text.
// Standard error is not looked at.
inline void CompareCheck(const CheckCase& c, const QString& path, int code,
                         const std::string& out) {
    QCOMPARE(code, c.code);
    QCOMPARE(QString::fromStdString(out), Report(c, path));
}

} // namespace clicases
