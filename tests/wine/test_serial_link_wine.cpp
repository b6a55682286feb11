// The Windows backend of the serial link, run under Wine against the fake board.
//
// The probe (tests/wine/probe) is the Windows build of SerialLink with a line-by-line
// command interface; this test drives it and watches the other end of the pseudo-terminal.
// The Wine prefix and its ports: wine_prefix.h.
//
// Exits with 77 (skipped) when the cross-compiled probe or Wine is missing.

#include "serial_cases.h"
#include "tool_test_main.h"
#include "wine_prefix.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <map>
#include <memory>

namespace {

using namespace wine;

const QString ProbePath = QStringLiteral(VELTRIX_WINE_PROBE);
const QString Port4 = QString::fromStdString("COM4:" + SerialCases::BoardSettings);

QString MissingTool() {
    if (ProbePath.isEmpty() || !QFileInfo::exists(ProbePath))
        return "the Windows probe was not built (no x86_64-w64-mingw32-g++, or "
               "VELTRIX_WINE_TEST=OFF)";
    return MissingWine();
}

} // namespace

class WineSerialLink : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBoard> board;
    QProcess probe;

    // One command to the probe, its one-line answer.
    QString Ask(const QString& command) {
        probe.write(command.toUtf8() + "\n");
        while (!probe.canReadLine()) {
            if (!probe.waitForReadyRead(60000)) {
                qWarning().noquote()
                    << "probe silent after" << command << ":" << probe.readAllStandardError();
                return "no answer";
            }
        }
        return QString::fromUtf8(probe.readLine()).trimmed();
    }
    // The modem-line requests that reached the serial driver of Windows since the last call,
    // e.g. "DTR0 RTS0" ("-" for none), from Wine's trace of the driver's controls: a request
    // that went to the wrong line, or not at all, shows here whatever the probe meant to do.
    // The trace is written before the probe answers, so waiting for `count` requests only
    // covers the pipe's lag.
    QString ModemLinesReceived(int count) {
        static const QRegularExpression request("IOCTL_SERIAL_(SET|CLR)_(DTR|RTS)\\b");
        QStringList lines;
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            traced += probe.readAllStandardError();
            lines.clear();
            for (auto match = request.globalMatch(QString::fromUtf8(traced)); match.hasNext();) {
                const auto found = match.next();
                lines << found.captured(2) + (found.captured(1) == "SET" ? "1" : "0");
            }
            if (lines.size() >= count || waited.elapsed() > 10000)
                break;
            probe.waitForReadyRead(50); // reads standard error meanwhile
        }
        traced.clear();
        return lines.isEmpty() ? "-" : lines.join(' ');
    }
    QByteArray traced; // what the probe wrote to standard error, unread so far
    // "read" answers with the byte (or -1) and the milliseconds ReadByte took.
    std::pair<int, double> Read() {
        const QStringList parts = Ask("read").split(' ');
        return {parts.value(0).toInt(), parts.value(1).toDouble()};
    }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void openPort_data();
    void openPort();
    void lineSettingsReachTheTerminal_data();
    void lineSettingsReachTheTerminal();
    void runTransferArrivesInOrder();
    void sentBytesPassUnchanged_data();
    void sentBytesPassUnchanged();
    void receivedBytesPassUnchanged_data();
    void receivedBytesPassUnchanged();
    void readByteTimesOut();
    void bytesWaitingAndPurge();
    void delayLastsOnTheWallClock();
    void modemLines_data();
    void modemLines();
    void openLowersTheModemLines_data();
    void openLowersTheModemLines();
    void failedOpenSaysWhy_data();
    void failedOpenSaysWhy();
    void reasonForTheSystemError_data();
    void reasonForTheSystemError();
    void noPortHeld_data();
    void noPortHeld();
    // Last: each row leaves its board unusable.
    void failedWriteSaysWhy_data();
    void failedWriteSaysWhy();
};

