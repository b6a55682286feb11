// Port texts taken apart, device names mapped to devices, ports offered by the selector,
// and line-settings texts.

#include "device/line_mode.h"
#include "device/port_names.h"
#include "device/serial_link.h"

#include <QtTest>

using veltrix::LineMode;

// Checks the conversions between a typed port text, a device name, a path in a device folder and a
// system port name, and the parsing of the line settings. Qt Test pairs each slot with the `_data`
// slot of the same name and runs it once per row, so rows share no state and need no order. Each
// row feeds one input and its expected results to a single call. Text columns hold std::string,
// which is why the type is declared to Qt's meta-type system. Refused input is expected as empty
// strings, or as an empty optional for the line settings.
Q_DECLARE_METATYPE(std::string)

class TestPortNames : public QObject {
    Q_OBJECT

private slots:
    void splitPortSpec_data() {
        QTest::addColumn<std::string>("spec");
        QTest::addColumn<std::string>("device");
        QTest::addColumn<std::string>("settings");
        QTest::newRow("colon at 5") << std::string("COM4:1000000,N,8,1") << std::string("COM4")
                                    << std::string("1000000,N,8,1");
        QTest::newRow("colon at 6 gets the prefix")
            << std::string("COM10:1000000,N,8,1") << std::string("\\\\.\\COM10")
            << std::string("1000000,N,8,1");
        QTest::newRow("colon at 7 gets the prefix")
            << std::string("COM123:1000000,N,8,1") << std::string("\\\\.\\COM123")
            << std::string("1000000,N,8,1");
        // Without a colon at position 5, 6 or 7 both parts come back empty, so the digits are
        // never split off as a port number.
        QTest::newRow("no colon") << std::string("COM31000000,N,8,1") << std::string()
                                  << std::string();
        QTest::newRow("empty port text")
            << std::string("1000000,N,8,1") << std::string() << std::string();
        QTest::newRow("empty") << std::string() << std::string() << std::string();
        // The later colon is the separator, so the earlier one stays in the device name:
        // "COM1::9600,N,8,1" gives "COM1:" plus the prefix, since the split is at 6.
        QTest::newRow("colons at 5 and 6: 6 wins")
            << std::string("COM1::9600,N,8,1") << std::string("\\\\.\\COM1:")
            << std::string("9600,N,8,1");
        QTest::newRow("colons at 5 and 7: 7 wins")
            << std::string("COM1:5:x") << std::string("\\\\.\\COM1:5") << std::string("x");
        // A device with empty settings is a valid split, unlike the rows without a colon, where
        // the device is empty too.
        QTest::newRow("nothing after the colon")
            << std::string("USB0:") << std::string("USB0") << std::string();
    }
    void splitPortSpec() {
        QFETCH(std::string, spec);
        QFETCH(std::string, device);
        QFETCH(std::string, settings);
        const auto split = SerialLink::SplitPortSpec(spec);
        QCOMPARE(split.deviceName, device);
        QCOMPARE(split.settings, settings);
    }

    void devicePath_data() {
        QTest::addColumn<std::string>("device");
        QTest::addColumn<std::string>("path");
        // COM numbers start at 1 and ttyS numbers at 0, so COM4 becomes ttyS3.
        QTest::newRow("COM4") << std::string("COM4") << std::string("/dev/ttyS3");
        QTest::newRow("COM1 in lower case") << std::string("com1") << std::string("/dev/ttyS0");
        QTest::newRow("COM10 with prefix")
            << std::string("\\\\.\\COM10") << std::string("/dev/ttyS9");
        QTest::newRow("COM123") << std::string("\\\\.\\COM123") << std::string("/dev/ttyS122");
        // COM0 would need ttyS-1, so it has no path. A leading zero, as in COM01, is refused as
        // well.
        QTest::newRow("COM0") << std::string("COM0") << std::string();
        QTest::newRow("COM01") << std::string("\\\\.\\COM01") << std::string();
        QTest::newRow("COMX") << std::string("COMX") << std::string();
        QTest::newRow("USB0") << std::string("USB0") << std::string("/dev/ttyUSB0");
        QTest::newRow("ACM12") << std::string("\\\\.\\ACM12") << std::string("/dev/ttyACM12");
        // Once the prefix is removed, a name that already starts with tty is joined to the folder
        // unchanged.
        QTest::newRow("tty name as it is")
            << std::string("\\\\.\\ttyS0") << std::string("/dev/ttyS0");
        // The name must stay a single entry of the folder: joined as it is, "../a" would lead out
        // of /dev.
        QTest::newRow("no climbing out") << std::string("../a") << std::string();
        QTest::newRow("no slash") << std::string("\\\\.\\a/b") << std::string();
        QTest::newRow("blank") << std::string("CO M") << std::string();
        QTest::newRow("empty") << std::string() << std::string();
    }
    void devicePath() {
        QFETCH(std::string, device);
        QFETCH(std::string, path);
        QCOMPARE(veltrix::DevicePath(device, "/dev"), path);
    }

