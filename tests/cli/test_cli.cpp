// veltrix-cli: run, check, upload and monitor, driven through the command line's entry
// point with the real cores, and a few runs of the built program itself.

#include "cli_cases.h"
#include "device/fake_port.h"
#include "device/transfer_cases.h"
#include "simulator/sim_fixture.h"

#include "cli/cli.h"
#include "cli/json.h"
#include "device/serial_link.h"
#include "device/serial_link_posix.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Lines)

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome cli(const QStringList& args) {
    std::vector<std::string> list;
    for (const QString& a : args)
        list.push_back(a.toStdString());
    std::ostringstream out, err;
    const int code = veltrix::cli::RunCommandLine(list, out, err);
    return {code, out.str(), err.str()};
}

using clicases::CountDown;
using clicases::status;

// Reads the pins and the analogue inputs and prints each.
const Lines ReadInputs{"0x0AF0  Pullup = 240", "0x3F00  A = Pin", "0x4200  Print A",
                       "0x4000  A = Pin0",     "0x4200  Print A", "0x3C00  A = AD0",
                       "0x4200  Print A",      "0x3D00  A = AD1", "0x4200  Print A",
                       "0x3E00  A = AD2",      "0x4200  Print A", "0x4900  End"};

} // namespace

class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString file(const QString& name, const Lines& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return bytesFile(name, text);
    }
    QString bytesFile(const QString& name, const std::string& bytes) {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        SerialLink::StartTimeBase();
    }

    void run_data() { clicases::AddRunRows(); }
    void run() {
        QFETCH(int, runCase);
        const clicases::RunCase& c = clicases::RunCases().at(runCase);
        QStringList args{"run", file("run.vtrx", c.program)};
        for (const std::string& option : c.options)
            args << QString::fromStdString(option);
        const Outcome r = cli(args);
        clicases::CompareRun(c, r.code, r.out, r.err);
    }

    void traceShowsEachInstruction() {
        const Outcome r =
            cli({"run", file("trace.vtrx", {"0x0105  A = 5", "0x4200  Print A", "0x4900  End"}),
                 "--trace"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, "0\t0x0105  A = 5\t" + status(5, 0, 0, 0) + "\n" + "1\t0x4200  Print A\t" +
                            status(5, 0, 0, 0) + "\n5\n" + "2\t0x4900  End\t" + status(5, 0, 0, 0) +
                            "\n");
    }

    void json() {
        const Lines program{"0x09F0  Pdir = 240", "0x0830  Pout = 48", "0x0A03  Pullup = 3",
                            "0x1080  PWM1 = 128", "0x0207  B = 7",     "0x012A  A = 42",
                            "0x3B00  [B+] = A",   "0x4200  Print A",   "0x1A02  Delay s = 2",
                            "0x4900  End"};
        const Outcome r = cli({"run", file("json.vtrx", program), "--json", "--pin", "1=low"});
        QCOMPARE(r.code, 0);
        QJsonParseError error;
        const QJsonObject o =
            QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o["end"].toString(), "end");
        QCOMPARE(o["steps"].toInt(), 10);
        QCOMPARE(o["time_ms"].toInt(), 10 * 100 + 2000);
        QCOMPARE(o["registers"].toObject()["A"].toInt(), 42);
        QCOMPARE(o["registers"].toObject()["B"].toInt(), 8);
        QCOMPARE(o["status"].toString(), QString::fromStdString(status(42, 8, 0, 0, 7, 42)));
        // Pin 0 pulled up, pin 1's pull-up beaten by its Low box, pins 4 and 5 driven high.
        const QJsonObject port = o["port"].toObject();
        QCOMPARE(port["input"].toInt(), 1);
        QCOMPARE(port["output"].toInt(), 48);
        QCOMPARE(port["port"].toInt(), 49);
        QCOMPARE(o["pins"].toArray(), (QJsonArray{1, 0, 0, 0, 1, 1, 0, 0}));
        QCOMPARE(o["pwm1"].toInt(), 128);
        QCOMPARE(o["pwm2"].toInt(), 5);
        QCOMPARE(o["memory"].toArray(), (QJsonArray{QJsonObject{{"address", 7}, {"value", 42}}}));
        QCOMPARE(o["printed"].toArray(), (QJsonArray{42}));
        QVERIFY(!o.contains("message"));

        const Outcome failed = cli({"run", file("err.vtrx", {"0x4A00  Nop"}), "--json"});
        QCOMPARE(failed.code, 1);
        const QJsonObject f =
            QJsonDocument::fromJson(QByteArray::fromStdString(failed.out)).object();
        QCOMPARE(f["end"].toString(), "program error");
        QCOMPARE(f["message"].toString(), QString::fromUtf8(veltrix::ProgramErrorMessage));
    }

    void jsonStrings_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::string>("literal");
        QTest::newRow("quote and backslash")
            << std::string("a\"b\\c") << std::string("\"a\\\"b\\\\c\"");
        QTest::newRow("line ends and tab") << std::string("\r\n\t") << std::string("\"\\r\\n\\t\"");
        QTest::newRow("other control bytes")
            << std::string("\x01\x1f", 2) << std::string("\"\\u0001\\u001f\"");
        QTest::newRow("UTF-8 stays") << std::string("\xC2\xB5s") << std::string("\"\xC2\xB5s\"");
        QTest::newRow("Latin-1 becomes UTF-8")
            << std::string("\xB5s") << std::string("\"\xC2\xB5s\"");
    }
    void jsonStrings() {
        QFETCH(std::string, text);
        QTEST(veltrix::cli::JsonString(text), "literal");
    }

    // The same program run in the panel: boxes clicked before the start, sliders moved
    // after it, as a user would.
    void pinsAndSlidersAsInThePanel_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<std::string>("printed");
        QTest::newRow("untouched") << QStringList() << std::string("240\n0\n50\n50\n50\n");
        QTest::newRow("high and low boxes, sliders at the ends")
            << QStringList{"--pin=0=high", "--pin=7=low", "--ad0=255", "--ad2=0"}
            << std::string("113\n1\n255\n50\n0\n");
        QTest::newRow("the later box of a pair wins")
            << QStringList{"--pin=4=high", "--pin=4=low", "--pin=2=low", "--pin=2=high", "--ad1=7"}
            << std::string("228\n0\n50\n7\n50\n");
    }
    void pinsAndSlidersAsInThePanel() {
        QFETCH(QStringList, options);
        QFETCH(std::string, printed);
        const Outcome r = cli(QStringList{"run", file("inputs.vtrx", ReadInputs)} + options);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, printed);

        simtest::FakeView view;
        veltrix::Simulator panel(view);
        panel.FormCreate();
        std::vector<std::pair<int, int>> sliders;
        for (const QString& option : options) {
            const QString name = option.section('=', 0, 0);
            const QString value = option.section('=', 1);
            if (name == "--pin")
                panel.CheckBoxChange((value.endsWith("high") ? 17 : 9) + value.left(1).toInt(),
                                     true);
            else
                sliders.emplace_back(name.right(1).toInt() + 1, value.toInt());
        }
        Lines listing{"        <<<"};
        listing.insert(listing.end(), ReadInputs.begin(), ReadInputs.end());
        listing.push_back("        >>>");
        view.listingLines.assign(listing, int(listing.size()) - 1);
        veltrix::LoadProgram(view.listingLines, view.edit8Field, panel.machine);
        panel.Button9Click();
        for (const auto& [slider, position] : sliders)
            panel.TrackBarChange(slider, position);
        std::string shown;
        while (view.s.timerOn[1] && view.s.messages.empty()) {
            const bool print = panel.machine.OpcodeMemory[panel.machine.ProgramCounter] == 0x42;
            panel.Timer1Timer();
            if (print)
                shown += view.edit8Field.text() + "\n";
        }
        QCOMPARE(shown, printed);
    }

    void check_data() { clicases::AddCheckRows(); }
    void check() {
        QFETCH(int, checkCase);
        const clicases::CheckCase& c = clicases::CheckCases().at(checkCase);
        const QString path = bytesFile("check.vtrx", c.bytes);
        const Outcome r = cli({"check", path});
        clicases::CompareCheck(c, path, r.code, r.out);
        QCOMPARE(r.err, std::string());
    }

    // A class's files at once: each is reported, the worst result is the exit code.
    void checkSeveralFiles() {
        const QString good = file("good.vtrx", {"0x4900  End"});
        const QString broken = file("broken.vtrx", {"0x0105  A = 5", "0xZZ00  junk"});
        const QString missing = dir.filePath("missing.vtrx");
        Outcome r = cli({"check", good, broken, good});
        QCOMPARE(r.code, 65);
        QCOMPARE(QString::fromStdString(r.out), broken + ":2: \"$ZZ00\" is an invalid integer\n");
        r = cli({"check", missing, broken});
        QCOMPARE(r.code, 66);
        QCOMPARE(QString::fromStdString(r.out), broken + ":2: \"$ZZ00\" is an invalid integer\n");
        QVERIFY(QString::fromStdString(r.err).contains(missing));
    }

    void badInput_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString good = "GOOD";
        QTest::newRow("no command") << QStringList() << 64 << "no command given";
        QTest::newRow("unknown command") << QStringList{"fly"} << 64 << "unknown command 'fly'";
        QTest::newRow("unknown option")
            << QStringList{"run", good, "--fast"} << 64 << "unknown option '--fast' for run";
        QTest::newRow("option of another command")
            << QStringList{"check", good, "--json"} << 64 << "unknown option '--json' for check";
        QTest::newRow("value missing")
            << QStringList{"run", good, "--steps"} << 64 << "option '--steps' needs a value";
        QTest::newRow("flag with a value")
            << QStringList{"run", good, "--json=1"} << 64 << "option '--json' takes no value";
        QTest::newRow("two files")
            << QStringList{"run", good, good} << 64 << "run needs exactly one FILE";
        QTest::newRow("check without file")
            << QStringList{"check"} << 64 << "check needs at least one FILE";
        QTest::newRow("steps not a number")
            << QStringList{"run", good, "--steps", "-5"} << 64 << "--steps needs a whole number";
        QTest::newRow("pin out of range") << QStringList{"run", good, "--pin", "8=high"} << 64
                                          << "--pin needs BIT=high or BIT=low";
        QTest::newRow("slider out of range") << QStringList{"run", good, "--ad0", "256"} << 64
                                             << "--ad0 needs a whole number from 0 to 255";
        QTest::newRow("broken hexadecimal input") << QStringList{"run", good, "--input", "0xZZ"}
                                                  << 64 << "--input: \"$ZZ\" is an invalid integer";
        QTest::newRow("upload without port")
            << QStringList{"upload", good} << 64 << "upload needs --port TEXT";
        QTest::newRow("unknown board")
            << QStringList{"upload", good, "--port", "COM4:", "--board", "pico"} << 64
            << "--board needs Pico, Nano or Tiny";
        QTest::newRow("monitor seconds")
            << QStringList{"monitor", "--port", "COM4:", "--seconds", "soon"} << 64
            << "--seconds needs a number of seconds";
        QTest::newRow("monitor with a file")
            << QStringList{"monitor", good, "--port", "COM4:"} << 64 << "monitor takes no FILE";
        QTest::newRow("missing file") << QStringList{"run", "MISSING"} << 66 << "cannot be opened";
        QTest::newRow("a folder") << QStringList{"check", "DIR"} << 66 << "cannot be opened";
        QTest::newRow("broken line")
            << QStringList{"run", "BROKEN"} << 65 << ":2: \"$ZZ00\" is an invalid integer";
        QTest::newRow("broken line, upload") << QStringList{"upload", "BROKEN", "--port", "COM4:"}
                                             << 65 << ":2: \"$ZZ00\" is an invalid integer";
        QTest::newRow("port that does not open")
            << QStringList{"upload", good, "--port", "COM9:"} << 69 << "COM error: ";
        QTest::newRow("monitor port that does not open")
            << QStringList{"monitor", "--port", "COM9:"} << 69 << "COM error: ";
    }
    void badInput() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        FakePort port; // "COM4:" is the board, "COM9:" nothing
        args.replaceInStrings("GOOD", file("good.vtrx", {"0x4900  End"}));
        args.replaceInStrings("BROKEN", file("broken.vtrx", {"0x0105  A = 5", "0xZZ00  junk"}));
        args.replaceInStrings("MISSING", dir.filePath("missing.vtrx"));
        args.replaceInStrings("DIR", dir.path());
        const Outcome r = cli(args);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, std::string());
        const QString err = QString::fromStdString(r.err);
        QVERIFY2(err.contains(message), qPrintable(err));
        if (code == 69)
            QVERIFY2(err.contains(QString::fromStdString(SerialLink::OpenFailureReason())),
                     qPrintable(err));
        QVERIFY(!port.board.waitForBytes(1, 0ms)); // nothing reached the board
    }

    void upload_data() {
        QTest::addColumn<int>("transferCase");
        for (std::size_t i = 0; i < transfer::Cases().size(); ++i)
            QTest::newRow(transfer::Cases()[i].name) << int(i);
    }
    void upload() {
        QFETCH(int, transferCase);
        const auto& [name, eeprom, lines, bytes, shown] = transfer::Cases().at(transferCase);
        FakePort port;
        // The file holds the program range, as Save writes it.
        const QString path = file("upload.vtrx", Lines(lines.begin() + 1, lines.end() - 1));
        QStringList args{"upload", path, "--port", "COM4:"};
        if (eeprom)
            args << "--eeprom";
        const Outcome r = cli(args);
        QCOMPARE(r.code, 0);
        QVERIFY(port.board.waitForBytes(bytes.size(), 2s));
        QCOMPARE(port.board.received(), bytes);
        QCOMPARE(r.out, shown + "\n");
    }

    void uploadKeepsTheWaits_data() {
        QTest::addColumn<int>("waits");
        for (std::size_t i = 0; i < transfer::WaitCases().size(); ++i)
            QTest::newRow(transfer::WaitCases()[i].name) << int(i);
    }
    void uploadKeepsTheWaits() {
        QFETCH(int, waits);
        const transfer::Waits& w = transfer::WaitCases().at(waits);
        FakePort port;
        const Lines lines = transfer::TwelveWords();
        QStringList args{"upload", file("twelve.vtrx", Lines(lines.begin() + 1, lines.end() - 1)),
                         "--port", "COM4:"};
        if (w.eeprom)
            args << "--eeprom";
        const auto start = FakeBoard::Clock::now();
        QCOMPARE(cli(args).code, 0);
        QVERIFY(port.board.waitForBytes(transfer::TwelveWordsBytes, 2s));
        const std::string early = transfer::EarlyArrival(port.board.arrivals(), start, w);
        QVERIFY2(early.empty(), early.c_str());
    }

    void uploadSetsTheModemLines_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<bool>("dtr");
        QTest::newRow("Pico") << "Pico" << true;
        QTest::newRow("Nano") << "Nano" << false;
        QTest::newRow("Tiny") << "Tiny" << false;
    }
    void uploadSetsTheModemLines() {
        QFETCH(QString, board);
        QFETCH(bool, dtr);
        FakePort port;
        ModemCalls calls;
        SerialLink::SetModemLineObserver(
            [&](const char* line, bool on) { calls.emplace_back(line, on); });
        const Outcome r =
            cli({"upload", file("end.vtrx", {"0x4900  End"}), "--port", "COM4:", "--board", board});
        SerialLink::SetModemLineObserver(nullptr);
        QCOMPARE(r.code, 0);
        QCOMPARE(calls, afterOpen({{"DTR", dtr}, {"RTS", false}}));
    }

    // Bytes that wait before the monitor starts are shown; CR ends a line.
    void monitorPrintsWhatTheBoardSends() {
        FakePort port;
        port.board.send("42\rhi \xB5");
        const Outcome r = cli({"monitor", "--port", "COM4:", "--seconds", "0.2"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, std::string("42\nhi \xC2\xB5"));
    }

    // After the transfer the window purges and waits a second; what comes later is shown.
    void uploadThenMonitor() {
        FakePort port;
        std::thread board([&] {
            port.board.waitForBytes(std::string("p1\r18688\r").size(), 5s);
            std::this_thread::sleep_for(1500ms); // past the flush's second
            port.board.send("7\r");
        });
        const Outcome r = cli(
            {"upload", file("end.vtrx", {"0x4900  End"}), "--port", "COM4:", "--monitor", "2.5"});
        board.join();
        QCOMPARE(r.code, 0);
        QCOMPARE(QString::fromStdString(r.out), QString("p1  18688 \n7\n"));
    }

    // The built program: exit codes and which stream gets what.
    void program_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: veltrix-cli COMMAND"
                              << QString();
        QTest::newRow("version") << QStringList{"--version"} << 0 << "veltrix-cli 3.0\n"
                                 << QString();
        QTest::newRow("run") << QStringList{"run", "COUNT"} << 0 << "5\n4\n3\n2\n1\n"
                             << "End after 26 steps";
        QTest::newRow("unknown option") << QStringList{"run", "COUNT", "--x"} << 64 << QString()
                                        << "unknown option '--x' for run";
    }
    void program() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        args.replaceInStrings("COUNT", file("count.vtrx", CountDown));
        QProcess process;
        process.start(VELTRIX_CLI, args);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), code);
        const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
        QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.contains(err), qPrintable(stdErr));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
