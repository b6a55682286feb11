// The POSIX serial link against a fake board on a pseudo-terminal, opened through the
// same port texts a user types.

#include "fake_port.h"
#include "fake_sysfs.h"
#include "serial_cases.h"

#include "device/serial_link.h"
#include "platform/linux/open_failure.h"

#include <QtTest>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {
const std::string Settings = SerialCases::BoardSettings;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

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

// A /proc with the processes a test makes up, each holding the files it is given.
class FakeProc {
public:
    FakeProc() {
        char pattern[] = "/tmp/veltrix-proc-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    ~FakeProc() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    void process(int pid, const std::string& name, const std::vector<std::string>& openFiles) {
        const std::string dir = folder_ + "/" + std::to_string(pid);
        std::filesystem::create_directories(dir + "/fd");
        std::ofstream(dir + "/comm") << name << "\n";
        for (std::size_t i = 0; i < openFiles.size(); ++i)
            std::filesystem::create_symlink(openFiles[i], dir + "/fd/" + std::to_string(i + 3));
    }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

// A system view made up for a test, with the fake /proc and one group for every id.
SerialLink::SystemView viewWith(const std::string& procFolder, const std::string& group,
                                std::vector<std::string> members,
                                std::vector<unsigned> processGroups = {}) {
    SerialLink::SystemView view;
    view.procFolder = procFolder;
    view.group = [=](unsigned) {
        return std::optional<SerialLink::SystemView::Group>({group, members});
    };
    view.userName = "ada";
    view.processGroups = std::move(processGroups);
    return view;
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

    // The scan reads the system's description of its terminals and opens nothing.
    void presentPortsHaveADeviceBehindThem() {
        FakeSysClassTty sys;
        sys.port("ttyUSB0");
        sys.port("ttyACM0");
        sys.port("ttyS0", 4);  // a 16550A
        sys.port("ttyS1", 0);  // a placeholder without hardware
        sys.port("ttyS10", 4); // sorts after ttyS0 by number
        sys.port("ttyS2", 4);
        sys.virtualTerminal("tty0");
        sys.virtualTerminal("ptmx");
        sys.unboundPort("ttyUSB1");
        sys.port("ttyUSB1000"); // too long for a port text: left out of the texts
        QCOMPARE(veltrix::PresentSerialPorts(),
                 (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0",
                                           "ttyUSB1000"}));
        QCOMPARE(veltrix::PresentPortTexts(),
                 (std::vector<std::string>{"ACM0:", "COM1:", "COM3:", "COM11:", "USB0:"}));
    }

    void noSysfsMeansNoPorts() {
        veltrix::SetSysClassTtyFolder("/nonexistent/veltrix");
        QVERIFY(veltrix::PresentSerialPorts().empty());
        veltrix::SetSysClassTtyFolder("/sys/class/tty");
    }

    // Causes that a test can bring about for real, through the port texts a user types.
    void failedOpenSaysWhy_data() {
        QTest::addColumn<std::string>("spec");
        QTest::addColumn<std::string>("device"); // the path in the reason, under the folder
        QTest::addColumn<std::string>("cause");
        QTest::addColumn<std::string>("remedy");
        const std::string ports = "serial ports present now: ACM0:, USB0:";
        QTest::newRow("no colon") << "COM3" + Settings << std::string()
                                  << std::string("the port text names no device") << ports;
        QTest::newRow("a name of no port")
            << "COM0:" + Settings << std::string() << std::string("\"COM0\" names no serial device")
            << ports;
        QTest::newRow("no such device") << "COM5:" + Settings << std::string("/ttyS4")
                                        << std::string(": no such device; ") << ports;
        QTest::newRow("not a terminal") << "COM7:" + Settings << std::string("/ttyS6")
                                        << std::string(": not a serial device") << ports;
        QTest::newRow("no valid settings")
            << std::string("COM4:fast,N,8,1") << std::string("/ttyS3")
            << std::string(": the line settings \"fast,N,8,1\" are no valid settings text")
            << std::string();
        QTest::newRow("a speed the port cannot run")
            << std::string("COM4:12345,N,8,1") << std::string("/ttyS3")
            << std::string(": the port refused the line settings \"12345,N,8,1\"")
            << std::string("it cannot run at 12345 baud");
    }
    void failedOpenSaysWhy() {
        QFETCH(std::string, spec);
        QFETCH(std::string, device);
        QFETCH(std::string, cause);
        QFETCH(std::string, remedy);
        FakeSysClassTty sys;
        sys.port("ttyUSB0");
        sys.port("ttyACM0");
        FakePort port;
        std::ofstream(port.folder() + "/ttyS6") << "a plain file\n";
        QCOMPARE(port.serial.OpenPort(spec), 0);
        const std::string reason = port.serial.FailureReason();
        if (!device.empty())
            QCOMPARE(reason.substr(0, port.folder().size() + device.size()),
                     port.folder() + device);
        QVERIFY2(contains(reason, cause), reason.c_str());
        QVERIFY2(contains(reason, remedy), reason.c_str());
        QVERIFY(reason.find('\n') == std::string::npos);
        // A good open clears it.
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        QCOMPARE(port.serial.FailureReason(), std::string());
    }