    // The folder may end in a slash or not; the path has exactly one slash before the device name
    // either way.
    void devicePathInAnotherFolder() {
        QCOMPARE(veltrix::DevicePath("COM4", "/tmp/x/"), std::string("/tmp/x/ttyS3"));
        QCOMPARE(veltrix::DevicePath("COM4", "/tmp/x"), std::string("/tmp/x/ttyS3"));
    }

    void portTextForSystemPort_data() {
        QTest::addColumn<std::string>("system");
        QTest::addColumn<std::string>("text");
        QTest::newRow("ttyS0") << std::string("ttyS0") << std::string("COM1:");
        QTest::newRow("ttyS9") << std::string("ttyS9") << std::string("COM10:");
        QTest::newRow("ttyUSB0") << std::string("ttyUSB0") << std::string("USB0:");
        QTest::newRow("ttyACM12") << std::string("ttyACM12") << std::string("ACM12:");
        QTest::newRow("ttyAMA0") << std::string("ttyAMA0") << std::string("AMA0:");
        QTest::newRow("ttyXRUSB0") << std::string("ttyXRUSB0") << std::string("XRUSB0:");
        QTest::newRow("Windows COM7") << std::string("COM7") << std::string("COM7:");
        QTest::newRow("Windows COM10") << std::string("COM10") << std::string("COM10:");
        // SplitPortSpec finds a colon no later than position 7, so a name may have at most 6
        // characters. "XRUSB0:" just fits, but "USB1234:" would put the colon at 8.
        QTest::newRow("too long") << std::string("ttyUSB1234") << std::string();
        // The length that counts is that of the converted name: ttyS999 becomes COM1000, which has
        // 7 characters.
        QTest::newRow("ttyS999 is COM1000") << std::string("ttyS999") << std::string();
        QTest::newRow("not a tty") << std::string("rfcomm0") << std::string();
        // Dropping "tty" would give "COM1:", which leads back to ttyS0, a different device.
        QTest::newRow("COM-like tty") << std::string("ttyCOM1") << std::string();
    }
    void portTextForSystemPort() {
        QFETCH(std::string, system);
        QFETCH(std::string, text);
        QCOMPARE(veltrix::PortTextForSystemPort(system), text);
    }

    void lineMode_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<long>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");
        // Enums are stored as int to match their columns. The defaults describe 8 data bits, no
        // parity and one stop bit; in rows with valid set to false they are only fillers that are
        // never compared.
        auto row = [](const char* name, const char* text, bool valid, long baud = 0,
                      LineMode::Parity parity = LineMode::Parity::None, int data = 8,
                      LineMode::StopBits stop = LineMode::StopBits::One) {
            QTest::newRow(name) << std::string(text) << valid << baud << int(parity) << data
                                << int(stop);
        };
        row("the line settings", "1000000,N,8,1", true, 1000000);
        row("blanks and lower case", " 9600 , e , 7 , 2 ", true, 9600, LineMode::Parity::Even, 7,
            LineMode::StopBits::Two);
        row("odd", "19200,O,8,1", true, 19200, LineMode::Parity::Odd);
        row("mark", "300,M,5,1.5", true, 300, LineMode::Parity::Mark, 5,
            LineMode::StopBits::OnePointFive);
        row("space", "300,s,6,1", true, 300, LineMode::Parity::Space, 6);
        row("missing stop bits", "1000000,N,8", false);
        row("one field too many", "1000000,N,8,1,1", false);
        row("text before the baud rate", "x1000000,N,8,1", false);
        row("unknown parity", "1000000,Q,8,1", false);
        row("nine data bits", "1000000,N,9,1", false);
        row("three stop bits", "1000000,N,8,3", false);
        row("zero baud", "0,N,8,1", false);
        row("negative baud", "-9600,N,8,1", false);
        row("empty", "", false);
    }
    void lineMode() {
        QFETCH(std::string, text);
        QFETCH(bool, valid);
        const auto mode = veltrix::ParseLineMode(text);
        QCOMPARE(mode.has_value(), valid);
        // A refused text leaves the optional empty, so the fields below may be read only for valid
        // rows.
        if (!valid)
            return;
        // QTEST compares with the named column of the current row, and the value's type must match
        // the column's: long here, int for the others.
        QTEST(mode->baud, "baud");
        QTEST(int(mode->parity), "parity");
        QTEST(mode->dataBits, "dataBits");
        QTEST(int(mode->stopBits), "stopBits");
    }
};

QTEST_GUILESS_MAIN(TestPortNames)
#include "test_port_names.moc"
