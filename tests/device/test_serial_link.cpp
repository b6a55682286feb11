// The POSIX serial link against a fake board on a pseudo-terminal, opened through the
// same port texts a user types.

#include "fake_port.h"

#include "device/serial_link.h"
#include "device/serial_link_posix.h"

#include <QtTest>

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
const std::string Settings = "1000000,N,8,1";
} // namespace

class TestSerialLink : public QObject {
    Q_OBJECT

private slots:
    // Runs first: nothing has started the time base yet.
    void delayIsRightBeforeTheTimeBaseStarts() {
        const auto start = Clock::now();
        SerialLink::DelayMs(20);
        QVERIFY(msSince(start) >= 20);
    }

    void delayLastsAtLeastTheWait() {
        SerialLink::StartTimeBase();
        for (double ms : {1.0, 5.0}) {
            const auto start = Clock::now();
            const double before = SerialLink::ElapsedMs();
            SerialLink::DelayMs(ms);
            QVERIFY(msSince(start) >= ms);
            QVERIFY(SerialLink::ElapsedMs() - before >= ms);
        }
    }

    void delayOfNothingReturns() {
        SerialLink::DelayMs(0);
        SerialLink::DelayMs(-5);
        SerialLink::DelayMs(std::nan(""));
    }

    void elapsedFollowsTheClock() {
        SerialLink::StartTimeBase();
        const double first = SerialLink::ElapsedMs();
        QVERIFY(first >= 0);
        const auto start = Clock::now();
        SerialLink::DelayMs(10);
        const double passed = msSince(start);
        // The two clocks are read at slightly different moments; both are monotonic.
        QVERIFY(SerialLink::ElapsedMs() - first >= 10);
        QVERIFY(passed >= 10);
    }