void WineSerialLink::initTestCase() {
    QElapsedTimer timer;
    timer.start();
    board = PrefixWithBoard();
    if (!board)
        return;

    QProcessEnvironment environment = WineEnvironment();
    environment.insert("WINEDEBUG", "-all,trace+comm"); // the serial driver's controls
    probe.setProcessEnvironment(environment);
    probe.start(WineLoader(), {ProbePath});
    QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
    QCOMPARE(Ask("open " + Port4), "1");
    qInfo("Wine and the probe ready in %.1f s", timer.elapsed() / 1000.0);
}

void WineSerialLink::init() {
    QCOMPARE(Ask("open " + Port4), "1");
    QCOMPARE(Ask("purge"), "ok");
    board->clearReceived();
}

void WineSerialLink::cleanupTestCase() {
    if (probe.state() != QProcess::NotRunning) {
        probe.write("quit\n");
        if (!probe.waitForFinished(10000))
            probe.kill();
    }
    // The server of this prefix would linger for a few seconds otherwise.
    RunWine(WineServer(), {"-k"}, 10000);
}

void WineSerialLink::openPort_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("held");
    for (const auto& row : SerialCases::OpenCases)
        QTest::newRow(row.name) << QString::fromStdString(row.spec) << row.result << row.held;
}

// init() holds COM4 already, so every open first has to let go of it.
void WineSerialLink::openPort() {
    QFETCH(QString, spec);
    QFETCH(int, result);
    QFETCH(bool, held);

    QCOMPARE(Ask("open " + spec).toInt(), result);
    QCOMPARE(Ask("send 41"), held ? "1" : "0");
    if (held) {
        QVERIFY(board->waitForBytes(1, std::chrono::seconds(5)));
        QCOMPARE(board->received(), std::string("A"));
    }
}

void WineSerialLink::lineSettingsReachTheTerminal_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("frame");

    QTest::newRow("the board's settings") << "1000000,N,8,1" << int(B1000000) << int(CS8);
    // A pseudo-terminal keeps 8 data bits without parity whatever it is asked for, so the
    // other text differs from the board's in speed and stop bits only.
    QTest::newRow("another text") << "9600,N,8,2" << int(B9600) << int(CS8 | CSTOPB);
}

void WineSerialLink::lineSettingsReachTheTerminal() {
    QFETCH(QString, settings);
    QFETCH(int, speed);
    QFETCH(int, frame);

    QCOMPARE(Ask("open COM4:" + settings), "1");
    const termios line = board->lineSettings();
    QCOMPARE(int(cfgetospeed(&line)), speed);
    QCOMPARE(int(line.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB)), frame);
    QCOMPARE(int(line.c_cflag & CRTSCTS), 0);
    QCOMPARE(int(line.c_iflag & (IXON | IXOFF)), 0);
}

// The bytes of a Run transfer of two words, paced as the board needs.
void WineSerialLink::runTransferArrivesInOrder() {
    const QByteArray expected = "p2\r261\r18688\r";
    Ask("rts 0"); // fails on a pseudo-terminal, see modemLines
    for (const QByteArray& piece :
         {QByteArray("p2\r"), QByteArray("261\r"), QByteArray("18688\r")}) {
        QCOMPARE(Ask("send " + piece.toHex()), "1");
        Ask("delay 1");
    }
    QVERIFY(board->waitForBytes(expected.size(), std::chrono::seconds(5)));
    QCOMPARE(QByteArray::fromStdString(board->received()), expected);
}

void WineSerialLink::sentBytesPassUnchanged_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("arrives");
    for (const auto& row : SerialCases::SendCases)
        QTest::newRow(row.name) << QByteArray::fromStdString(row.text)
                                << QByteArray::fromStdString(row.arrives);
}

void WineSerialLink::sentBytesPassUnchanged() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, arrives);

    QCOMPARE(Ask("send " + text.toHex()), "1");
    // A marker behind the text shows that nothing more arrives.
    QCOMPARE(Ask("send 2e"), "1");
    QVERIFY(board->waitForBytes(arrives.size() + 1, std::chrono::seconds(5)));
    QCOMPARE(QByteArray::fromStdString(board->received()), arrives + ".");
}

void WineSerialLink::receivedBytesPassUnchanged_data() {
    QTest::addColumn<int>("byte");

    for (int byte : SerialCases::ReceivedBytes)
        QTest::addRow("0x%02x", byte) << byte;
}

