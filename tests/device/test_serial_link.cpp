// The serial link against a fake board on a pseudo-terminal, opened through the same port
// texts a user types: what every platform whose port opens a terminal must do. What one
// system adds (its port list, its reasons) is tested under tests/platform/<name>/.

#include "fake_port.h"
#include "serial_cases.h"

#include "device/serial_link.h"

#include <QtTest>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::string)

namespace {
const std::string Settings = SerialCases::BoardSettings;

// True when the link has the device locked: another opener cannot take the lock (or, for
// a user other than root, cannot even open the device).
bool lockedByTheLink(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return true;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

int callWithoutPort(SerialLink::SerialPort& link, SerialCases::Call call) {
    using Call = SerialCases::Call;
    switch (call) {
    case Call::SendText:
        return link.SendText("A");
    case Call::ReadByte:
        return link.ReadByte();
    case Call::BytesWaiting:
        return link.BytesWaiting();
    case Call::SetDtr:
        return link.SetDtr(true);
    case Call::SetRts:
        return link.SetRts(false);
    case Call::SetPortTimeouts:
        return link.SetPortTimeouts(300);
    }
    return -2;
}
} // namespace

class TestSerialLink : public QObject {
    Q_OBJECT

    // The port of the clock tests, which need no device.
    SerialLink::SerialPort link;

private slots:
    // Runs first: nothing has started the time base yet.
    void delayIsRightBeforeTheTimeBaseStarts() {
        const auto start = Clock::now();
        link.DelayMs(20);
        QVERIFY(msSince(start) >= 20);
    }

    void delayLastsAtLeastTheWait() {
        link.StartTimeBase();
        for (double ms : {1.0, 5.0}) {
            const auto start = Clock::now();
            const double before = link.ElapsedMs();
            link.DelayMs(ms);
            QVERIFY(msSince(start) >= ms);
            QVERIFY(link.ElapsedMs() - before >= ms);
        }
    }

    void delayOfNothingReturns() {
        link.DelayMs(0);
        link.DelayMs(-5);
        link.DelayMs(std::nan(""));
    }

    void elapsedFollowsTheClock() {
        link.StartTimeBase();
        const double first = link.ElapsedMs();
        QVERIFY(first >= 0);
        const auto start = Clock::now();
        link.DelayMs(10);
        const double passed = msSince(start);
        // The two clocks are read at slightly different moments; both are monotonic.
        QVERIFY(link.ElapsedMs() - first >= 10);
        QVERIFY(passed >= 10);
    }

    void openThroughPortText_data() {
        QTest::addColumn<std::string>("spec");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("held");
        for (const auto& row : SerialCases::OpenCases)
            QTest::newRow(row.name) << row.spec << row.result << row.held;
        QTest::newRow("USB0:") << "USB0:" + Settings << 1 << true;
    }
    void openThroughPortText() {
        QFETCH(std::string, spec);
        QFETCH(int, result);
        QFETCH(bool, held);
        // The board answers to every name the port texts use, COM3 (ttyS2) too: a text
        // without colon fails although its device is there. COM9 (ttyS8) stays missing.
        FakePort port;
        for (const char* terminal : {"ttyS9", "ttyS2", "ttyUSB0"})
            port.link(terminal);
        QCOMPARE(port.serial.OpenPort(spec), result);
        // An open port reaches the board; a failed open holds no port.
        QCOMPARE(port.serial.SendText("x"), held);
        if (held) {
            QVERIFY(port.board.waitForBytes(1, 2s));
            QCOMPARE(port.board.received(), std::string("x"));
        }
    }