    void openThroughPortText_data() {
        QTest::addColumn<std::string>("terminal");
        QTest::addColumn<std::string>("portText");
        QTest::addColumn<int>("result");
        QTest::newRow("COM4:") << std::string("ttyS3") << std::string("COM4:") << 1;
        QTest::newRow("COM10: through the prefix")
            << std::string("ttyS9") << std::string("COM10:") << 1;
        QTest::newRow("USB0:") << std::string("ttyUSB0") << std::string("USB0:") << 1;
        QTest::newRow("without colon") << std::string("ttyS2") << std::string("COM3") << 0;
        QTest::newRow("missing device") << std::string("ttyS3") << std::string("COM5:") << 0;
        QTest::newRow("empty port text") << std::string("ttyS3") << std::string() << 0;
    }
    void openThroughPortText() {
        QFETCH(std::string, terminal);
        QFETCH(std::string, portText);
        QFETCH(int, result);
        FakePort port(terminal);
        QCOMPARE(SerialLink::OpenPort(portText + Settings), result);
        // An open port reaches the board; a failed open holds no port.
        QCOMPARE(SerialLink::SendText("x"), result == 1);
        if (result == 1) {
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
        QCOMPARE(SerialLink::OpenPort("COM4:" + settings), 1);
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
        QCOMPARE(SerialLink::OpenPort("COM4:" + settings), 0);
        QVERIFY(SerialLink::SendText("ab"));
        QVERIFY(port.board.waitForBytes(2, 2s));
        QCOMPARE(port.board.received(), std::string("ab"));
    }

    void portIsHeldExclusively() {
        FakePort port;
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
        const int other = ::open(port.board.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (other >= 0) { // only root gets past TIOCEXCL; the lock stops it
            QCOMPARE(flock(other, LOCK_EX | LOCK_NB), -1);
            ::close(other);
        }
        // Reopening the held device works: it is closed first.
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
        SerialLink::ClosePort();
    }

    void portInUseElsewhereDoesNotOpen() {
        FakePort port;
        const int other = ::open(port.board.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(other >= 0);
        QCOMPARE(flock(other, LOCK_EX | LOCK_NB), 0);
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 0);
        QVERIFY(!SerialLink::SendText("x"));
        ::close(other);
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
    }

    void sendTextWritesTheBytesBeforeAZero_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("bytes");
        QTest::newRow("three letters and CR") << std::string("abc\r") << std::string("abc\r");
        QTest::newRow("cut at a zero") << std::string("ab\0cd", 5) << std::string("ab");
        QTest::newRow("high bytes pass") << std::string("\xff\x80") << std::string("\xff\x80");
    }
    void sendTextWritesTheBytesBeforeAZero() {
        QFETCH(std::string, text);
        QFETCH(std::string, bytes);
        FakePort port;
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
        QVERIFY(SerialLink::SendText(text));
        SerialLink::SendText("|"); // marks the end
        QVERIFY(port.board.waitForBytes(bytes.size() + 1, 2s));
        QCOMPARE(port.board.received(), bytes + "|");
    }

    void readByteReturnsEveryByteValue_data() {
        QTest::addColumn<int>("byte");
        QTest::newRow("0x00") << 0x00;
        QTest::newRow("A") << int('A');
        QTest::newRow("CR") << 13;
        QTest::newRow("0xFF is 255, not -1") << 0xFF;
    }
    void readByteReturnsEveryByteValue() {
        QFETCH(int, byte);
        FakePort port;
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
        port.board.send(std::string(1, char(byte)));
        QVERIFY(waitForBytesWaiting(1));
        QCOMPARE(SerialLink::ReadByte(), byte);
    }

    void readByteWaitsForALateByte() {
        FakePort port;
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
        std::thread board([&] {
            std::this_thread::sleep_for(50ms);
            port.board.send("z");
        });
        const int byte = SerialLink::ReadByte();
        board.join();
        QCOMPARE(byte, int('z'));
    }

    void readByteGivesUpAfterTheTimeout() {
        FakePort port;
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
        const auto start = Clock::now();
        QCOMPARE(SerialLink::ReadByte(), -1);
        QVERIFY(msSince(start) >= 300);
    }

    void bytesWaitingAndPurge() {
        FakePort port;
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
        port.board.send("12345");
        QVERIFY(waitForBytesWaiting(5));
        QCOMPARE(SerialLink::BytesWaiting(), 5);
        SerialLink::PurgePort();
        QCOMPARE(SerialLink::BytesWaiting(), 0);
        port.board.send("6");
        QVERIFY(waitForBytesWaiting(1));
        QCOMPARE(SerialLink::ReadByte(), int('6'));
    }

    void withoutAPortNothingHappens() {
        SerialLink::ClosePort();
        QVERIFY(!SerialLink::SendText("x"));
        QVERIFY(!SerialLink::SetDtr(true));
        QVERIFY(!SerialLink::SetRts(false));
        QVERIFY(!SerialLink::SetPortTimeouts(300));
        SerialLink::PurgePort();
        QCOMPARE(SerialLink::BytesWaiting(), 0);
        QCOMPARE(SerialLink::ReadByte(), -1);
        SerialLink::ClosePort();
    }

    void modemLineRequestsReachTheObserver() {
        std::vector<std::pair<std::string, bool>> calls;
        SerialLink::SetModemLineObserver(
            [&](const char* line, bool on) { calls.emplace_back(line, on); });
        FakePort port;
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
        SerialLink::SetDtr(true);
        SerialLink::SetRts(false);
        SerialLink::ClosePort();
        SerialLink::SetDtr(false); // seen even without a port
        SerialLink::SetModemLineObserver(nullptr);
        const std::vector<std::pair<std::string, bool>> expected{
            {"DTR", true}, {"RTS", false}, {"DTR", false}};
        QCOMPARE(calls, expected);
    }

    void vanishedBoardEndsEveryOperationAtOnce() {
        FakePort port;
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
        port.board.vanish();
        QVERIFY(!SerialLink::SendText(std::string(100, 'x')));
        QCOMPARE(SerialLink::ReadByte(), -1);
        QCOMPARE(SerialLink::BytesWaiting(), 0);
        SerialLink::PurgePort();
        SerialLink::SetDtr(true);
        // The device is gone; another board under the same name opens again.
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 0);
        FakePort next;
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
    }

    void fullBufferEndsTheWriteAfterItsTimeout() {
        FakePort port;
        QCOMPARE(SerialLink::OpenPort("COM4:" + Settings), 1);
        port.board.pauseReading(true);
        // A board that reads nothing: once the buffers are full a write gives up after
        // its time-out instead of hanging.
        SerialLink::SetPortTimeouts(10);
        std::size_t accepted = 0;
        while (SerialLink::SendText("x") && accepted < (1u << 24))
            ++accepted;
        SerialLink::SetPortTimeouts(300);
        QVERIFY(accepted > 0);
        QVERIFY(accepted < (1u << 24));
        port.board.pauseReading(false);
        QVERIFY(port.board.waitForBytes(accepted, 5s));
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "test_serial_link.moc"
