// The conversation with the board, without a window: transfers, run control, the input
// value, the receive poll and the connection settings, against the fake board.

#include "fake_port.h"
#include "file_bytes.h"
#include "transfer_cases.h"

#include "device/device_link.h"
#include "device/serial_link.h"
#include "program/errors.h"

#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace std::chrono_literals;
using veltrix::DeviceLink;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

// Drives DeviceLink against a fake board that records the bytes it gets and can send, flood,
// refuse writes or vanish. On the way out, a test opens the port, fills the listing, calls the
// link, waits until the board has the bytes, then compares them with Edit8, PortOk and
// FlushPending. On the way in, the board sends, the test waits until the bytes are there to read,
// and Timer1Timer is called by hand as one tick of the poll. Listing and Edit8 are shared by the
// tests and reset by init before each test and data row. The metatypes declared here let data rows
// carry strings, line lists and modem-line logs.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(ModemCalls)

namespace {

using transfer::EndMarker;
using transfer::Program;
using transfer::StartMarker;

// Records the modem-line requests while it lives.
struct ModemLog {
    // Calls in the order made, each as the line's name and the level asked for.
    ModemCalls calls;
    SerialLink::SerialPort& port;
    // The observer captures this object, so the log must stay where it was built and must not
    // outlive the port it refers to.
    explicit ModemLog(SerialLink::SerialPort& port) : port(port) {
        port.SetModemLineObserver(
            [this](const char* line, bool on) { calls.emplace_back(line, on); });
    }
    // Takes the observer away before the vector it writes into is gone; a later open would
    // otherwise call into a dead object.
    ~ModemLog() { port.SetModemLineObserver(nullptr); }
};

} // namespace

// Qt Test runs the private slots as tests on one object, and a slot named with _data supplies the
// rows for the slot without it. Members therefore live on from test to test, while ports and links
// are made inside the tests.
class TestDeviceLink : public QObject {
    Q_OBJECT

    veltrix::VectorListing listing;
    // Holds Edit8's text in memory. Links keep working on this same object, so a test may set a
    // text after building the link and then see whether the link touched it.
    veltrix::MemoryTextField edit8;

    // The port of the tests that have no board.
    SerialLink::SerialPort noBoard;

    // A link whose port text names the fake board's "COM4:".
    std::unique_ptr<DeviceLink> connectedLink(FakePort& port, const std::string& board = "Nano") {
        // SelectorChange opens the port at once and writes "COM open" into Edit8. Tests that
        // compare Edit8 afterwards first set their own text, unless the call under test replaces
        // it. The default board, Nano, is one for which DTR stays off.
        auto link = std::make_unique<DeviceLink>(listing, edit8, port.serial);
        link->SelectorChange("COM4:", board);
        return link;
    }

private slots:
    // Runs before each test and each data row. The number given to assign is the index of the last
    // line, so the two markers alone, a program without words, go with 1.
    void init() {
        listing.assign({StartMarker, EndMarker}, 1);
        edit8.setText("");
    }

    // The rows come from the shared transfer cases: the kind of transfer, the listing, the bytes
    // the board must get and the text Edit8 must show.
    void transferSendsTheInstructionWords_data() {
        QTest::addColumn<bool>("eeprom");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("shown");
        for (const transfer::Case& c : transfer::Cases())
            QTest::newRow(c.name) << c.eeprom << c.lines << c.bytes << c.shown;
    }
    // Waits for as many bytes as expected, since the board receives on its own time, then compares
    // everything received. FlushPending must be set afterwards: the transfer only asks for the
    // flush, and the next tick carries it out. No tick runs here, so Edit8 still shows the trace.
    void transferSendsTheInstructionWords() {
        QFETCH(bool, eeprom);
        QFETCH(Lines, lines);
        QFETCH(std::string, bytes);
        FakePort port;
        auto link = connectedLink(port);
        listing.assign(lines, int(lines.size()) - 1);
        link->TransferProgram(eeprom ? veltrix::EepromParameters : veltrix::RunParameters);
        QVERIFY(port.board.waitForBytes(bytes.size(), 2s));
        QCOMPARE(port.board.received(), bytes);
        QTEST(edit8.text(), "shown");
        QCOMPARE(link->FlushPending, true);
        QCOMPARE(link->PortOk, true);
    }

    // A row carries only the index of its wait case; the test fetches the case with at(), which
    // throws if the index is out of range.
    void noWordArrivesBeforeItsWaits_data() {
        QTest::addColumn<int>("waits");
        for (std::size_t i = 0; i < transfer::WaitCases().size(); ++i)
            QTest::newRow(transfer::WaitCases()[i].name) << int(i);
    }
    void noWordArrivesBeforeItsWaits() {
        QFETCH(int, waits);
        const transfer::Waits& w = transfer::WaitCases().at(waits);
        FakePort port;
        auto link = connectedLink(port);
        const Lines lines = transfer::TwelveWords();
        listing.assign(lines, int(lines.size()) - 1);

        // The clock is read before the transfer starts, so the waits all lie after this moment.
        // EarlyArrival answers with an empty text if no word came too soon; otherwise its text
        // becomes the failure message.
        const auto start = Clock::now();
        link->TransferProgram(w.eeprom ? veltrix::EepromParameters : veltrix::RunParameters);
        QVERIFY(port.board.waitForBytes(transfer::TwelveWordsBytes, 2s));
        const std::string early = transfer::EarlyArrival(port.board.arrivals(), start, w);
        QVERIFY2(early.empty(), early.c_str());
    }