    void openSetsUpTheLine_data() {
        QTest::addColumn<std::string>("settings");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("frame"); // CSIZE, PARENB, PARODD, CSTOPB bits
        // A pseudo-terminal keeps only 8 data bits, no parity and 1 stop bit.
        QTest::newRow("1000000,N,8,1") << Settings << int(B1000000) << int(CS8);
        QTest::newRow("115200,n,8,1") << std::string("115200,n,8,1") << int(B115200) << int(CS8);
    }
    void openSetsUpTheLine() {
        QFETCH(std::string, settings);
        QFETCH(int, speed);
        QFETCH(int, frame);
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + settings), 1);
        const termios line = port.board.lineSettings();
        QCOMPARE(int(cfgetospeed(&line)), speed);
        QCOMPARE(int(line.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB)), frame);
        // Raw bytes, no flow control, no parity checking, the receiver on.
        QCOMPARE(line.c_cflag & CRTSCTS, tcflag_t(0));
        QVERIFY(line.c_cflag & CREAD);
        QVERIFY(line.c_cflag & CLOCAL);
        QCOMPARE(line.c_iflag & (IXON | IXOFF | INPCK | ISTRIP | ICRNL | IGNCR | INLCR | PARMRK),
                 tcflag_t(0));
        QCOMPARE(line.c_oflag & OPOST, tcflag_t(0));
        QCOMPARE(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t(0));
    }

    // Like the Windows port: the device stays held with result 0.
    void settingsThatCannotBeAppliedKeepThePort_data() {
        QTest::addColumn<std::string>("settings");
        QTest::newRow("not a settings text") << std::string("junk");
        QTest::newRow("unknown baud rate") << std::string("12345,N,8,1");
        // The terminal refuses the frame; checked after setting, as tcsetattr takes any part.
        QTest::newRow("frame a pseudo-terminal refuses") << std::string("9600,E,7,2");
        QTest::newRow("nothing after the colon") << std::string();
    }
    void settingsThatCannotBeAppliedKeepThePort() {
        QFETCH(std::string, settings);
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + settings), 0);
        QVERIFY(port.serial.SendText("ab"));
        QVERIFY(port.board.waitForBytes(2, 2s));
        QCOMPARE(port.board.received(), std::string("ab"));
    }

    void portIsHeldExclusively() {
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        const int other = ::open(port.board.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (other >= 0) { // only root gets past TIOCEXCL; the lock stops it
            QCOMPARE(flock(other, LOCK_EX | LOCK_NB), -1);
            ::close(other);
        }
        // Reopening the held device works: it is closed first.
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        port.serial.ClosePort();
    }

    void portInUseElsewhereDoesNotOpen() {
        FakePort port;
        const int other = ::open(port.board.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(other >= 0);
        QCOMPARE(flock(other, LOCK_EX | LOCK_NB), 0);
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 0);
        QVERIFY(!port.serial.SendText("x"));
        ::close(other);
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
    }

    void sendTextWritesTheBytesBeforeAZero_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("bytes");
        for (const auto& row : SerialCases::SendCases)
            QTest::newRow(row.name) << row.text << row.arrives;
    }
    void sendTextWritesTheBytesBeforeAZero() {
        QFETCH(std::string, text);
        QFETCH(std::string, bytes);
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        QVERIFY(port.serial.SendText(text));
        port.serial.SendText("|"); // marks the end
        QVERIFY(port.board.waitForBytes(bytes.size() + 1, 2s));
        QCOMPARE(port.board.received(), bytes + "|");
    }

    void readByteReturnsEveryByteValue_data() {
        QTest::addColumn<int>("byte");
        for (int byte : SerialCases::ReceivedBytes)
            QTest::addRow("0x%02x", byte) << byte;
    }
    // A byte that waits comes back at once as 0..255; 0xFF is never taken for -1.
    void readByteReturnsEveryByteValue() {
        QFETCH(int, byte);
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        port.board.send(std::string(1, char(byte)));
        QVERIFY(waitForBytesWaiting(port.serial, 1));
        const auto start = Clock::now();
        QCOMPARE(port.serial.ReadByte(), byte);
        QVERIFY(msSince(start) < SerialCases::ReadTimeoutMs);
        QCOMPARE(port.serial.BytesWaiting(), 0);
    }

    void readByteWaitsForALateByte() {
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        std::thread board([&] {
            std::this_thread::sleep_for(50ms);
            port.board.send("z");
        });
        const int byte = port.serial.ReadByte();
        board.join();
        QCOMPARE(byte, int('z'));
    }

    void readByteGivesUpAfterTheTimeout() {
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        const auto start = Clock::now();
        QCOMPARE(port.serial.ReadByte(), -1);
        QVERIFY(msSince(start) >= SerialCases::ReadTimeoutMs);
    }

    void bytesWaitingAndPurge() {
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        port.board.send("12345");
        QVERIFY(waitForBytesWaiting(port.serial, 5));
        QCOMPARE(port.serial.BytesWaiting(), 5);
        port.serial.PurgePort();
        QCOMPARE(port.serial.BytesWaiting(), 0);
        port.board.send("6");
        QVERIFY(waitForBytesWaiting(port.serial, 1));
        QCOMPARE(port.serial.ReadByte(), int('6'));
    }

    void withoutAPortNothingHappens_data() {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("result");
        for (const auto& row : SerialCases::NoPortCases)
            QTest::newRow(row.name) << int(row.call) << row.result;
    }
    void withoutAPortNothingHappens() {
        QFETCH(int, call);
        QFETCH(int, result);
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        port.serial.ClosePort();
        port.serial.PurgePort();
        QCOMPARE(callWithoutPort(port.serial, SerialCases::Call(call)), result);
        port.serial.ClosePort();
        QVERIFY(!port.board.waitForBytes(1, 0s));
    }

    void modemLineRequestsReachTheObserver() {
        ModemCalls calls;
        FakePort port;
        port.serial.SetModemLineObserver(
            [&](const char* line, bool on) { calls.emplace_back(line, on); });
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        port.serial.SetDtr(true);
        port.serial.SetRts(false);
        port.serial.ClosePort();
        port.serial.SetDtr(false); // seen even without a port
        port.serial.SetModemLineObserver(nullptr);
        QCOMPARE(calls, afterOpen({{"DTR", true}, {"RTS", false}, {"DTR", false}}));
    }

    // The kernel raises DTR and RTS as the device opens: the link lowers them as soon as it
    // holds the lock, before it sets up the line, and again after the line settings, taken
    // or refused.
    void openLowersTheModemLinesFirst_data() {
        QTest::addColumn<std::string>("settings");
        QTest::addColumn<int>("result");
        QTest::newRow("settings taken") << Settings << 1;
        QTest::newRow("settings refused") << std::string("9600,E,7,2") << 0;
    }
    void openLowersTheModemLinesFirst() {
        QFETCH(std::string, settings);
        QFETCH(int, result);
        FakePort port;
        const termios before = port.board.lineSettings();
        struct Call {
            std::string line;
            bool on, locked, speedSet;
        };
        std::vector<Call> calls;
        port.serial.SetModemLineObserver([&](const char* line, bool on) {
            const termios now = port.board.lineSettings();
            calls.push_back({line, on, lockedByTheLink(port.board.devicePath()),
                             cfgetospeed(&now) != cfgetospeed(&before)});
        });
        QCOMPARE(port.serial.OpenPort("COM4:" + settings), result);
        port.serial.SetModemLineObserver(nullptr);
        QCOMPARE(int(calls.size()), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(calls[i].line, std::string(i % 2 == 0 ? "DTR" : "RTS"));
            QVERIFY(!calls[i].on);
            QVERIFY(calls[i].locked);
            QCOMPARE(calls[i].speedSet, i >= 2);
        }
    }

    // Held by another opener: the port is not taken, and its lines are not touched.
    void portInUseIsLeftUntouched() {
        FakePort port;
        const int other = ::open(port.board.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(other >= 0);
        QCOMPARE(flock(other, LOCK_EX | LOCK_NB), 0);
        ModemCalls calls;
        port.serial.SetModemLineObserver(
            [&](const char* line, bool on) { calls.emplace_back(line, on); });
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 0);
        port.serial.SetModemLineObserver(nullptr);
        ::close(other);
        QCOMPARE(calls, ModemCalls());
    }

    void vanishedBoardEndsEveryOperationAtOnce() {
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        port.board.vanish();
        QVERIFY(!port.serial.SendText(std::string(100, 'x')));
        QVERIFY(port.serial.WriteFailed());
        QVERIFY2(port.serial.FailureReason().find(": the board was unplugged; ") !=
                     std::string::npos,
                 port.serial.FailureReason().c_str());
        QCOMPARE(port.serial.ReadByte(), -1);
        QCOMPARE(port.serial.BytesWaiting(), 0);
        port.serial.PurgePort();
        port.serial.SetDtr(true);
        // The device is gone; another board under the same name opens again.
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 0);
        FakePort next;
        port.serial.SetDeviceFolder(next.folder());
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
    }

    void fullBufferEndsTheWriteAfterItsTimeout() {
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        port.board.pauseReading(true);
        // A board that reads nothing: once the buffers are full a write gives up after
        // its time-out instead of hanging, and the port counts as closed.
        std::size_t accepted = 0;
        const std::string block(256, 'x');
        while (port.serial.SendText(block) && accepted < (1u << 24))
            accepted += block.size();
        QVERIFY(accepted > 0);
        QVERIFY(accepted < (1u << 24));
        QVERIFY(port.serial.WriteFailed());
        QVERIFY2(port.serial.FailureReason().find("the board does not read") != std::string::npos,
                 port.serial.FailureReason().c_str());
        QVERIFY(!port.serial.SendText("x"));
        port.board.pauseReading(false);
        QVERIFY(port.board.waitForBytes(accepted, 5s));
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1); // opened again, it works
        QCOMPARE(port.serial.FailureReason(), std::string());
        QVERIFY(port.serial.SendText("y"));
    }

    // A write waits for the board as long as the line speed makes a full transmit queue
    // (4 KB) take, more than twice over, and never less than at the board's 1,000,000 baud.
    void writeTimeoutFollowsTheLineSpeed_data() {
        QTest::addColumn<long>("baud");
        QTest::addColumn<int>("ms");
        QTest::newRow("1000000") << 1000000L << 100;
        QTest::newRow("2000000") << 2000000L << 100;
        QTest::newRow("115200") << 115200L << 869;
        QTest::newRow("9600") << 9600L << 10417;
        QTest::newRow("no speed") << 0L << 100;
    }
    void writeTimeoutFollowsTheLineSpeed() {
        QFETCH(long, baud);
        QTEST(int(SerialLink::WriteTimeoutMs(baud)), "ms");
        if (baud > 0)
            QVERIFY(SerialLink::WriteTimeoutMs(baud) * 1e-3 * baud / 10 > 2 * 4096);
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "test_serial_link.moc"