// A byte that waits comes back at once as 0..255; 0xFF is never taken for -1.
void WineSerialLink::receivedBytesPassUnchanged() {
    QFETCH(int, byte);

    board->send(std::string(1, static_cast<char>(byte)));
    QCOMPARE(Ask("waitfor 1 5000"), "1");
    const auto [value, ms] = Read();
    QCOMPARE(value, byte);
    QVERIFY2(ms < SerialCases::ReadTimeoutMs,
             qPrintable(QString("ReadByte waited %1 ms for a waiting byte").arg(ms)));
    QCOMPARE(Ask("waiting"), "0");
}

void WineSerialLink::readByteTimesOut() {
    const auto [value, ms] = Read();
    QCOMPARE(value, -1);
    qInfo("ReadByte gave up after %.1f ms", ms);
    QVERIFY2(ms >= SerialCases::ReadTimeoutMs,
             qPrintable(QString("ReadByte gave up after %1 ms").arg(ms)));
}

void WineSerialLink::bytesWaitingAndPurge() {
    board->send("hello");
    QCOMPARE(Ask("waitfor 5 5000"), "5");
    QCOMPARE(Read().first, int('h'));
    QCOMPARE(Ask("waiting"), "4");
    QCOMPARE(Ask("purge"), "ok");
    QCOMPARE(Ask("waiting"), "0");
    QCOMPARE(Read().first, -1);
}

// The clock's factor comes from the counter's real frequency, so a wait measured on the
// link's clock is at least as long on the wall clock.
void WineSerialLink::delayLastsOnTheWallClock() {
    QElapsedTimer wall;
    wall.start();
    const double measured = Ask("delay 200").toDouble();
    const qint64 wallMs = wall.elapsed();
    QVERIFY2(measured >= 200, qPrintable(QString("DelayMs(200) took %1 ms").arg(measured)));
    QVERIFY2(wallMs >= 200, qPrintable(QString("DelayMs(200) took %1 ms").arg(wallMs)));
    QVERIFY(Ask("delay 1").toDouble() >= 1);
}

void WineSerialLink::modemLines_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("request");
    QTest::newRow("DTR up") << "dtr 1"
                            << "DTR1";
    QTest::newRow("DTR down") << "dtr 0"
                              << "DTR0";
    QTest::newRow("RTS up") << "rts 1"
                            << "RTS1";
    QTest::newRow("RTS down") << "rts 0"
                              << "RTS0";
}

// A pseudo-terminal has no modem lines, so EscapeCommFunction fails under Wine and the
// flag it answers shows nothing. What it can show: the serial driver receives the request
// for the right line, and the port carries bytes after it.
void WineSerialLink::modemLines() {
    QFETCH(QString, command);
    QFETCH(QString, request);
    ModemLinesReceived(0);
    Ask(command);
    QCOMPARE(ModemLinesReceived(1), request);
    QCOMPARE(Ask("send 41"), "1");
    QVERIFY(board->waitForBytes(1, std::chrono::seconds(5)));
    QCOMPARE(board->received(), std::string("A"));
}

void WineSerialLink::openLowersTheModemLines_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("calls");
    const QString lowered = "DTR0 RTS0 DTR0 RTS0"; // as the port opens, after its settings
    QTest::newRow("settings taken") << Port4 << lowered;
    QTest::newRow("settings refused") << QString("COM4:fast,N,8,1") << lowered;
    QTest::newRow("no device") << QString("COM7:1000000,N,8,1") << QString("-");
}

void WineSerialLink::openLowersTheModemLines() {
    QFETCH(QString, spec);
    QFETCH(QString, calls);
    ModemLinesReceived(0);
    Ask("open " + spec);
    QCOMPARE(ModemLinesReceived(calls == "-" ? 0 : calls.count(' ') + 1), calls);
}