    // PortSpec is set directly, without an open, so the transfer itself has to open the port, and
    // COM5 has no device here. The failed open shows "COM error" yet leaves FlushPending set, so
    // the next tick would clear the message. DTR and RTS are left alone when there is no open
    // port.
    void transferWithoutPortShowsComError() {
        FakePort port;
        ModemLog log(port.serial);
        DeviceLink link(listing, edit8, port.serial);
        link.PortSpec = "COM5:" + veltrix::LineSettings;
        listing.assign(Program, int(Program.size()) - 1);
        link.TransferProgram(veltrix::RunParameters);
        QCOMPARE(edit8.text(), std::string("COM error"));
        QCOMPARE(link.PortOk, false);
        QCOMPARE(link.FlushPending, true);
        QVERIFY(log.calls.empty());
    }

    // Words are converted before anything is sent. The first word is good and the second is not,
    // so a transfer that converted while sending would already have given the board a header and
    // 261. The error leaves Edit8 and FlushPending as they were.
    void brokenWordStopsTheTransferBeforeTheHeader() {
        FakePort port;
        auto link = connectedLink(port);
        listing.assign({StartMarker, "0x0105  A = 5", "0xZZ00  junk", EndMarker}, 3);
        edit8.setText("before");
        try {
            link->TransferProgram(veltrix::RunParameters);
            // Reached only if nothing was thrown; QFAIL then records the failure and returns from
            // the test.
            QFAIL("no conversion error");
        } catch (const veltrix::ConversionError& e) {
            QCOMPARE(std::string(e.what()), std::string("\"$ZZ00\" is an invalid integer"));
        }
        QCOMPARE(link->FlushPending, false);
        QCOMPARE(edit8.text(), std::string("before"));
        // That nothing was sent can't be waited for, so Stop's "I" serves as a marker: any byte of
        // the transfer would stand before it.
        link->Stop(); // the first thing the board hears
        QVERIFY(port.board.waitForBytes(1, 2s));
        QCOMPARE(port.board.received(), std::string("I"));
    }

    // DTR goes on only for the exact name "Pico"; another spelling, another board or no board
    // leaves it off.
    void modemLines_data() {
        QTest::addColumn<std::string>("board");
        QTest::addColumn<bool>("dtr");
        QTest::newRow("Pico") << std::string("Pico") << true;
        QTest::newRow("Nano") << std::string("Nano") << false;
        QTest::newRow("Tiny") << std::string("Tiny") << false;
        QTest::newRow("pico: case counts") << std::string("pico") << false;
        QTest::newRow("empty") << std::string() << false;
    }
    void modemLines() {
        QFETCH(std::string, board);
        QFETCH(bool, dtr);
        FakePort port;
        DeviceLink link(listing, edit8, port.serial);
        {
            // Each log has its own block, so the first gives up the observer before the second
            // takes it and the two lists stay apart.
            ModemLog log(port.serial);
            link.SelectorChange("COM4:", board);
            QCOMPARE(log.calls, afterOpen({{"DTR", dtr}}));
        }
        {
            // The port is already open, yet the expected calls begin like those of a fresh open: a
            // transfer opens the port anew, sets DTR for the board again and then turns RTS off.
            ModemLog log(port.serial);
            link.TransferProgram(veltrix::RunParameters);
            QCOMPARE(log.calls, afterOpen({{"DTR", dtr}, {"RTS", false}}));
        }
    }

    // The port is opened on every change of the text, so a half-typed name is an ordinary failed
    // open, shown as "COM error". portOk is 1 or 0 here and is compared with the flag cast to int.
    void selectorChange_data() {
        QTest::addColumn<std::string>("portText");
        QTest::addColumn<std::string>("shown");
        QTest::addColumn<int>("portOk");
        QTest::newRow("COM4:") << std::string("COM4:") << std::string("COM open") << 1;
        QTest::newRow("typing COM4, no colon yet")
            << std::string("COM4") << std::string("COM error") << 0;
        QTest::newRow("missing device") << std::string("COM5:") << std::string("COM error") << 0;
        QTest::newRow("empty") << std::string() << std::string("COM error") << 0;
    }
    void selectorChange() {
        QFETCH(std::string, portText);
        FakePort port;
        DeviceLink link(listing, edit8, port.serial);
        link.SelectorChange(portText, "Tiny");
        QTEST(edit8.text(), "shown");
        QTEST(int(link.PortOk), "portOk");
        // The texts are taken over even if the open fails, so the link's names agree with the
        // selectors in either case.
        QCOMPARE(link.PortName, portText);
        QCOMPARE(link.BoardName, std::string("Tiny"));
        // The settings are appended with nothing between, so the colon must come from the port
        // text: "COM4:" gives "COM4:1000000,N,8,1", but "COM4" gives "COM41000000,N,8,1", where
        // name and settings run together.
        QCOMPARE(link.PortSpec, portText + "1000000,N,8,1");
    }

