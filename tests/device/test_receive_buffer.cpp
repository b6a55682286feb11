// The bounded buffer of received bytes: what it keeps, what it drops, and where it says so.

#include "device/receive_buffer.h"

#include <QtTest>

#include <string>
#include <vector>

using veltrix::ReceiveBuffer;
using Steps = std::vector<std::string>;

// Drives the receive buffer through short scripts and compares what comes out with an expected
// text. Each row's steps go through run into a fresh buffer, and drain then takes it empty and
// writes bytes and losses as one string. A row thus shows in one line which bytes stayed, how many
// went and where the gap lies.
Q_DECLARE_METATYPE(Steps)

namespace {

constexpr auto Capacity = ReceiveBuffer::Capacity;

// Runs steps: "+bytes" adds them, "+<n>x" adds n times x, "-<n>" notes n bytes lost.
void run(ReceiveBuffer& buffer, const Steps& steps) {
    for (const std::string& step : steps) {
        // Every step needs its sign: a first character other than '-' counts as an add, and an
        // empty step makes substr throw.
        if (step[0] == '-') {
            buffer.NoteLost(std::stoull(step.substr(1)));
        } else if (step.size() > 2 && step[1] == '<') {
            const std::size_t end = step.find('>');
            // The whole block goes in with one Add, so a single call can exceed the bound: "+<5>x"
            // adds "xxxxx".
            buffer.Add(std::string(std::stoul(step.substr(2, end - 2)), step[end + 1]));
        } else {
            buffer.Add(step.substr(1));
        }
    }
}

// Everything taken, a loss as "[n]", a run of more than three equal bytes as "x*n".
std::string drain(ReceiveBuffer& buffer) {
    std::string out;
    char last = 0;
    std::size_t run = 0;
    const auto flush = [&] {
        // With nothing pending this appends an empty string, so a flush at a loss or at the end
        // needs no check.
        out += run > 3 ? std::string(1, last) + "*" + std::to_string(run) : std::string(run, last);
        run = 0;
    };
    for (;;) {
        const ReceiveBuffer::Next next = buffer.Take();
        // Comes before the end check, because a loss after the last byte arrives together with a
        // negative byte. The flush keeps equal bytes on both sides of a loss apart.
        if (next.lostBefore > 0) {
            flush();
            out += "[" + std::to_string(next.lostBefore) + "]";
        }
        if (next.byte < 0)
            break;
        if (run > 0 && char(next.byte) != last)
            flush();
        last = char(next.byte);
        ++run;
    }
    flush();
    return out;
}

} // namespace

class TestReceiveBuffer : public QObject {
    Q_OBJECT

private slots:
    void keepsTheNewestAndSaysWhereBytesWereLost_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<std::string>("taken");
        const std::string full = std::to_string(Capacity);
        QTest::newRow("within the bound") << Steps{"+ab", "+c"} << std::string("abc");
        QTest::newRow("full to the byte") << Steps{"+<" + full + ">x"} << "x*" + full;
        QTest::newRow("the oldest make room")
            << Steps{"+<" + full + ">x", "+yz"} << "[2]x*" + std::to_string(Capacity - 2) + "yz";
        // Two bytes and then Capacity + 5 make 7 too many: a, b and five of the y's go.
        QTest::newRow("one block beyond the bound")
            << Steps{"+ab", "+<" + std::to_string(Capacity + 5) + ">y"} << "[7]y*" + full;
        QTest::newRow("lost on the way, between bytes")
            << Steps{"+ab", "-3", "+c"} << std::string("ab[3]c");
        QTest::newRow("lost at the end") << Steps{"+a", "-2"} << std::string("a[2]");
        QTest::newRow("losses in a row are one")
            << Steps{"+a", "-2", "-3", "+b"} << std::string("a[5]b");
        // The gap adds up what was dropped and what was noted: a and b, the 3 lost, then c, 6 in
        // all.
        QTest::newRow("a loss that the bound overtakes")
            << Steps{"+ab", "-3", "+c", "+<" + full + ">z"} << "[6]z*" + full;
        // A noted loss takes no room: only y and z push out two x's, and the 4 stays between x and
        // y.
        QTest::newRow("a later loss stays in its place")
            << Steps{"+<" + full + ">x", "-4", "+y", "+z"}
            << "[2]x*" + std::to_string(Capacity - 2) + "[4]yz";
    }
    void keepsTheNewestAndSaysWhereBytesWereLost() {
        QFETCH(Steps, steps);
        ReceiveBuffer buffer;
        run(buffer, steps);
        // Checked before drain, which empties the buffer.
        QVERIFY(buffer.Size() <= Capacity);
        QTEST(drain(buffer), "taken");
        QCOMPARE(buffer.Size(), std::size_t(0));
    }

    void clearForgetsBytesAndLosses() {
        ReceiveBuffer buffer;
        run(buffer, {"+ab", "-3", "+c"});
        // A loss that outlived this would show as a "[n]" before d.
        buffer.Clear();
        run(buffer, {"+d"});
        QCOMPARE(drain(buffer), std::string("d"));
    }
};

QTEST_APPLESS_MAIN(TestReceiveBuffer)
#include "test_receive_buffer.moc"