void WineSerialLink::failedOpenSaysWhy_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("reason"); // how it begins
    QTest::newRow("no colon") << QString("COM31000000,N,8,1")
                              << QString("the port text names no device: it ends in a colon");
    // Wine maps the unregistered COM7 to /dev/ttyS6, which is not there; the list names
    // the ports of the registry, the board's among them.
    QTest::newRow("no such port") << QString("COM7:1000000,N,8,1")
                                  << QString("COM7: no such port; serial ports present now: ");
    QTest::newRow("no valid settings")
        << QString("COM4:fast,N,8,1")
        << QString("COM4: the line settings \"fast,N,8,1\" are no valid settings text");
}

void WineSerialLink::failedOpenSaysWhy() {
    QFETCH(QString, spec);
    QFETCH(QString, reason);
    QCOMPARE(Ask("open " + spec), "0");
    const QString said = Ask("reason");
    QVERIFY2(said.startsWith(reason), qPrintable(said));
    QVERIFY2(!said.contains("present now") || said.contains("COM4:"), qPrintable(said));
    QCOMPARE(Ask("open " + Port4), "1");
    QCOMPARE(Ask("reason"), "-");
}

// Errors that Wine does not produce for a pseudo-terminal (it lets a second program open a
// port that one holds): the reason the backend gives for each system error.
void WineSerialLink::reasonForTheSystemError_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason"); // how it begins
    const QString inUse = "COM4: in use by another program; close it, then choose the port again";
    QTest::newRow("access denied") << 5 << inUse;
    QTest::newRow("sharing violation") << 32 << inUse;
    QTest::newRow("no hardware behind the port")
        << 31 << QString("COM4: the device does not answer (Windows error 31");
    QTest::newRow("unplugged") << 1167
                               << QString("COM4: the device does not answer (Windows error 1167");
    QTest::newRow("no such port") << 2 << QString("COM4: no such port; serial ports present now: ");
    QTest::newRow("any other error") << 1450 << QString("COM4: Windows error 1450");
}

void WineSerialLink::reasonForTheSystemError() {
    QFETCH(int, error);
    QFETCH(QString, reason);
    const QString said = Ask(QString("explain COM4 %1").arg(error));
    QVERIFY2(said.startsWith(reason), qPrintable(said));
}

void WineSerialLink::noPortHeld_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("result");
    using Call = SerialCases::Call;
    const std::map<Call, QString> commands = {
        {Call::SendText, "send 41"},     {Call::ReadByte, "read"},
        {Call::BytesWaiting, "waiting"}, {Call::SetDtr, "dtr 1"},
        {Call::SetRts, "rts 0"},         {Call::SetPortTimeouts, "timeouts 300"}};
    for (const auto& row : SerialCases::NoPortCases)
        QTest::newRow(row.name) << commands.at(row.call) << row.result;
}

void WineSerialLink::noPortHeld() {
    QFETCH(QString, command);
    QFETCH(int, result);
    QCOMPARE(Ask("close"), "ok");
    QCOMPARE(Ask("purge"), "ok");
    // "read" answers with the milliseconds too.
    QCOMPARE(Ask(command).split(' ').value(0).toInt(), result);
    QVERIFY(!board->waitForBytes(1, std::chrono::milliseconds(0)));
}

// A board that goes or does not read: the write fails (after its time-out at the most),
// the reason says which, and the port is closed.
void WineSerialLink::failedWriteSaysWhy_data() {
    QTest::addColumn<bool>("stalls");
    QTest::addColumn<QString>("reason");
    QTest::newRow("far end closes") << false << "the board was unplugged";
    QTest::newRow("far end does not read") << true << "the board does not read";
}

void WineSerialLink::failedWriteSaysWhy() {
    QFETCH(bool, stalls);
    QFETCH(QString, reason);
    if (stalls)
        QVERIFY(board->stall() > 0);
    else
        board->vanish();
    QCOMPARE(Ask("send 41"), "0");
    const QString said = Ask("reason");
    QVERIFY2(said.startsWith("COM4: ") && said.contains(reason), qPrintable(said));
    QCOMPARE(Ask("send 41"), "0"); // closed
    QCOMPARE(Ask("reason"), said);
    board = PrefixWithBoard(); // for the next row's init
}

int main(int argc, char** argv) {
    return RunUnlessToolMissing<WineSerialLink>(argc, argv, MissingTool);
}

#include "test_serial_link_wine.moc"