    // A link set up without selectors (as the command line does): the texts are taken
    // without an open, Open opens and sets DTR for the board, and Edit8 is left alone.
    void setConnectionThenOpen() {
        // The log starts before SetConnection, so its being empty shows that taking the texts
        // alone touches no modem line. The calls appear only after Open.
        FakePort port;
        DeviceLink link(listing, edit8, port.serial);
        ModemLog log(port.serial);
        link.SetConnection("COM4:", "Pico");
        QCOMPARE(link.PortSpec, std::string("COM4:1000000,N,8,1"));
        QVERIFY(log.calls.empty());
        QCOMPARE(link.Open(), true);
        QCOMPARE(log.calls, afterOpen({{"DTR", true}}));
        QCOMPARE(edit8.text(), std::string());
        // COM4 is still open here. The failed open of COM5 must not leave that old connection in
        // use, so a write afterwards has to be refused.
        link.SetConnection("COM5:", "Nano");
        QCOMPARE(link.Open(), false);
        QVERIFY(!port.serial.SendText("x"));
    }

    // Stop sends "I" and Go sends "J", without a line end. Unlike a transfer they leave Edit8
    // alone and ask for no flush, so the board's output stays in view.
    void stopAndGoSendOneLetterEach() {
        FakePort port;
        auto link = connectedLink(port);
        edit8.setText("shown");
        link->Stop();
        link->Go();
        QVERIFY(port.board.waitForBytes(2, 2s));
        QCOMPARE(port.board.received(), std::string("IJ"));
        QCOMPARE(edit8.text(), std::string("shown"));
        QCOMPARE(link->FlushPending, false);

        // A port already closed differs from a write that fails: Stop and Go then do nothing to
        // Edit8, while a failed write on an open port shows "COM error".
        port.serial.ClosePort();
        link->Stop(); // no port: nothing visible
        link->Go();
        QCOMPARE(edit8.text(), std::string("shown"));
    }