    void noPortsPresentIsSaidSo() {
        FakeSysClassTty sys;
        FakePort port;
        QCOMPARE(port.serial.OpenPort("COM5:" + Settings), 0);
        QVERIFY2(contains(port.serial.FailureReason(),
                          "no serial port is present now (is the adapter plugged in?)"),
                 port.serial.FailureReason().c_str());
    }

    // Another program holds the port: its name and process id when its open files can be
    // seen, else only that it is in use.
    void portInUseNamesItsHolder_data() {
        QTest::addColumn<bool>("holderVisible");
        QTest::addColumn<std::string>("expected");
        QTest::newRow("holder found")
            << true
            << std::string(": in use by minicom (process 4242); close it, then choose "
                           "the port again");
        QTest::newRow("holder not found")
            << false
            << std::string(": in use by another program; close it, then choose the "
                           "port again");
    }
    void portInUseNamesItsHolder() {
        QFETCH(bool, holderVisible);
        QFETCH(std::string, expected);
        FakePort port;
        FakeProc proc;
        proc.process(17, "bash", {"/dev/null"});
        if (holderVisible)
            proc.process(4242, "minicom", {"/dev/null", port.folder() + "/ttyS3"});
        SerialLink::SetSystemView(viewWith(proc.folder(), "dialout", {}));
        const int other = ::open(port.board.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(other >= 0);
        QCOMPARE(flock(other, LOCK_EX | LOCK_NB), 0);
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 0);
        ::close(other);
        SerialLink::SetSystemView(std::nullopt);
        QCOMPARE(port.serial.FailureReason(), port.folder() + "/ttyS3" + expected);
    }

    // Causes that root, as the tests run in CI, never meets: the reason for the error the
    // open would have given.
    void reasonForTheSystemError_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<std::string>("holder"); // the name of a process holding the device
        QTest::addColumn<std::vector<std::string>>("members");
        QTest::addColumn<bool>("groupInProcess");
        QTest::addColumn<std::string>("expected"); // after the path
        using Names = std::vector<std::string>;
        QTest::newRow("not in the group")
            << EACCES << std::string() << Names{"bob"} << false
            << std::string(": permission denied; the device belongs to group dialout: run "
                           "\"sudo usermod -aG dialout ada\", then log out and in again");
        QTest::newRow("in the group, not yet in this session")
            << EACCES << std::string() << Names{"bob", "ada"} << false
            << std::string(": permission denied; you were added to its group dialout after "
                           "this session began: log out and in again");
        QTest::newRow("the process has the group")
            << EACCES << std::string() << Names{"ada"} << true
            << std::string(": permission denied, although this program runs in the device's "
                           "group dialout");
        QTest::newRow("busy, holder unknown")
            << EBUSY << std::string() << Names{} << false
            << std::string(": in use by another program; close it, then choose the port again");
        QTest::newRow("the modem manager probes it")
            << EBUSY << std::string("ModemManager") << Names{} << false
            << std::string(": in use by ModemManager (process 812), which probes a new modem "
                           "port for some seconds after it is plugged in: choose the port "
                           "again in a moment");
        QTest::newRow("the braille service took it")
            << EBUSY << std::string("brltty") << Names{} << false
            << std::string(": in use by brltty (process 812), the braille-display service: "
                           "remove it (\"sudo apt remove brltty\") and plug the adapter in again");
        QTest::newRow("a placeholder without hardware")
            << EIO << std::string() << Names{} << false
            << std::string(": input/output error: no serial hardware stands behind this port; "
                           "serial ports present now: USB0:");
        QTest::newRow("any other error")
            << EROFS << std::string() << Names{} << false << ": " + std::string(strerror(EROFS));
    }
    void reasonForTheSystemError() {
        QFETCH(int, error);
        QFETCH(std::string, holder);
        QFETCH(std::vector<std::string>, members);
        QFETCH(bool, groupInProcess);
        QFETCH(std::string, expected);
        FakeSysClassTty sys;
        sys.port("ttyUSB0");
        FakePort port;
        const std::string device = port.board.devicePath();
        FakeProc proc;
        if (!holder.empty())
            proc.process(812, holder, {device});
        ::chmod(device.c_str(), 0660); // a pseudo-terminal's group may only write
        // The group is read from the device: the fake group lookup answers only for its id.
        struct stat info {};
        QCOMPARE(::stat(device.c_str(), &info), 0);
        SerialLink::SystemView view =
            viewWith(proc.folder(), "dialout", members,
                     groupInProcess ? std::vector<unsigned>{unsigned(info.st_gid)}
                                    : std::vector<unsigned>{});
        view.group = [&, gid = info.st_gid](unsigned asked) {
            return asked == gid ? std::optional<SerialLink::SystemView::Group>({"dialout", members})
                                : std::nullopt;
        };
        SerialLink::SetSystemView(view);
        const std::string reason = SerialLink::ExplainOpenError(device, error);
        SerialLink::SetSystemView(std::nullopt);
        QCOMPARE(reason, device + expected);
    }

    void deviceOpenToItsOwnerOnly() {
        char pattern[] = "/tmp/veltrix-device-XXXXXX";
        const int fd = mkstemp(pattern);
        QVERIFY(fd >= 0);
        fchmod(fd, 0600);
        ::close(fd);
        const std::string reason = SerialLink::ExplainOpenError(pattern, EACCES);
        ::unlink(pattern);
        QCOMPARE(reason, std::string(pattern) + ": permission denied; only the device's owner "
                                                "may open it");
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
