// What Linux adds to the serial link: the ports that sysfs lists, and why an open failed as
// Linux can tell it (the device's group, the program that holds it), against the fake board
// on a pseudo-terminal and a made-up /sys/class/tty and /proc.

#include "fake_sysfs.h"

#include "device/fake_port.h"
#include "device/serial_cases.h"
#include "device/serial_link.h"
#include "device/serial_ports.h"
#include "platform/linux/open_failure.h"

#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The data tables below have columns of these types, and QTest passes each cell from its row to
// QFETCH through Qt's meta-type system.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {
const std::string Settings = SerialCases::BoardSettings;

// An empty part counts as found, since find gives 0 for it; a table row with no remedy passes its
// check that way.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A /proc with the processes a test makes up, each holding the files it is given.
class FakeProc {
public:
    FakeProc() {
        // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/veltrix-proc-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    ~FakeProc() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Lays out one process as /proc shows it: its name in comm and a symbolic link in fd for each
    // open file. The links need no existing target. A pid may be given files once per fixture,
    // because creating a link that is already there throws.
    void process(int pid, const std::string& name, const std::vector<std::string>& openFiles) {
        const std::string dir = folder_ + "/" + std::to_string(pid);
        std::filesystem::create_directories(dir + "/fd");
        // The unnamed stream closes at the end of the statement, so the name is on disk before
        // anything scans the folder. Descriptors then count from 3, after the standard streams:
        // the second file given becomes fd/4.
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
    // Captured by value, because the view keeps this lookup after viewWith has returned and its
    // parameters are gone.
    view.group = [=](unsigned) {
        return std::optional<SerialLink::SystemView::Group>({group, members});
    };
    // The user that the permission cases reason about: whether "ada" is among the group's members
    // decides which remedy is expected.
    view.userName = "ada";
    view.processGroups = std::move(processGroups);
    return view;
}
} // namespace

// Each test sets up its fakes before it asks for a reason, since the reason is drawn from them. A
// system view set with SetSystemView outlasts the call that set it, so the tests withdraw it
// before comparing the reason: a failed QCOMPARE returns at once and would leave the view to the
// tests that follow.
class TestLinuxPorts : public QObject {
    Q_OBJECT

private slots:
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
        // Listed nowhere below: a device folder alone is not enough without a driver bound to it.
        sys.unboundPort("ttyUSB1");
        sys.port("ttyUSB1000"); // too long for a port text: left out of the texts
        // Ordered by kind of port and then by number, not as plain text, which would put ttyS10
        // before ttyS2.
        QCOMPARE(veltrix::PresentSerialPorts(),
                 (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0",
                                           "ttyUSB1000"}));
        // COM numbers are one above the ttyS numbers, so ttyS0 is COM1: and ttyS10 is COM11:.
        // COM2: is absent because ttyS1 has type 0.
        QCOMPARE(veltrix::PresentPortTexts(),
                 (std::vector<std::string>{"ACM0:", "COM1:", "COM3:", "COM11:", "USB0:"}));
    }

    // A scan of a folder that does not exist has to end in an empty list, not in an exception. The
    // usual folder is set again for the tests after it.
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
        // Has to match the ports that failedOpenSaysWhy creates, in the order of the scan: ttyACM0
        // before ttyUSB0.
        const std::string ports = "serial ports present now: ACM0:, USB0:";
        QTest::newRow("no colon") << "COM3" + Settings << std::string()
                                  << std::string("the port text names no device") << ports;
        // COM1: is ttyS0, so a COM0: would have to be a terminal numbered -1. No path is expected
        // in the reason, as none can be formed.
        QTest::newRow("a name of no port")
            << "COM0:" + Settings << std::string() << std::string("\"COM0\" names no serial device")
            << ports;
        QTest::newRow("no such device") << "COM5:" + Settings << std::string("/ttyS4")
                                        << std::string(": no such device; ") << ports;
        // COM7: leads to ttyS6, which the test creates as a plain file: the path exists, but it is
        // no terminal.
        QTest::newRow("not a terminal") << "COM7:" + Settings << std::string("/ttyS6")
                                        << std::string(": not a serial device") << ports;
        // COM4: is the port with the fake board behind it, so the device itself is in order and
        // the settings text alone is at fault. The empty remedy means that none is checked.
        QTest::newRow("no valid settings")
            << std::string("COM4:fast,N,8,1") << std::string("/ttyS3")
            << std::string(": the line settings \"fast,N,8,1\" are no valid settings text")
            << std::string();
        // Unlike the row before, this text is well formed; it is the port that turns the speed
        // down, and the reason has to name that speed.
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
        // Must be in place before the open, because the remedies list the ports present at that
        // time.
        FakeSysClassTty sys;
        sys.port("ttyUSB0");
        sys.port("ttyACM0");
        FakePort port;
        std::ofstream(port.folder() + "/ttyS6") << "a plain file\n";
        QCOMPARE(port.serial.OpenPort(spec), 0);
        const std::string reason = port.serial.FailureReason();
        // Where a path is expected, the reason has to begin with it: for "/ttyS4" the folder's
        // length plus 6 characters are compared. The rows without a device skip this.
        if (!device.empty())
            QCOMPARE(reason.substr(0, port.folder().size() + device.size()),
                     port.folder() + device);
        QVERIFY2(contains(reason, cause), reason.c_str());
        QVERIFY2(contains(reason, remedy), reason.c_str());
        // The reason has to stay on a single line.
        QVERIFY(reason.find('\n') == std::string::npos);
        // A good open clears it.
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 1);
        QCOMPARE(port.serial.FailureReason(), std::string());
    }

    // The fake folder is left empty, so the remedy cannot list any ports and has to ask about the
    // adapter instead.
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
        // Name and process id are those of the process that the test adds to the fake /proc when
        // the holder is visible.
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
        // A process that does not hold the port, there in both rows: the reason must not name it.
        proc.process(17, "bash", {"/dev/null"});
        if (holderVisible)
            proc.process(4242, "minicom", {"/dev/null", port.folder() + "/ttyS3"});
        SerialLink::SetSystemView(viewWith(proc.folder(), "dialout", {}));
        // O_NOCTTY keeps the terminal from becoming this process's controlling one, and O_NONBLOCK
        // keeps the open from waiting for a carrier.
        const int other = ::open(port.board.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(other >= 0);
        // A flock lock belongs to the open file description, not to the process, so this second
        // descriptor shuts out the port's own open just as another program would.
        QCOMPARE(flock(other, LOCK_EX | LOCK_NB), 0);
        QCOMPARE(port.serial.OpenPort("COM4:" + Settings), 0);
        ::close(other);
        SerialLink::SetSystemView(std::nullopt);
        // Read after the lock and the made-up view are gone, so the text has to have been settled
        // while the open failed.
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
        // The three permission rows differ in two facts: whether ada is a member of the group, and
        // whether the process runs with it. Here neither holds, so she has to be added first.
        QTest::newRow("not in the group")
            << EACCES << std::string() << Names{"bob"} << false
            << std::string(": permission denied; the device belongs to group dialout: run "
                           "\"sudo usermod -aG dialout ada\", then log out and in again");
        // Membership is read at login, so a member whose process lacks the group needs a new
        // session and not another usermod.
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
        // USB0: is the port that the test puts into its fake sysfs; the list comes from there.
        QTest::newRow("a placeholder without hardware")
            << EIO << std::string() << Names{} << false
            << std::string(": input/output error: no serial hardware stands behind this port; "
                           "serial ports present now: USB0:");
        // An error without advice of its own gives the system's text, taken from strerror here too
        // so that the row does not depend on its wording.
        QTest::newRow("any other error")
            << EROFS << std::string() << Names{} << false << ": " + std::string(strerror(EROFS));
    }

    // Hands the error number straight to ExplainOpenError and opens nothing, which is how the
    // permission rows work for root as well.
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
        // Replaces the lookup that answers for every id: asked for a wrong one, it now gives
        // nothing and the group's name would be missing from the reason. It refers to the local
        // members, so the view has to be withdrawn before this function ends.
        view.group = [&, gid = info.st_gid](unsigned asked) {
            return asked == gid ? std::optional<SerialLink::SystemView::Group>({"dialout", members})
                                : std::nullopt;
        };
        SerialLink::SetSystemView(view);
        const std::string reason = SerialLink::ExplainOpenError(
            device, error, {SerialLink::platform::Wording::Window, veltrix::PresentPortsReason});
        SerialLink::SetSystemView(std::nullopt);
        QCOMPARE(reason, device + expected);
    }

    // With mode 0600 the group has no access either, so joining it would not help and the reason
    // must not suggest it. A plain file stands for the device.
    void deviceOpenToItsOwnerOnly() {
        char pattern[] = "/tmp/veltrix-device-XXXXXX";
        const int fd = mkstemp(pattern);
        QVERIFY(fd >= 0);
        fchmod(fd, 0600);
        ::close(fd);
        // By now mkstemp has put the real name into pattern, which serves as the path here and in
        // the expected text. EACCES is passed in, so the result does not depend on who runs the
        // test.
        const std::string reason = SerialLink::ExplainOpenError(pattern, EACCES);
        ::unlink(pattern);
        QCOMPARE(reason, std::string(pattern) + ": permission denied; only the device's owner "
                                                "may open it");
    }
};

// No window is made here, so the tests run without a display.
QTEST_GUILESS_MAIN(TestLinuxPorts)
#include "test_linux_ports.moc"