    void inputValue_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("bytes");
        // The value is a byte and so can't be negative, which leaves -1 free to mean that no value
        // came back.
        QTest::addColumn<int>("value"); // -1: none
        QTest::newRow("0x1F") << std::string("0x1F") << std::string("31\r") << 31;
        // The board gets the whole number in decimal, while the returned value keeps only the low
        // byte: 300 - 256 = 44. In the next row -1 becomes 255 in the same way.
        QTest::newRow("300 wraps") << std::string("300") << std::string("300\r") << 44;
        QTest::newRow("-1") << std::string("-1") << std::string("-1\r") << 255;
        QTest::newRow("abc is 0") << std::string("abc") << std::string("0\r") << 0;
        QTest::newRow("0b101") << std::string("0b101") << std::string("5\r") << 5;
        // Broken hex differs from other text that is no number: "abc" counts as 0 and is sent, but
        // "0xGH" sends nothing and returns no value.
        QTest::newRow("broken hex: nothing") << std::string("0xGH") << std::string() << -1;
        // Pasted values: blanks and line ends around the number are no part of it.
        QTest::newRow("trailing blank") << std::string("12 ") << std::string("12\r") << 12;
        QTest::newRow("CR LF") << std::string("12\r\n") << std::string("12\r") << 12;
        QTest::newRow("around hex") << std::string(" \t0x1F\n") << std::string("31\r") << 31;
        // Only blanks at the ends are dropped. One between digits makes the text no number, so it
        // counts as 0 rather than 1 or 12.
        QTest::newRow("blank inside is 0") << std::string("1 2") << std::string("0\r") << 0;
        QTest::newRow("broken hex, LF") << std::string("0xGH\n") << std::string() << -1;
    }
    void inputValue() {
        QFETCH(std::string, text);
        QFETCH(std::string, bytes);
        QFETCH(int, value);
        FakePort port;
        auto link = connectedLink(port);
        const auto result = link->SendInputValue(text);
        QCOMPARE(result ? int(*result) : -1, value);
        // For rows that send nothing, waiting for zero bytes would prove nothing. With Stop's "I"
        // behind the value there is always one byte to wait for, and anything sent wrongly would
        // show up before it.
        link->Stop(); // marks the end of what was sent
        QVERIFY(port.board.waitForBytes(bytes.size() + 1, 2s));
        QCOMPARE(port.board.received(), bytes + "I");
    }

    // The returned value does not depend on the write: with no port open the caller still gets its
    // 7.
    void inputValueWithoutPortStillCounts() {
        DeviceLink link(listing, edit8, noBoard);
        QCOMPARE(link.SendInputValue("7"), std::optional<std::uint8_t>(7));
    }

    // Only a carriage return as the last character hands the text over, and then the whole text
    // goes to Edit8, the CR included. Otherwise Edit8 keeps what it had.
    void edit9Change_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("shown");
        QTest::newRow("ends in CR") << std::string("12\r") << std::string("12\r");
        QTest::newRow("no CR") << std::string("12") << std::string("before");
        QTest::newRow("CR inside") << std::string("1\r2") << std::string("before");
        QTest::newRow("empty") << std::string() << std::string("before");
    }
    void edit9Change() {
        QFETCH(std::string, text);
        DeviceLink link(listing, edit8, noBoard);
        edit8.setText("before");
        link.Edit9Change(text);
        QTEST(edit8.text(), "shown");
    }

    // A tick shows at most four bytes, and a CR is shown as a blank and a CR. Of the six bytes,
    // the first tick takes 4, 2, CR and a, giving five characters "42 \ra"; the second adds b and
    // c; the third finds nothing and changes nothing.
    void pollShowsFourBytesPerTick() {
        FakePort port;
        auto link = connectedLink(port);
        edit8.setText("");
        port.board.send("42\rabc");
        // All six bytes must be there before the first tick, or it could show fewer than four and
        // the split would depend on timing.
        QVERIFY(waitForBytesWaiting(port.serial, 6));
        link->Timer1Timer();
        QCOMPARE(edit8.text(), std::string("42 \ra"));
        link->Timer1Timer();
        QCOMPARE(edit8.text(), std::string("42 \rabc"));
        link->Timer1Timer();
        QCOMPARE(edit8.text(), std::string("42 \rabc"));
    }

    void pollShowsEveryByteValue_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<std::string>("shown");
        // Built with a count because a plain literal would end at the zero byte and give an empty
        // string.
        QTest::newRow("0x00") << 0x00 << std::string(1, '\0');
        QTest::newRow("A") << 0x41 << std::string("A");
        QTest::newRow("CR as blank and CR") << 13 << std::string(" \r");
        QTest::newRow("LF") << 10 << std::string("\n");
        // Edit8 holds UTF-8, so a byte from 0x80 up becomes two: 0x80 is U+0080, written C2 80,
        // and 0xFF is U+00FF, written C3 BF.
        QTest::newRow("0x80") << 0x80 << std::string("\xC2\x80");
        QTest::newRow("0xB5 micro sign") << 0xB5 << std::string("\xC2\xB5");
        QTest::newRow("0xFF") << 0xFF << std::string("\xC3\xBF");
    }
    void pollShowsEveryByteValue() {
        QFETCH(int, byte);
        FakePort port;
        auto link = connectedLink(port);
        edit8.setText("");
        port.board.send(std::string(1, char(byte)));
        QVERIFY(waitForBytesWaiting(port.serial, 1));
        link->Timer1Timer();
        QTEST(edit8.text(), "shown");
    }

    // Every byte is shown as the character with its code.
    void characterForByteIsLatin1() {
        // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
        // For 13 the result is a single character too, so the blank before a shown CR is added by
        // the poll and not by CharacterForByte.
        for (int b = 0; b < 256; ++b) {
            const QString shown = QString::fromStdString(veltrix::CharacterForByte(uint8_t(b)));
            QCOMPARE(shown.size(), 1);
            QCOMPARE(int(shown.at(0).unicode()), b);
        }
    }

    // A tick without an open port neither clears Edit8 nor writes an error into it.
    void pollWithoutPortShowsNothing() {
        DeviceLink link(listing, edit8, noBoard);
        edit8.setText("kept");
        link.Timer1Timer();
        QCOMPARE(edit8.text(), std::string("kept"));
    }

    // The one test that spends the real second of the flush after each kind of press.
    void flushAfterTransfer() {
        FakePort port;
        auto link = connectedLink(port);
        // One word, 0x0105 = 256 + 5 = 261, so the trace is "p1  261 ": the header with the count
        // of words, then the word in decimal.
        listing.assign({StartMarker, "0x0105  A = 5", EndMarker}, 2);
        link->TransferProgram(veltrix::RunParameters);
        QCOMPARE(edit8.text(), std::string("p1  261 "));
        // These bytes arrive before the flush and must vanish with it, not turn up in Edit8 on a
        // later tick.
        port.board.send("old");
        QVERIFY(waitForBytesWaiting(port.serial, 3));

        const auto start = Clock::now();
        // The flush happens inside this one tick, which blocks for at least a second. It then
        // empties Edit8 and resets FlushPending, so the next tick polls as usual.
        link->Timer1Timer();
        QVERIFY(msSince(start) >= 1000);
        QCOMPARE(edit8.text(), std::string()); // cleared, and what waited was purged
        QCOMPARE(link->FlushPending, false);

        port.board.send("ok");
        QVERIFY(waitForBytesWaiting(port.serial, 2));
        link->Timer1Timer();
        QCOMPARE(edit8.text(), std::string("ok"));

        // A failed open is cleared the same way.
        link->PortSpec = "COM5:" + veltrix::LineSettings;
        link->TransferProgram(veltrix::EepromParameters);
        QCOMPARE(edit8.text(), std::string("COM error"));
        link->Timer1Timer();
        QCOMPARE(edit8.text(), std::string());
    }

    void boardVanishesMidTransfer() {
        auto port = std::make_unique<FakePort>();
        // The link keeps this port through the whole test while the fake board behind it is
        // destroyed and replaced, so it can't be the one inside FakePort.
        SerialLink::SerialPort serial; // outlives the board's unplugging
        serial.SetDeviceFolder(port->folder());
        auto link = std::make_unique<DeviceLink>(listing, edit8, serial);
        link->SelectorChange("COM4:", "Nano");
        Lines lines{StartMarker};
        // Twenty words of 0x0101 = 257, many more than the board will take before it vanishes.
        for (int i = 0; i < 20; ++i)
            lines.push_back("0x0101  A = 1");
        lines.push_back(EndMarker);
        listing.assign(lines, int(lines.size()) - 1);
        // The header and each word end in a CR, so twelve bytes are "e20\r" and two times "257\r":
        // the board goes away early in the transfer.
        port->board.vanishAfter(12);

        link->TransferProgram(veltrix::EepromParameters);
        QVERIFY(port->board.vanished());
        QCOMPARE(edit8.text(), std::string("COM error"));
        QCOMPARE(link->PortOk, false);
        QCOMPARE(link->FlushPending, false); // nothing to flush: "COM error" stays in view
        // What went out is the trace up to the last word the board took whole.
        const std::string received = port->board.received();
        QVERIFY(QString::fromStdString(link->SentTrace).startsWith("e20  257 "));
        // A full trace would be the five characters of "e20  " and twenty times the four of "257
        // ", 85 in all. A shorter one shows that sending stopped before the last word.
        QVERIFY(link->SentTrace.size() < std::string("e20  ").size() + 20 * 4);
        QVERIFY2(received.find("257") != std::string::npos, received.c_str());
        link->Timer1Timer();
        QCOMPARE(edit8.text(), std::string("COM error"));

        // The port folder still belongs to the vanished board, so choosing the port again fails
        // until a new board is there.
        link->SelectorChange("COM4:", "Nano");
        QCOMPARE(edit8.text(), std::string("COM error"));
        port.reset();
        port = std::make_unique<FakePort>(); // plugged in again
        // The new fake board has its own folder, and the serial port must be pointed at it before
        // the selector opens COM4 again.
        serial.SetDeviceFolder(port->folder());
        link->SelectorChange("COM4:", "Nano");
        QCOMPARE(edit8.text(), std::string("COM open"));
        link->Go();
        QVERIFY(port->board.waitForBytes(1, 2s));
        QCOMPARE(port->board.received(), std::string("J"));
    }

    // At the first write that fails or times out, whatever sends stops: "COM error", the
    // reason with what to do, and the port closed until it is opened again.
    void failedWriteEndsWhatIsSent_data() { transfer::AddWriteFailureRows(); }
    void failedWriteEndsWhatIsSent() {
        QFETCH(int, failure);
        const transfer::WriteFailure f = transfer::WriteFailures().at(failure);
        FakePort port;
        auto link = connectedLink(port);
        const Lines lines = transfer::TwelveWords();
        listing.assign(lines, int(lines.size()) - 1);
        // Applied after the connection is made, so the open succeeds and the failure strikes a
        // write.
        f.apply(port.board);

        std::optional<std::uint8_t> input;
        // The same checks follow for transfer, Stop, Go and input value, because a failed write
        // must end each of them in the same state.
        if (f.transfer())
            link->TransferProgram(f.control == "Run" ? veltrix::RunParameters
                                                     : veltrix::EepromParameters);
        else if (f.control == "Stop")
            link->Stop();
        else if (f.control == "Go")
            link->Go();
        else
            input = link->SendInputValue("300");

        QCOMPARE(edit8.text(), std::string("COM error"));
        QCOMPARE(link->PortOk, false);
        // Unlike a failed open, a failed write leaves no flush pending, so the next tick does not
        // wipe "COM error" away.
        QCOMPARE(link->FlushPending, false);
        QVERIFY(port.serial.WriteFailed());
        const QString why = QString::fromStdString(port.serial.FailureReason());
        // The reason starts with the device path. COM4 is ttyS3, as device numbers count from 0
        // and COM numbers from 1.
        QVERIFY2(why.startsWith(QString::fromStdString(port.folder()) + "/ttyS3: "),
                 qPrintable(why));
        QVERIFY2(why.contains(QString::fromStdString(f.reason)), qPrintable(why));
        // The value sent was 300, so the byte is 300 - 256 = 44, returned although the write
        // failed.
        if (f.control == "input value")
            QCOMPARE(input, std::optional<std::uint8_t>(44)); // the simulator still gets it
        // Closed: the next write goes nowhere, at once, and is no new failure.
        QVERIFY(!port.serial.SendText("x"));
        // WriteFailed speaks of the latest write, so the refused one on the closed port resets it.
        // Code that wants the failure must ask before sending again.
        QVERIFY(!port.serial.WriteFailed());
        link->Stop();
        QCOMPARE(edit8.text(), std::string("COM error"));
    }

    void boardFloods() {
        FakePort port;
        auto link = connectedLink(port);
        edit8.setText("");
        // More than four bytes must get through, since one tick shows four and the test needs some
        // left waiting.
        QVERIFY(port.board.flood(1 << 20) > 4);
        QVERIFY(waitForBytesWaiting(port.serial, 5));
        link->Timer1Timer();
        // Only the end is compared: more came than the buffer holds, so the note about lost bytes
        // stands before the four shown.
        QVERIFY2(QString::fromStdString(edit8.text()).endsWith("xxxx"), edit8.text().c_str());
        QVERIFY(link->BytesWaitingToBeShown() > 0);
        // The monitor has it all at once, past the bound of what waits for Edit8.
        QVERIFY(link->monitor.conversation.receivedBytes().size() >
                veltrix::ReceiveBuffer::Capacity);

        // The board's unread output must not block the way out. 0x4900 is 18688, so "p1\r" and
        // "18688\r" make the nine bytes waited for.
        listing.assign({StartMarker, "0x4900  End", EndMarker}, 2);
        link->TransferProgram(veltrix::RunParameters);
        QVERIFY(port.board.waitForBytes(9, 2s));
        QCOMPARE(port.board.received(), std::string("p1\r18688\r"));
    }

    // The board sends on while Run's transfer and its flush hold the poll: the monitor keeps
    // every byte, with the transfer's mark between what came before and after it, and
    // Edit8 shows none of what the flush throws away.
    void monitorKeepsWhatComesDuringTransferAndFlush() {
        FakePort port;
        auto link = connectedLink(port);
        listing.assign({StartMarker, "0x0105  A = 5", "0x0105  A = 5", EndMarker}, 3);
        std::string sent;
        // Each number is a line of its own and differs from the others, so a lost, doubled or
        // swapped piece would show in the comparison.
        for (int i = 0; i < 1500; ++i)
            sent += std::to_string(i) + "\r";
        port.board.send("before\r");
        QVERIFY(waitForBytesWaiting(port.serial, 7));
        // Written by the board's thread and read only after join, so it needs no lock.
        std::size_t lost = 0;
        // The board sends from a second thread because the transfer and the flush block this one;
        // only so do bytes arrive while both are running.
        std::thread board([&] { lost = port.board.sendPaced(sent, 5000); });
        link->TransferProgram(veltrix::RunParameters);
        link->Timer1Timer(); // the flush
        QCOMPARE(edit8.text().find("before"), std::string::npos);
        board.join();
        QCOMPARE(lost, std::size_t(0));
        // Further ticks collect what arrived after the flush. The short sleeps give the last bytes
        // time to come in.
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(5ms);
            link->Timer1Timer();
        }
        const veltrix::Conversation& c = link->monitor.conversation;
        QCOMPARE(c.receivedBytes(), "before\r" + sent);
        QCOMPARE(c.shown(0), std::string("before"));
        std::size_t m = 0;
        while (m < c.size() && c.line(m).kind != veltrix::LineKind::Mark)
            ++m;
        // Makes sure that a mark was found and that a line follows it, because the checks below
        // read the lines on both sides.
        QVERIFY(m < c.size() - 1);
        QCOMPARE(c.shown(m), std::string("Run: 2 words"));
        QVERIFY(c.line(m - 1).seconds <= c.line(m).seconds);
        QVERIFY(c.line(m).seconds <= c.line(m + 1).seconds);
        // Each of the 1500 number lines gives one point; the line "before" is no number and adds
        // none.
        QCOMPARE(link->monitor.series.series().at(0).points.size(), std::size_t(1500));
    }

    // The marks are written as the calls are made, so no tick is needed. Three lines in all also
    // means that opening the port leaves none. The input value is noted as sent, 0x1F as 31.
    void monitorMarksStopGoAndTheInputValue() {
        FakePort port;
        auto link = connectedLink(port);
        link->Stop();
        link->Go();
        link->SendInputValue("0x1F");
        QVERIFY(port.board.waitForBytes(5, 2s));
        QCOMPARE(port.board.received(), std::string("IJ31\r"));
        const veltrix::Conversation& c = link->monitor.conversation;
        QCOMPARE(c.size(), std::size_t(3));
        QCOMPARE(c.shown(0), std::string("Stop"));
        QCOMPARE(c.shown(1), std::string("Go"));
        QCOMPARE(c.shown(2), std::string("Input value 31"));
    }

    // Unplugged in the middle of a line: the monitor keeps the piece and says what the
    // window says of a board gone, once; a write then fails with its own reason.
    void monitorSaysTheBoardWentAwayMidLine() {
        FakePort port;
        auto link = connectedLink(port);
        port.board.send("12 3");
        QVERIFY(waitForBytesWaiting(port.serial, 4));
        // Takes the piece in while the board is still there. It has no line end, so it is still an
        // open line when the board vanishes.
        link->Timer1Timer();
        port.board.vanish();
        link->Timer1Timer();
        // The second tick without a board must not add the note again; the count of two lines
        // below checks that.
        link->Timer1Timer();
        const veltrix::Conversation& c = link->monitor.conversation;
        QCOMPARE(c.size(), std::size_t(2));
        QCOMPARE(c.shown(0), std::string("12 3"));
        QCOMPARE(c.line(1).kind, veltrix::LineKind::Note);
        QVERIFY2(c.shown(1).find("went away") != std::string::npos, c.shown(1).c_str());
        // The reference c sees the line this adds: the failed write records the port's own reason,
        // apart from the note made by the poll.
        link->Go();
        QCOMPARE(c.shown(c.size() - 1), port.serial.FailureReason());
    }

    // What waits to be shown is bounded: the oldest bytes make room, and Edit8 says where.
    void receivedBytesBeyondTheBoundAreLostAndSaid() {
        FakePort port;
        auto link = connectedLink(port);
        edit8.setText("");
        // The first tick reads all 4000 bytes and shows four, so 3996 stay waiting.
        port.board.send(std::string(4000, 'A'));
        QVERIFY(waitForBytesWaiting(port.serial, 4000));
        link->Timer1Timer();
        QCOMPARE(edit8.text(), std::string("AAAA"));
        port.board.send(std::string(1000, 'B'));
        QVERIFY(waitForBytesWaiting(port.serial, 1000));
        link->Timer1Timer();
        // With the 1000 new bytes 4996 would wait, and whatever exceeds Capacity is dropped from
        // the old end. The tick takes bytes in before it shows four, so Edit8 gets the note first
        // and then four more A's, and Capacity - 4 remain.
        const std::size_t lost = 3996 + 1000 - veltrix::ReceiveBuffer::Capacity;
        QCOMPARE(edit8.text(), "AAAA" + veltrix::LostBytesText(lost) + "AAAA");
        QCOMPARE(link->BytesWaitingToBeShown(), veltrix::ReceiveBuffer::Capacity - 4);
        // Then the rest in order, the newest last; a flush forgets what waited.
        while (link->BytesWaitingToBeShown() > 0)
            link->Timer1Timer();
        const std::string shown = edit8.text();
        // The last 1001 characters are one A and all 1000 B's: the loss hit only old bytes and the
        // order held.
        QCOMPARE(shown.substr(shown.size() - 1001), "A" + std::string(1000, 'B'));
        QCOMPARE(veltrix::LostBytesText(1), std::string("\u2026(1 byte lost)\u2026"));
    }

    void settingsRoundTrip() {
        QTemporaryDir dir;
        const QString file = dir.filePath("Corvel.ini");
        FakePort port;
        {
            DeviceLink link(listing, edit8, port.serial);
            link.settingsFile = file.toStdString();
            link.SelectorChange("COM4:", "Pico");
            // Close is given the selectors' texts, and these are what the file gets, not the COM4:
            // and Pico chosen before.
            link.Close("COM5:", "Tiny");
            QVERIFY(!port.serial.SendText("x")); // closed before the file is written
        }
        QCOMPARE(fileContent(file), std::string("COM5:\r\nTiny\r\n"));
        // A second link starts without the first one's names, so what it holds after ReadSettings
        // can only come from the file.
        DeviceLink next(listing, edit8, port.serial);
        next.settingsFile = file.toStdString();
        next.ReadSettings();
        QCOMPARE(next.PortName, std::string("COM5:"));
        QCOMPARE(next.BoardName, std::string("Tiny"));
    }

    // The first line is the port and the second the board. CR LF, LF and a lone CR each end a
    // line, a missing line gives an empty text, later lines are ignored and blanks stay.
    void readSettings_data() {
        QTest::addColumn<std::string>("content");
        QTest::addColumn<std::string>("port");
        QTest::addColumn<std::string>("board");
        QTest::newRow("CR LF") << std::string("COM10:\r\nNano\r\n") << std::string("COM10:")
                               << std::string("Nano");
        QTest::newRow("LF") << std::string("COM10:\nNano\n") << std::string("COM10:")
                            << std::string("Nano");
        QTest::newRow("no last line end")
            << std::string("COM1:\r\nPico") << std::string("COM1:") << std::string("Pico");
        QTest::newRow("one line") << std::string("COM4:\r\n") << std::string("COM4:")
                                  << std::string();
        QTest::newRow("one line, no end")
            << std::string("COM4:") << std::string("COM4:") << std::string();
        QTest::newRow("empty file") << std::string() << std::string() << std::string();
        QTest::newRow("empty first line")
            << std::string("\r\nPico\r\n") << std::string() << std::string("Pico");
        QTest::newRow("lines after the second") << std::string("COM2:\r\nTiny\r\nmore\r\n")
                                                << std::string("COM2:") << std::string("Tiny");
        QTest::newRow("blanks kept") << std::string(" COM2: \r\nmy board\r\n")
                                     << std::string(" COM2: ") << std::string("my board");
        QTest::newRow("CR alone") << std::string("COM3:\rNano\r") << std::string("COM3:")
                                  << std::string("Nano");
        // The file is read in blocks: here CR and LF fall into two of them.
        QTest::newRow("CR LF across reads") << std::string(4095, 'x') + "\r\nNano\r\nmore"
                                            << std::string(4095, 'x') << std::string("Nano");
    }
    // In the row that crosses a read, 4095 x's and the CR fill 4096 bytes and the LF opens the
    // next block. Taken as a line end of its own, that LF would make the board empty instead of
    // "Nano".
    void readSettings() {
        QFETCH(std::string, content);
        QTemporaryDir dir;
        writeFile(dir.filePath("Corvel.ini"), content);
        DeviceLink link(listing, edit8, noBoard);
        link.settingsFile = dir.filePath("Corvel.ini").toStdString();
        link.ReadSettings();
        QTEST(link.PortName, "port");
        QTEST(link.BoardName, "board");
    }

    // A missing file is no error: both names stay empty. Opening at start then has only the
    // settings and no port name, which fails like any other open and shows "COM error".
    void missingSettingsFileStartsEmpty() {
        QTemporaryDir dir;
        FakePort port;
        DeviceLink link(listing, edit8, port.serial);
        link.settingsFile = dir.filePath("Corvel.ini").toStdString();
        link.ReadSettings();
        QCOMPARE(link.PortName, std::string());
        QCOMPARE(link.BoardName, std::string());
        link.OpenAtStart("");
        QCOMPARE(link.PortSpec, std::string("1000000,N,8,1"));
        QCOMPARE(edit8.text(), std::string("COM error"));
    }

    void startOpensTheRememberedPort() {
        QTemporaryDir dir;
        writeFile(dir.filePath("Corvel.ini"), "COM10:\r\nNano\r\n");
        // COM10 is looked up as ttyS9, one less than its COM number, so the fake device needs that
        // name.
        FakePort port("ttyS9");
        // Set up before the link, so that the modem calls of the open at start are recorded.
        ModemLog log(port.serial);
        DeviceLink link(listing, edit8, port.serial);
        link.settingsFile = dir.filePath("Corvel.ini").toStdString();
        link.ReadSettings();
        link.OpenAtStart("Nano");
        QCOMPARE(link.PortOk, true);
        QCOMPARE(link.PortSpec, std::string("COM10:1000000,N,8,1"));
        QCOMPARE(edit8.text(), std::string()); // no "COM open" at start
        QCOMPARE(log.calls, afterOpen({{"DTR", false}}));
    }

    // Reading and writing treat a bad file differently: ReadSettings leaves the names empty and
    // goes on, while Close throws FileError because the choice would be lost.
    void settingsFileErrorsAreReported() {
        QTemporaryDir dir;
        DeviceLink link(listing, edit8, noBoard);
        // A folder where the file should be is a file that does not open: nothing is
        // read and nothing raised; writing it at close fails and says so.
        QVERIFY(QDir(dir.path()).mkdir("Corvel.ini"));
        link.settingsFile = dir.filePath("Corvel.ini").toStdString();
        link.ReadSettings();
        QCOMPARE(link.PortName, std::string());
        QCOMPARE(link.BoardName, std::string());
        QVERIFY_THROWS_EXCEPTION(veltrix::FileError, link.Close("COM4:", "Pico"));

        // Here the folder itself does not exist, so the file can't be created. The error text must
        // name the file, so that the user can tell which one failed.
        link.settingsFile = dir.filePath("missing/Corvel.ini").toStdString();
        try {
            link.Close("COM4:", "Pico");
            QFAIL("no file error");
        } catch (const veltrix::FileError& e) {
            QVERIFY(std::string(e.what()).find("Corvel.ini") != std::string::npos);
        }
    }
};

// Supplies main with a QCoreApplication, so the tests run without a display. The .moc file is
// included after it because a class with Q_OBJECT in a .cpp needs its generated code in the same
// file.
QTEST_GUILESS_MAIN(TestDeviceLink)
#include "test_device_link.moc"
