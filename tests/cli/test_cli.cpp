// veltrix-cli: run, check, upload and monitor, driven through the command line's entry
// point with the real cores, and a few runs of the built program itself.

#include "cli_cases.h"
#include "cli_runner.h"
#include "device/fake_port.h"
#include "device/file_bytes.h"
#include "device/transfer_cases.h"
#include "simulator/sim_fixture.h"
#include "vcd_reader.h"

#include "cli/cli.h"
#include "cli/json.h"
#include "device/serial_link.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Registers both types with Qt's meta-type system, through which addColumn, newRow and QFETCH
// carry a row's values from a _data method to its test. The macro specialises a Qt template, so it
// stands at global scope, ahead of the unnamed namespace.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Lines)

namespace {

// With the fake board's port.
Outcome cli(const QStringList& args, FakePort& board) {
    // The empty braces become an empty input text, so a FILE of "-" would read nothing here. The
    // declaration above hides the header's functions of the same name inside this namespace; the
    // one with three parameters is still found through its QStringList argument, whose types live
    // in the global namespace.
    return cli(args, {}, board.serial);
}

bool listed(const std::vector<veltrix::cli::Meaning>& table, const QString& name) {
    // Compares whole names, case included. An empty name, as a missing JSON value gives, passes
    // only if the table has an empty entry.
    return std::any_of(table.begin(), table.end(),
                       [&](const veltrix::cli::Meaning& m) { return name == m.name; });
}

// The answer as one JSON object, whose keys and end value the program's tables list; a
// failure of the running test when it is not.
QJsonObject jsonOf(const std::string& text) {
    // fromJson takes the whole text or nothing: a second object or a stray line after the closing
    // brace is a parse error as well. That is how the tests notice output that has slipped out
    // beside the JSON answer.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        QTest::qFail(qPrintable("not one JSON object: " + QString::fromStdString(text)), __FILE__,
                     __LINE__);
    // qFail records the failure but does not leave the function, and QVERIFY would not fit a
    // function that returns a value. After a failed parse the object is simply empty, so the check
    // of "end" below may report a second failure, and the caller goes on with that empty object.
    const QJsonObject o = document.object();
    // Looks at the top-level keys only; names inside nested objects such as "registers" or "port"
    // are not held against the table.
    for (const QString& key : o.keys())
        if (!listed(veltrix::cli::JsonKeys, key))
            QTest::qFail(qPrintable("a key no table lists: " + key), __FILE__, __LINE__);
    if (!listed(veltrix::cli::EndValues, o["end"].toString()))
        QTest::qFail(qPrintable("an end no table lists: " + o["end"].toString()), __FILE__,
                     __LINE__);
    return o;
}

using clicases::CountDown;
using clicases::status;

// Reads the pins and the analogue inputs and prints each.
const Lines ReadInputs{"0x0AF0  Pullup = 240", "0x3F00  A = Pin", "0x4200  Print A",
                       "0x4000  A = Pin0",     "0x4200  Print A", "0x3C00  A = AD0",
                       "0x4200  Print A",      "0x3D00  A = AD1", "0x4200  Print A",
                       "0x3E00  A = AD2",      "0x4200  Print A", "0x4900  End"};

// Waits until `process` has its handler for `signal` in place and sleeps: the moment
// at which a signal finds it waiting for its input or output. Until the kernel is done
// with its exec, the child still holds this test's handlers, which take SIGQUIT as well:
// a signal sent then would meet the default action once the exec resets them.
bool waitsWithHandler(QProcess& process, int signal) {
    // Without this wait the process id below could still be 0, and the path would name no process.
    if (!process.waitForStarted(20000))
        return false;
    const std::string status = "/proc/" + std::to_string(process.processId()) + "/status";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Each round reads the status file afresh, since it is a snapshot taken when it is read. If
    // the process has gone, nothing is read, the mask stays 0 and the loop runs on to its deadline
    // and returns false.
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(status);
        bool sleeps = false;
        unsigned long long caught = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("State:", 0) == 0)
                sleeps = line.find("(sleeping)") != std::string::npos;
            // The mask is hexadecimal after the seven characters "SigCgt:"; stoull skips the tab
            // that follows them. Signal s has bit s - 1: a mask of 0x4002 has bits 1 and 14 set,
            // which are SIGINT (2) and SIGTERM (15).
            if (line.rfind("SigCgt:", 0) == 0)
                caught = std::stoull(line.substr(7), nullptr, 16);
        }
        const auto catches = [caught](int s) { return (caught >> (s - 1)) & 1; };
        // The SIGQUIT test tells the program from the forked copy of this test, so it relies on
        // veltrix-cli having no SIGQUIT handler. If the program gets one, this condition can no
        // longer become true and the callers time out.
        if (sleeps && catches(signal) && !catches(SIGQUIT))
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// A pipe that nobody reads, for a child's standard output: full, it keeps writes waiting.
struct UnreadPipe {
    // The read end is fds[0], the write end fds[1]. The test keeps the read end open without
    // reading it: were it closed, a writer would get a broken pipe at once instead of waiting.
    int fds[2] = {-1, -1};
    // O_CLOEXEC keeps both ends from passing through the child's exec under their own numbers. The
    // copy that dup2 makes below does not inherit that flag, so the child is left with the write
    // end as its standard output and nothing else of the pipe.
    UnreadPipe() { QVERIFY(pipe2(fds, O_CLOEXEC) == 0); }
    ~UnreadPipe() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    // The modifier runs in the child between fork and exec, after QProcess has set up the standard
    // streams, so it replaces the channel QProcess made; the test then reads no standard output
    // through the process object. Call it before start, and keep this pipe alive until the child
    // is running.
    void becomeStandardOutputOf(QProcess& process) {
        process.setChildProcessModifier([fd = fds[1]] { ::dup2(fd, STDOUT_FILENO); });
    }
    // FIONREAD gives the number of unread bytes and consumes none of them, so polling does not
    // make room for the writer.
    bool holdsBytes() const {
        int waiting = 0;
        return ioctl(fds[0], FIONREAD, &waiting) == 0 && waiting > 0;
    }
};

// Runs the built program through the shell with `redirection` (">&-" closes standard
// output, as a shell script's line can).
void startThroughShell(QProcess& process, const QStringList& args, const QString& redirection) {
    // The argument after the script becomes $0 and the rest "$@", so the program's path and
    // arguments reach it unsplit even with spaces in them. Through exec the program replaces the
    // shell: its process id and exit code are the ones QProcess sees.
    process.start("/bin/sh",
                  QStringList{"-c", "exec \"$0\" \"$@\" " + redirection, VELTRIX_CLI} + args);
}

} // namespace

// Qt Test runs the private slots in the order they stand; a slot named like a test with _data
// added fills the table, and the test then runs once per row. All tests share the one folder from
// CaseFiles, so a file name used again overwrites the earlier file, and whatever cannot be
// overwritten must be removed first. Most tests call the command line in this process, which lets
// them hand over a fake port or set its interrupt flag; those about signals, descriptors or
// process limits start the built program. QObject has to be the first base for moc.
class TestCli : public QObject, CaseFiles {
    Q_OBJECT

private slots:
    // A failure here stops the whole run, so no test writes to a folder that does not exist.
    void initTestCase() { QVERIFY(dir.isValid()); }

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
        // The program sets pins 4 to 7 as outputs (240), drives pins 4 and 5 (48) and pulls up
        // pins 0 and 1 (3). Then it stores 42 through B, prints it and waits two seconds, so that
        // each part of the answer has a value of its own to show.
        const Lines program{"0x09F0  Pdir = 240", "0x0830  Pout = 48", "0x0A03  Pullup = 3",
                            "0x1080  PWM1 = 128", "0x0207  B = 7",     "0x012A  A = 42",
                            "0x3B00  [B+] = A",   "0x4200  Print A",   "0x1A02  Delay s = 2",
                            "0x4900  End"};
        const Outcome r = cli({"run", file("json.vtrx", program), "--json", "--pin", "1=low"});
        QCOMPARE(r.code, 0);
        const QJsonObject o = jsonOf(r.out);
        QCOMPARE(o["end"].toString(), "end");
        QCOMPARE(o["steps"].toInt(), 10);
        // Ten instructions at 100 ms and the delay of 2 s: 3000 ms of simulated time. The test
        // itself does not wait for it.
        QCOMPARE(o["time_ms"].toInt(), 10 * 100 + 2000);
        QCOMPARE(o["registers"].toObject()["A"].toInt(), 42);
        // [B+] stores at the address in B and then raises B: 42 goes to address 7, and B ends at
        // 8.
        QCOMPARE(o["registers"].toObject()["B"].toInt(), 8);
        QCOMPARE(o["status"].toString(), QString::fromStdString(status(42, 8, 0, 0, 7, 42)));
        // Pin 0 pulled up, pin 1's pull-up beaten by its Low box, pins 4 and 5 driven high.
        const QJsonObject port = o["port"].toObject();
        QCOMPARE(port["input"].toInt(), 1);
        QCOMPARE(port["output"].toInt(), 48);
        // The port value joins both directions: output 48 and input 1 give 49. In the "pins" array
        // the lowest bit comes first, so 49, binary 00110001, reads 1, 0, 0, 0, 1, 1, 0, 0.
        QCOMPARE(port["port"].toInt(), 49);
        QCOMPARE(o["pins"].toArray(), (QJsonArray{1, 0, 0, 0, 1, 1, 0, 0}));
        QCOMPARE(o["pwm1"].toInt(), 128);
        // The program never sets PWM2, so 5 is the value it starts with.
        QCOMPARE(o["pwm2"].toInt(), 5);
        // One entry, not the whole memory: the single cell the program wrote.
        QCOMPARE(o["memory"].toArray(), (QJsonArray{QJsonObject{{"address", 7}, {"value", 42}}}));
        QCOMPARE(o["printed"].toArray(), (QJsonArray{42}));
        // A run that reaches End has no message; the key comes with the other ends.
        QVERIFY(!o.contains("message"));
    }

    // Each fault by its stable key, beside the window's text; scripts rely on the keys.
    void jsonNamesTheFault_data() {
        QTest::addColumn<Lines>("program");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("fault");
        // Each program is the shortest that brings its fault: a Nop with no End after it runs off
        // the program, B is still 0 when it divides, and a line with blanks in place of the code
        // gives nothing to run.
        QTest::newRow("past the end") << Lines{"0x4A00  Nop"} << "line outside the program"
                                      << int(veltrix::Fault::LineOutsideProgram);
        QTest::newRow("division") << Lines{"0x2D00  A = A / B"} << "division by zero"
                                  << int(veltrix::Fault::DivisionByZero);
        QTest::newRow("nothing to run") << Lines{"              Rem nothing"} << "no instructions"
                                        << int(veltrix::Fault::NoInstructions);
    }
    void jsonNamesTheFault() {
        QFETCH(Lines, program);
        QFETCH(QString, key);
        QFETCH(int, fault);
        const Outcome failed = cli({"run", file("err.vtrx", program), "--json"});
        QCOMPARE(failed.code, 1);
        const QJsonObject f = jsonOf(failed.out);
        QCOMPARE(f["end"].toString(), "program error");
        QCOMPARE(f["error"].toString(), key);
        // The expected message is taken from the program's own table, so its wording may change
        // without touching this test. The key is spelled out in the rows instead, because a
        // changed key has to fail here. The length is passed along since a string_view need not
        // end in a zero byte.
        const std::string_view message = veltrix::faultRow(veltrix::Fault(fault)).message;
        QCOMPARE(f["message"].toString(), QString::fromUtf8(message.data(), message.size()));
    }

    // The trace and the printed values both stream; the object stays whole.
    void jsonWithTrace() {
        const Outcome r = cli({"run", file("count.vtrx", CountDown), "--json", "--trace"});
        QCOMPARE(r.code, 0);
        const QJsonObject o = jsonOf(r.out);
        QCOMPARE(o["printed"].toArray(), (QJsonArray{5, 4, 3, 2, 1}));
        const QJsonArray trace = o["trace"].toArray();
        // One entry per step, the closing End included, which is why the trace and "steps" below
        // agree on 26.
        QCOMPARE(trace.size(), 26);
        QCOMPARE(trace.last().toObject()["line"].toString(), "0x4900  End");
        QCOMPARE(o["steps"].toInt(), 26);
    }

    // With --json every refusal is an object too, with the file and line where there is one.
    void jsonAnswersEveryEnd_data() {
        // The words in capitals stand for paths that the test puts in before the call. A column
        // that does not apply holds an empty text or 0, which is also what a missing JSON key
        // reads as.
        QTest::addColumn<QStringList>("args");
        // The codes follow sysexits.h: 64 for wrong usage, 65 for bad data, 66 for input that
        // cannot be read, 69 for something unavailable and 74 for a failed read or write.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::newRow("usage") << QStringList{"run", "GOOD", "--json", "--input", "256"} << 64
                               << "usage" << QString() << 0;
        // An option before the command is itself the error, yet --json still decides the form of
        // the answer.
        QTest::newRow("option before the command")
            << QStringList{"--json", "run", "GOOD"} << 64 << "usage" << QString() << 0;
        QTest::newRow("unreadable file")
            << QStringList{"run", "MISSING", "--json"} << 66 << "unreadable file"
            << "MISSING" << 0;
        QTest::newRow("unreadable line")
            << QStringList{"run", "BROKEN", "--json"} << 65 << "unreadable line"
            << "BROKEN" << 2;
        QTest::newRow("--vcd naming the program")
            << QStringList{"run", "GOOD", "--json", "--vcd", "GOOD"} << 64 << "usage" << QString()
            << 0;
        // Here --json stands where the value of --vcd belongs. It is refused as a value and still
        // counts as the wish for JSON.
        QTest::newRow("an option as a value")
            << QStringList{"run", "GOOD", "--vcd", "--json"} << 64 << "usage" << QString() << 0;
        // /dev/full can be opened, and then every write to it fails for lack of space, so the
        // error comes from writing and not from opening.
        QTest::newRow("unwritable --vcd")
            << QStringList{"run", "GOOD", "--json", "--vcd", "/dev/full"} << 74 << "unwritable file"
            << "/dev/full" << 0;
    }
    void jsonAnswersEveryEnd() {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        // The fetched text named file hides the inherited method, hence this->.
        const QString good = this->file("good.vtrx", {"0x4900  End"});
        const QString broken = this->file("broken.vtrx", {"0x0105  A = 5", "0xZZ00  junk"});
        const QString missing = dir.filePath("missing.vtrx");
        for (QStringList* list : {&args})
            list->replaceInStrings("GOOD", good)
                .replaceInStrings("BROKEN", broken)
                .replaceInStrings("MISSING", missing);
        // The expected file name gets the same paths as the arguments, because the answer must
        // name the file as the command line gave it.
        file.replace("BROKEN", broken).replace("MISSING", missing);
        const Outcome r = cli(args);
        QTEST(r.code, "code");
        const QJsonObject o = jsonOf(r.out);
        QTEST(o["end"].toString(), "end");
        QVERIFY(!o["message"].toString().isEmpty());
        QCOMPARE(o["file"].toString(), file);
        QTEST(o["line"].toInt(), "line");
        QVERIFY2(!r.err.empty(), "the message goes to standard error as well");
    }

    // Text from a file reaches the terminal with its control characters escaped.
    void escapesInHumanOutput_data() {
        QTest::addColumn<QString>("name");
        // The rows give raw bytes instead of lines, so that control characters and single Latin-1
        // bytes reach the file unchanged.
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<std::string>("shown");
        QTest::newRow("escape sequence in a line, check")
            << "clear.vtrx" << std::string("0x0105  A = 5\r\nfree\x1b[2J\r\n0x4900  End\r\n")
            << QStringList{"check"} << std::string("\"free\\x1b[2J\"");
        QTest::newRow("escape sequence in a line, trace")
            << "trace.vtrx" << std::string("0x0105  A = 5\x1b]0;owned\x07\r\n0x4900  End\r\n")
            << QStringList{"run", "--trace"} << std::string("A = 5\\x1b]0;owned\\x07\t");
        QTest::newRow("escape sequence in a file name")
            << "name\x1b[31m.vtrx" << std::string("0xZZ00  junk\r\n") << QStringList{"check"}
            << std::string("name\\x1b[31m.vtrx:1:");
        // The length 14 is needed: built from the literal alone, the string would end at the zero
        // byte. It counts the characters from the first 0 to the line feed, with \x00 and \x01 as
        // one each.
        QTest::newRow("a zero byte does not cut the message")
            << "zero.vtrx" << std::string("0xZZ\x00\x01  junk\r\n", 14) << QStringList{"check"}
            << std::string("\"$ZZ\\x00\\x01\" is an invalid integer");
        // The byte 0x9b is read as Latin-1 and becomes the two UTF-8 bytes c2 9b, each of them
        // escaped. The number in the message is the four characters after 0x, so the blank behind
        // the control byte belongs to it.
        QTest::newRow("Latin-1 control byte")
            << "c1.vtrx" << std::string("0xZZ\x9b  junk\r\n") << QStringList{"check"}
            << std::string("\"$ZZ\\xc2\\x9b ");
    }
    void escapesInHumanOutput() {
        QFETCH(QString, name);
        QFETCH(std::string, bytes);
        QFETCH(QStringList, options);
        QFETCH(std::string, shown);
        const QString path = bytesFile(name, bytes);
        // The first option is the command and goes before the path, the others after it: {"run",
        // "--trace"} becomes run PATH --trace.
        const Outcome r = cli(QStringList{options.takeFirst(), path} + options);
        const std::string all = r.out + r.err;
        QVERIFY2(all.find(shown) != std::string::npos, all.c_str());
        // Both streams are searched together, so a raw control character fails the test wherever
        // it was written.
        QVERIFY2(all.find('\x1b') == std::string::npos, "a raw escape character");
        QVERIFY2(all.find('\0') == std::string::npos, "a raw zero byte");
    }

    // "-" reads standard input; line numbers count its lines.
    void standardInput() {
        // Input that has no file name is reported as "(standard input)", and the line with the
        // error is the second.
        const Outcome checked = cli({"check", "-"}, "0x0105  A = 5\r\n0xZZ00  junk\r\n");
        QCOMPARE(checked.code, 65);
        QCOMPARE(checked.out, "(standard input):2: \"$ZZ00\" is an invalid integer\n");
        const Outcome ran =
            cli({"run", "-"}, "0x0105  A = 5\r\n0x4200  Print A\r\n0x4900  End\r\n");
        QCOMPARE(ran.code, 0);
        QCOMPARE(ran.out, "5\n");
    }

    // A value change dump: the pins, directions, PWM and registers over simulated time.
    void vcd() {
        // 100 ms per instruction, 200 ms more for each delay.
        const Lines blink{"0x0901  Pdir = 1",       "              L1:", "0x0801  Pout = 1",
                          "0x19C8  Delay ms = 200", "0x0800  Pout = 0",  "0x19C8  Delay ms = 200",
                          "0x2001  Goto L1:"};
        const QString path = dir.filePath("blink.vcd");
        const Outcome r = cli({"run", file("blink.vtrx", blink), "--steps", "8", "--vcd", path});
        // Exit code 2: the run stopped at the limit of --steps, not at an End. This program loops
        // forever, so the limit is its only way out.
        QCOMPARE(r.code, 2);
        std::ifstream in(path.toStdString());
        std::stringstream text;
        text << in.rdbuf();
        const VcdValues v = ReadVcd(text.str());
        QCOMPARE(v.timescale, "1ms");
        QVERIFY(v.variables.count("pin0") && v.variables.count("pdir") && v.variables.count("A"));
        // Changes of pin 0 at the times the panel would show them.
        QCOMPARE(v.changes.at("pin0"), (std::vector<std::pair<std::uint64_t, int>>{
                                           {0, 0}, {200, 1}, {600, 0}, {1100, 1}}));
        QCOMPARE(v.changes.at("pdir"),
                 (std::vector<std::pair<std::uint64_t, int>>{{0, 0}, {100, 1}}));
        // The one entry is the starting value; a variable that does not change adds nothing more
        // to the dump.
        QVERIFY(v.changes.at("pwm1").size() == 1);
        // The eight steps reach into the second round of the loop and run a delay for the third
        // time: 800 + 600 = 1400 ms. The dump ends at that time, though the last pin change was at
        // 1100.
        QCOMPARE(v.lastTime, std::uint64_t(8 * 100 + 3 * 200));
    }

    // GTKWave's converter reads the dump as a waveform viewer would.
    void vcdReadsInGtkwave() {
        // An empty answer means the converter is not on the search path. The test is then skipped,
        // not failed, as the tool is no part of the program.
        const QString vcd2fst = QStandardPaths::findExecutable("vcd2fst");
        if (vcd2fst.isEmpty())
            QSKIP("vcd2fst (Debian package gtkwave) is not installed; make test-deps installs it");
        const QString vcd = dir.filePath("count.vcd");
        QCOMPARE(cli({"run", file("count.vtrx", CountDown), "--vcd", vcd}).code, 0);
        QProcess convert;
        convert.start(vcd2fst, {vcd, dir.filePath("count.fst")});
        QVERIFY(convert.waitForFinished(30000));
        QCOMPARE(convert.exitCode(), 0);
        // Searching for "rror" finds both "Error" and "error", so a complaint counts even when the
        // exit code is 0.
        QVERIFY2(!convert.readAllStandardError().contains("rror"), "vcd2fst complained");
        QVERIFY(QFileInfo(dir.filePath("count.fst")).size() > 0);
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
        // The lone byte B5 is not valid UTF-8, so it is taken as Latin-1 and written as C2 B5. The
        // result is the same literal as in the row above, where the input was UTF-8 from the
        // start.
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
        // Starting from the pull-ups at 240, the High box on pin 0 adds 1 and the Low box on pin 7
        // takes 128 away: 113. Pin0 then reads 1, and the slider nobody moved stays at 50.
        QTest::newRow("high and low boxes, sliders at the ends")
            << QStringList{"--pin=0=high", "--pin=7=low", "--ad0=255", "--ad2=0"}
            << std::string("113\n1\n255\n50\n0\n");
        // Pin 4 ends Low and takes 16 from 240, pin 2 ends High and adds 4: 228. If the earlier
        // box won, the result would be 240.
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
        // Slider moves are kept back until the run has been started below, while the boxes are
        // clicked at once inside the loop. This keeps the user's order whatever the order of the
        // options.
        std::vector<std::pair<int, int>> sliders;
        // The rows write the options as --name=value for the sake of this split: the text before
        // the first = is the name, and everything after it the value, so --pin=7=low gives --pin
        // and 7=low.
        for (const QString& option : options) {
            const QString name = option.section('=', 0, 0);
            const QString value = option.section('=', 1);
            if (name == "--pin")
                panel.CheckBoxChange((value.endsWith("high") ? 17 : 9) + value.left(1).toInt(),
                                     true);
            else
                sliders.emplace_back(name.right(1).toInt() + 1, value.toInt());
        }
        // The panel's listing needs the two marker lines around the program; the file given to the
        // command line holds the program lines alone.
        Lines listing{"        <<<"};
        listing.insert(listing.end(), ReadInputs.begin(), ReadInputs.end());
        listing.push_back("        >>>");
        view.listingLines.assign(listing, int(listing.size()) - 1);
        veltrix::LoadProgram(view.listingLines, view.edit8Field, panel.machine);
        panel.Button9Click();
        for (const auto& [slider, position] : sliders)
            panel.TrackBarChange(slider, position);
        std::string shown;
        // The timer is driven by hand, one instruction per call, so the test runs without real
        // waiting. It ends once the panel has turned the timer off or has shown a message.
        while (view.s.timerOn[1] && view.s.messages.empty()) {
            // The opcode must be looked at before the step, because the step moves the program
            // counter on. 0x42 is the upper byte of 0x4200, Print A; after such a step the field
            // holds the printed value.
            const bool print = panel.machine.OpcodeMemory[panel.machine.ProgramCounter] == 0x42;
            panel.Timer1Timer();
            if (print)
                shown += view.edit8Field.text() + "\n";
        }
        QCOMPARE(shown, printed);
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
        QTest::newRow("broken hexadecimal input")
            << QStringList{"run", good, "--input", "0xZZ"} << 64
            << "--input needs a whole number from 0 to 255, not '0xZZ'";
        QTest::newRow("input 256") << QStringList{"run", good, "--input", "256"} << 64
                                   << "--input needs a whole number from 0 to 255, not '256'";
        QTest::newRow("input not a number")
            << QStringList{"run", good, "--input=abc"} << 64 << "--input needs a whole number";
        QTest::newRow("input below 0")
            << QStringList{"run", good, "--input", "-1"} << 64 << "--input needs a whole number";
        QTest::newRow("option before the command")
            << QStringList{"--steps", "5", "run", good} << 64
            << "options follow the command, as in: veltrix-cli run FILE --steps";
        QTest::newRow("a dash file without --")
            << QStringList{"run", "-dash.vtrx"} << 64 << "unknown option '-dash.vtrx' for run";
        // /dev/null opens without trouble but is no terminal, so the refusal is ENOTTY. The
        // expected text comes from strerror, since the words belong to the C library.
        QTest::newRow("a device that is no terminal")
            << QStringList{"monitor", "--port", "/dev/null"} << 69
            << "port /dev/null cannot be opened: /dev/null: " + QString(std::strerror(ENOTTY));
        // The program file itself is given as the port. Its full path is known only when the test
        // runs, so the expected message begins at the file's extension.
        QTest::newRow("a plain file as the port")
            << QStringList{"upload", good, "--port", "GOOD"} << 69
            << ".vtrx: " + QString(std::strerror(ENOTTY));
        QTest::newRow("a port path that leads nowhere")
            << QStringList{"monitor", "--port", "/nowhere/ttyUSB0"} << 69
            << "port /nowhere/ttyUSB0 cannot be opened: /nowhere/ttyUSB0: " +
                   QString(std::strerror(ENOENT));
        QTest::newRow("a port text with a slash")
            << QStringList{"monitor", "--port", "COM4\\x:"} << 64 << "names no serial port";
        QTest::newRow("an option as a value")
            << QStringList{"run", good, "--vcd", "--json"} << 64
            << "option '--vcd' needs a value, not the option '--json'; a value that begins with "
               "-- is given as --vcd=--json";
        QTest::newRow("--help as a value")
            << QStringList{"run", good, "--steps", "--help"} << 64
            << "option '--steps' needs a value, not the option '--help'";
        QTest::newRow("--vcd naming the program")
            << QStringList{"run", good, "--vcd", good} << 64 << "is the program file";
        // A hard link and a symbolic link have names of their own, so comparing paths would miss
        // them; the program has to recognise the same file under another name, or opening the dump
        // would empty the program.
        QTest::newRow("--vcd naming a hard link to the program")
            << QStringList{"run", good, "--vcd", "HARDLINK"} << 64 << "is the program file";
        QTest::newRow("--vcd naming a symbolic link to the program")
            << QStringList{"run", good, "--vcd", "SYMLINK"} << 64 << "is the program file";
        QTest::newRow("--vcd naming the program read from standard input")
            << QStringList{"run", "-", "--vcd", "/dev/stdin"} << 64 << "is the program file";
        QTest::newRow("--vcd - beside --trace")
            << QStringList{"run", good, "--trace", "--vcd", "-"} << 64
            << "--vcd - writes the dump to standard output, where --trace writes too";
        QTest::newRow("--vcd - beside --json")
            << QStringList{"run", good, "--vcd=-", "--json"} << 64
            << "--vcd - writes the dump to standard output, where --json writes too";
        QTest::newRow("pin bit beyond 7 in hexadecimal")
            << QStringList{"run", good, "--pin", "0x8=high"} << 64
            << "--pin needs BIT=high or BIT=low";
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
        QTest::newRow("monitor in two forms at once")
            << QStringList{"monitor", "--port", "COM4:", "--csv", "--timestamps"} << 64
            << "--timestamps or --csv, not both";
        QTest::newRow("missing file") << QStringList{"run", "MISSING"} << 66 << "cannot be opened";
        // LARGE becomes a file one byte above the limit of 1 << 20.
        QTest::newRow("too large to be a program")
            << QStringList{"check", "LARGE"} << 66 << "is larger than 1 MB";
        QTest::newRow("a folder") << QStringList{"check", "DIR"} << 66 << "cannot be opened";
        QTest::newRow("broken line")
            << QStringList{"run", "BROKEN"} << 65 << ":2: \"$ZZ00\" is an invalid integer";
        QTest::newRow("broken line, upload") << QStringList{"upload", "BROKEN", "--port", "COM4:"}
                                             << 65 << ":2: \"$ZZ00\" is an invalid integer";
        // COM ports count from 1 and the devices from 0, so COM9: is looked up as ttyS8 in the
        // fake port's folder. COM4:, the board, is ttyS3 in the same way.
        const QString missing = "cannot be opened: FOLDER/ttyS8: " + QString(std::strerror(ENOENT));
        QTest::newRow("port that does not open")
            << QStringList{"upload", good, "--port", "COM9:"} << 69 << "port COM9: " + missing;
        QTest::newRow("monitor port that does not open")
            << QStringList{"monitor", "--port", "COM9:"} << 69 << "port COM9: " + missing;
    }
    void badInput() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        FakePort port; // "COM4:" is the board, "COM9:" nothing
        const QString good = file("good.vtrx", {"0x4900  End"});
        const QString hardLink = dir.filePath("hard.vtrx"), symLink = dir.filePath("soft.vtrx");
        // The test runs once per row in the same folder, and making a link fails when the name is
        // taken, so the links of the row before go first.
        QFile::remove(hardLink);
        QFile::remove(symLink);
        QCOMPARE(::link(good.toLocal8Bit().constData(), hardLink.toLocal8Bit().constData()), 0);
        QVERIFY(QFile::link(good, symLink));
        args.replaceInStrings("GOOD", good);
        args.replaceInStrings("HARDLINK", hardLink).replaceInStrings("SYMLINK", symLink);
        message.replace("FOLDER", QString::fromStdString(port.folder()));
        args.replaceInStrings("BROKEN", file("broken.vtrx", {"0x0105  A = 5", "0xZZ00  junk"}));
        args.replaceInStrings("MISSING", dir.filePath("missing.vtrx"));
        args.replaceInStrings("DIR", dir.path());
        args.replaceInStrings("FOLDER", QString::fromStdString(port.folder()));
        args.replaceInStrings("LARGE", bytesFile("large.vtrx", std::string((1 << 20) + 1, ' ')));
        // Standard input a file, as "veltrix-cli run - < good.vtrx" has it (a terminal or the
        // null device, which the test may have, is never the same file).
        const int savedInput = args.contains("/dev/stdin") ? ::dup(STDIN_FILENO) : -1;
        // Only the row with /dev/stdin touches descriptor 0. The program runs in this process, so
        // its standard input is the test's own: it is saved, replaced by the program file and put
        // back afterwards.
        if (savedInput >= 0) {
            const int input = ::open(good.toLocal8Bit().constData(), O_RDONLY);
            ::dup2(input, STDIN_FILENO);
            ::close(input);
        }
        const Outcome r = cli(args, "0x4900  End\r\n", port.serial);
        // Restored before the first comparison: a failing QCOMPARE leaves the function at once and
        // would leave the later tests with the wrong standard input.
        if (savedInput >= 0) {
            ::dup2(savedInput, STDIN_FILENO);
            ::close(savedInput);
        }
        QCOMPARE(r.code, code);
        QCOMPARE(fileContent(good), std::string("0x4900  End\r\n")); // never overwritten
        // The test is for an argument that is exactly --json, so the row with --json=1 expects
        // empty standard output. The row of check counts too: check does not know the option, yet
        // its refusal is a JSON object.
        if (args.contains("--json"))                                 // asked for JSON, it gets JSON
            QCOMPARE(jsonOf(r.out)["end"].toString(), "usage");
        else
            QCOMPARE(r.out, std::string());
        const QString err = QString::fromStdString(r.err);
        QVERIFY2(err.contains(message), qPrintable(err));
        if (code == 69) {
            // The reason in the system's words, and nothing about the window's selectors.
            QVERIFY2(err.contains(QString::fromStdString(port.serial.FailureReason())),
                     qPrintable(err));
            QVERIFY2(!err.contains("COM error") && !err.contains("choose"), qPrintable(err));
        }
        QVERIFY(!port.board.waitForBytes(1, 0ms)); // nothing reached the board
    }

    void upload_data() {
        // The table carries an index instead of the case itself, so the structure needs no
        // registration with the meta-type system; the test looks the case up again.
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
        const Outcome r = cli(args, port);
        QCOMPARE(r.code, 0);
        // The call can return before the last bytes have come through to the board's side, so the
        // test waits for the expected number first. The comparison after it covers the content and
        // any byte too many.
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
        // The clock starts before the command, so the time the program takes to get going counts
        // towards the first wait and cannot make a byte look early.
        const auto start = FakeBoard::Clock::now();
        QCOMPARE(cli(args, port).code, 0);
        QVERIFY(port.board.waitForBytes(transfer::TwelveWordsBytes, 2s));
        // An empty text means that no byte came too soon; otherwise it says which wait was cut
        // short and serves as the failure message.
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
        port.serial.SetModemLineObserver(
            [&](const char* line, bool on) { calls.emplace_back(line, on); });
        const Outcome r =
            cli({"upload", file("end.vtrx", {"0x4900  End"}), "--port", "COM4:", "--board", board},
                port);
        // The observer holds a reference to calls, which is destroyed before port. Taking it off
        // here also keeps the closing of the port out of the recorded list.
        port.serial.SetModemLineObserver(nullptr);
        QCOMPARE(r.code, 0);
        QCOMPARE(calls, afterOpen({{"DTR", dtr}, {"RTS", false}}));
    }

    // Bytes that wait before the monitor starts are shown; CR ends a line.
    void monitorPrintsWhatTheBoardSends() {
        FakePort port;
        port.board.send("42\rhi \xB5");
        const Outcome r = cli({"monitor", "--port", "COM4:", "--seconds", "0.2"}, port);
        QCOMPARE(r.code, 0);
        // CR becomes a line feed, while the unfinished last line is shown as it stands, with no
        // line end added. The byte B5 goes out raw, unlike in the JSON strings, where it would
        // become UTF-8.
        QCOMPARE(r.out, std::string("42\nhi \xB5"));
    }

    // What the board sent before the start, in each of the monitor's forms: the seconds
    // since the start before each line, or the plot's CSV at the end.
    void monitorForms_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("pattern"); // of standard output
        // The input sent below has CR LF, CR and no line end at all: three lines, with CR LF taken
        // as a single end. The last line carries its time even though it was never finished.
        QTest::newRow("timestamps")
            << QStringList{"--timestamps"} << "0\\.\\d{3} 12\n0\\.\\d{3} t:5,h:40\n0\\.\\d{3} 7";
        // A number without a label goes under "value 1", and labelled ones get a column by their
        // name. A row leaves the columns it has no value for empty: 12 gives "12,,", and t:5,h:40
        // gives ",5,40".
        QTest::newRow("csv") << QStringList{"--csv"}
                             << "time,value 1,t,h\r\n0\\.\\d{3},12,,\r\n0\\.\\d{3},,5,40\r\n"
                                "0\\.\\d{3},7,,\r\n";
    }
    void monitorForms() {
        QFETCH(QStringList, options);
        QFETCH(QString, pattern);
        FakePort port;
        port.board.send("12\r\nt:5,h:40\r7");
        const Outcome r =
            cli(QStringList{"monitor", "--port", "COM4:", "--seconds", "0.2"} + options, port);
        QCOMPARE(r.code, 0);
        const QString out = QString::fromStdString(r.out);
        QVERIFY2(QRegularExpression("^" + pattern + "$").match(out).hasMatch(), qPrintable(out));
    }

    // Everything the board sends arrives, byte for byte (0xFF stays one byte), and a board
    // that goes away ends the monitor with a message and a non-zero exit.
    void monitorShowsAllAndNoticesTheBoardGoing() {
        constexpr std::size_t Total = 1 << 20;
        FakePort port;
        // The board needs a thread of its own because the monitor call blocks until the board has
        // gone. When the terminal's buffer is full, flood takes nothing, and the thread pauses
        // until the monitor has read some of it.
        std::thread board([&] {
            for (std::size_t sent = 0; sent < Total;) {
                const std::size_t taken = port.board.flood(Total - sent, '\xFF');
                sent += taken;
                if (taken == 0)
                    std::this_thread::sleep_for(1ms);
            }
            std::this_thread::sleep_for(1s); // for the monitor to read the last of it
            port.board.vanish();
        });
        const Outcome r = cli({"monitor", "--port", "COM4:"}, port);
        // Joined before the comparisons: a failing one returns from the function, and destroying a
        // thread that can still be joined ends the whole test program.
        board.join();
        QCOMPARE(r.code, 69);
        QCOMPARE(r.out.size(), Total);
        // QVERIFY and not QCOMPARE, so that a difference does not try to print two texts of a
        // megabyte.
        QVERIFY(r.out == std::string(Total, '\xFF'));
        QVERIFY2(QString::fromStdString(r.err).contains("went away"), r.err.c_str());
    }

    // --port takes what users of other tools type as well.
    void portForms_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("port text") << "COM4:";
        QTest::newRow("without the colon") << "COM4";
        QTest::newRow("Windows device path") << "\\\\.\\COM4";
        QTest::newRow("device path") << "FOLDER/ttyS3";
        QTest::newRow("system name") << "ttyS3";
        QTest::newRow("a name too long for a port text") << "ttyFAKH0:";
        QTest::newRow("the terminal itself, as /dev/pts/N") << "BOARD";
        QTest::newRow("a link, as in /dev/serial/by-id") << "FOLDER/by-id/usb-Board_0001-if00";
    }
    void portForms() {
        QFETCH(QString, port);
        FakePort fake;
        fake.link("ttyFAKH0");
        std::filesystem::create_directory(fake.folder() + "/by-id");
        // The target is relative to the folder the link is in: from by-id, ../ttyS3 leads back to
        // the board's device, as links of udev do.
        std::filesystem::create_symlink("../ttyS3", fake.folder() + "/by-id/usb-Board_0001-if00");
        fake.board.send("7\r");
        port.replace("FOLDER", QString::fromStdString(fake.folder()))
            .replace("BOARD", QString::fromStdString(fake.board.devicePath()));
        const Outcome r = cli({"monitor", "--port", port, "--seconds", "0.2"}, fake);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, "7\n");
    }

    // A board unplugged or not reading: the upload stops at the first write that fails,
    // prints only what went out and says why, with exit code 69.
    void failedUploadSaysWhatWentOut_data() {
        QTest::addColumn<bool>("stalls");
        QTest::addColumn<bool>("eeprom");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unplugged during Run") << false << false << "the board was unplugged";
        QTest::newRow("unplugged during EEPROM") << false << true << "the board was unplugged";
        QTest::newRow("does not read") << true << false << "the board does not read";
    }
    void failedUploadSaysWhatWentOut() {
        QFETCH(bool, stalls);
        QFETCH(bool, eeprom);
        QFETCH(QString, reason);
        FakePort port;
        if (stalls)
            QVERIFY(port.board.stall() > 0);
        else
            port.board.vanishAfter(8); // the header and one word
        const Lines lines = transfer::TwelveWords();
        // The monitor is asked for as well, to show that a failed upload still ends with 69 and
        // with nothing after the part that went out.
        QStringList args{
            "upload",    file("twelve.vtrx", Lines(lines.begin() + 1, lines.end() - 1)),
            "--port",    "COM4:",
            "--monitor", "5"};
        if (eeprom)
            args << "--eeprom";
        const Outcome r = cli(args, port);
        QCOMPARE(r.code, 69);
        const QString err = QString::fromStdString(r.err);
        QVERIFY2(err.contains("the upload to port COM4: broke off: " +
                              QString::fromStdString(port.folder()) + "/ttyS3: "),
                 qPrintable(err));
        QVERIFY2(err.contains(reason), qPrintable(err));
        if (stalls) {
            QCOMPARE(r.out, std::string()); // not even the header went out
            return;
        }
        // Only what went out, and everything the board took is in it.
        const QString out = QString::fromStdString(r.out);
        const QString letter = eeprom ? "e" : "p";
        QVERIFY2(out.startsWith(letter + "12  257 ") && out.endsWith(" \n"), qPrintable(out));
        QVERIFY2(out.count("257") < 12, qPrintable(out));
        // The board may have taken less than was printed, as a write can succeed shortly before
        // the board goes, but never more.
        QVERIFY(QString::fromStdString(port.board.received()).count("257") <= out.count("257"));
    }

    // A port that another process holds: the refused opener (veltrix-cli here, the window
    // through the same port object) touches neither its modem lines nor its exclusive mode.
    void portHeldByAnotherProcess() {
        FakePort port;
        const std::string device = port.board.devicePath();
        QProcess holder;
        holder.start(VELTRIX_CLI,
                     {"monitor", "--port", QString::fromStdString(device), "--seconds", "30"});
        // Opened directly after the start, because TIOCEXCL refuses later opens to a process
        // without privileges. O_NOCTTY keeps the device from becoming this test's controlling
        // terminal.
        const int probe = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK); // as root
        QVERIFY(probe >= 0);
        const auto exclusive = [&] {
            int on = 0;
            return ioctl(probe, TIOCGEXCL, &on) == 0 && on != 0;
        };
        // Exclusive mode is the sign that the holder has the port. An upload started earlier could
        // win the port instead of being refused.
        QTRY_VERIFY_WITH_TIMEOUT(exclusive(), 20000);

        ModemCalls calls;
        port.serial.SetModemLineObserver(
            [&](const char* line, bool on) { calls.emplace_back(line, on); });
        const Outcome r = cli(
            {"upload", file("end.vtrx", {"0x4900  End"}), "--port", QString::fromStdString(device)},
            port);
        port.serial.SetModemLineObserver(nullptr);
        QCOMPARE(r.code, 69);
        QVERIFY2(QString::fromStdString(r.err).contains("in use by "), r.err.c_str());
        // An empty list: the refusal comes before DTR or RTS are touched. Changing them could
        // reset a board that the other process is working with.
        QCOMPARE(calls, ModemCalls());
        QVERIFY2(exclusive(), "the holder's TIOCEXCL was cleared");
        QVERIFY(!port.board.waitForBytes(1, 0ms));
        ::close(probe);
        ::kill(static_cast<pid_t>(holder.processId()), SIGTERM);
        QVERIFY(holder.waitForFinished(20000));
        // 143 is 128 + 15, so the holder caught SIGTERM and exited by itself; it was still
        // running, well inside its 30 seconds.
        QCOMPARE(holder.exitCode(), 143);
    }

    // The terminal the program runs in is the user's, no board: refused with its reason,
    // nothing sent, its settings as they were.
    void ownTerminalIsRefused_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("/dev/tty") << "/dev/tty";
        QTest::newRow("its own path") << "TERMINAL";
    }
    void ownTerminalIsRefused() {
        QFETCH(QString, port);
        FakeBoard terminal; // the terminal of a session of the program's own
        const std::string path = terminal.devicePath();
        const termios before = terminal.lineSettings();
        QProcess process;
        // This runs in the child before exec. setsid starts a session that has no terminal yet,
        // and only the leader of such a session can take one; the open and TIOCSCTTY then make the
        // fake terminal its controlling terminal, which /dev/tty also leads to.
        process.setChildProcessModifier([&path] {
            setsid();
            const int fd = ::open(path.c_str(), O_RDWR); // becomes the controlling terminal
            ioctl(fd, TIOCSCTTY, 0);
        });
        // replace changes port itself, so the message expected below names the real path in the
        // TERMINAL row and /dev/tty in the other.
        process.start(VELTRIX_CLI, {"upload", file("end.vtrx", {"0x4900  End"}), "--port",
                                    port.replace("TERMINAL", QString::fromStdString(path))});
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 69);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(
            err.contains(port + ": the terminal veltrix-cli runs in, not a board's serial port"),
            qPrintable(err));
        QVERIFY(!terminal.waitForBytes(1, 100ms));
        const termios after = terminal.lineSettings();
        // The line speed stands for the settings here: opening a terminal as a board's port would
        // set it.
        QCOMPARE(cfgetospeed(&after), cfgetospeed(&before));
    }

    // A standard stream closed by the shell: whatever the program opens never takes its
    // place, so what would go there fails with its exit code and never reaches the board
    // or the --vcd file.
    void closedStandardStreams_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("redirection");
        QTest::addColumn<int>("code");
        // An open takes the lowest free descriptor. With standard output closed, the port or the
        // dump would get number 1, and the program's printed text would then go to the board or
        // into the file.
        QTest::newRow("upload, output closed")
            << QStringList{"upload", "COUNT", "--port", "BOARD"} << ">&-" << 74;
        QTest::newRow("monitor, output closed")
            << QStringList{"monitor", "--port", "BOARD", "--seconds", "0.3"} << ">&-" << 74;
        QTest::newRow("run --vcd, output closed")
            << QStringList{"run", "COUNT", "--vcd", "VCD"} << ">&-" << 74;
        QTest::newRow("run --json --vcd, output closed")
            << QStringList{"run", "COUNT", "--json", "--vcd", "VCD"} << ">&-" << 74;
        // The dump is complete and the values are printed, so a summary that cannot be written
        // does not count as a failure.
        QTest::newRow("run --vcd, error closed")
            << QStringList{"run", "COUNT", "--vcd", "VCD"} << "2>&-" << 0;
        QTest::newRow("run - --vcd, input closed")
            << QStringList{"run", "-", "--vcd", "VCD"} << "<&-" << 66;
    }
    void closedStandardStreams() {
        QFETCH(QStringList, args);
        QFETCH(QString, redirection);
        const QString count = file("count.vtrx", CountDown);
        const QString vcd = dir.filePath("closed.vcd"), reference = dir.filePath("reference.vcd");
        QFile::remove(vcd);
        // Both references are made in this process with the standard streams open. The
        // closed-stream runs must give the same bytes, which means nothing was lost and nothing
        // foreign got in.
        QCOMPARE(cli({"run", count, "--vcd", reference}).code, 0);
        FakePort sent; // what the upload sends
        QCOMPARE(cli({"upload", count, "--port", "COM4:"}, sent).code, 0);
        QVERIFY(sent.board.waitForBytes(1, 2s));

        FakePort port;
        port.board.send("42\r");
        args.replaceInStrings("COUNT", count).replaceInStrings("VCD", vcd);
        args.replaceInStrings("BOARD", QString::fromStdString(port.board.devicePath()));
        QProcess process;
        startThroughShell(process, args, redirection);
        QVERIFY(process.waitForFinished(30000));
        QTEST(process.exitCode(), "code");
        if (args.contains("upload")) {
            // The upload is complete on the board although the exit code is 74: what failed was
            // the printing.
            QVERIFY(port.board.waitForBytes(sent.board.received().size(), 2s));
            std::this_thread::sleep_for(100ms); // for a second transfer to show
            QCOMPARE(port.board.received(), sent.board.received());
        } else {
            QVERIFY(!port.board.waitForBytes(1, 0ms));
        }
        // This matches an argument that is exactly "-", the row with closed input: the program
        // could not be read, so the dump must not even have been created.
        if (args.contains("-"))
            QVERIFY(!QFileInfo::exists(vcd));
        else if (args.contains(vcd))
            QCOMPARE(fileContent(vcd), fileContent(reference));
    }

    // A signal before the upload's first byte ends it with nothing sent: while the program
    // is read from standard input, or while the port is opened and the board's lines set.
    void signalBeforeTheFirstByte_data() {
        QTest::addColumn<int>("modemCall"); // the request at which the signal comes; 0: input
        QTest::newRow("while standard input waits") << 0;
        QTest::newRow("as the port opens") << 1;
        QTest::newRow("after the board's lines, in the wait before the header") << 6;
    }
    void signalBeforeTheFirstByte() {
        QFETCH(int, modemCall);
        FakePort port;
        const QString board = QString::fromStdString(port.board.devicePath());
        const std::string program = "0x0105  A = 5\r\n0x4900  End\r\n";
        if (modemCall == 0) {
            QProcess process;
            process.start(VELTRIX_CLI, {"upload", "-", "--port", board});
            // A signal sent before the handler stands would kill the process, and the exit status
            // would not be a normal one.
            QVERIFY(waitsWithHandler(process, SIGINT));
            QCOMPARE(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
            // The program text arrives after the signal. It is complete and would upload if the
            // interrupt were not looked at again once reading is over.
            process.write(program.data(), qint64(program.size())); // too late
            process.closeWriteChannel();
            QVERIFY(process.waitForFinished(20000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 130);
            QVERIFY(process.readAllStandardError().contains("interrupted by SIGINT"));
        } else {
            int calls = 0;
            // The observer marks exact moments in the course of the upload, which a signal from
            // outside could not hit reliably. So this part runs in the test's process and sets the
            // program's interrupt flag at the chosen call instead of sending a signal.
            port.serial.SetModemLineObserver([&](const char*, bool) {
                if (++calls == modemCall)
                    veltrix::cli::Interrupt.store(SIGINT);
            });
            const Outcome r = cli({"upload", "-", "--port", board}, program, port.serial);
            port.serial.SetModemLineObserver(nullptr);
            // The flag belongs to this process and would end the next command that a test runs, so
            // it is cleared before any comparison can leave the function.
            veltrix::cli::Interrupt.store(0);
            QCOMPARE(r.code, 130);
            QVERIFY2(QString::fromStdString(r.err).contains(
                         "interrupted by SIGINT before the upload began; nothing was sent"),
                     r.err.c_str());
            QCOMPARE(r.out, std::string());
        }
        QVERIFY(!port.board.waitForBytes(1, 300ms));
    }

    // A signal ends check between files: the files done so far are reported, the rest is
    // not read.
    void signalEndsCheckBetweenFiles_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("code");
        QTest::newRow("SIGINT") << SIGINT << 130;
        QTest::newRow("SIGTERM") << SIGTERM << 143;
    }
    void signalEndsCheckBetweenFiles() {
        QFETCH(int, signal);
        // Both files have an error, so a check that went on to the last one would show it in the
        // output.
        const QString first = file("first.vtrx", {"0xZZ00  junk"});
        const QString last = file("last.vtrx", {"0xYY00  junk"});
        QProcess process;
        process.start(VELTRIX_CLI, {"check", first, "-", last}); // standard input waits
        // The message about the first file must arrive while the program still waits on its
        // second, so this also holds check to writing out its results file by file.
        QTRY_VERIFY_WITH_TIMEOUT(process.bytesAvailable() > 0 || process.waitForReadyRead(100),
                                 20000);
        QVERIFY(waitsWithHandler(process, signal));
        QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QTEST(process.exitCode(), "code");
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 first + ":1: \"$ZZ00\" is an invalid integer\n");
        QVERIFY(process.readAllStandardError().contains("interrupted by SIG"));
    }

    // A standard output that nobody reads: the write that waits gives up at the first
    // signal, or when the monitor's time is up, and says so.
    void waitingWriteGivesUp_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("run, SIGTERM") << "run" << 143 << "interrupted by SIGTERM";
        QTest::newRow("monitor --seconds 1, time up")
            << "monitor" << 74
            << "cannot write standard output: nothing read it before the "
               "time was up";
    }
    void waitingWriteGivesUp() {
        QFETCH(QString, command);
        FakePort port;
        // The destructor stops the thread on every way out, a failed check included. The flag
        // stands before the thread member because members are initialised in order and the thread
        // reads it at once; flood is declared after port, so the thread has ended before the board
        // goes.
        struct Flood {
            FakeBoard& board;
            std::atomic<bool> on{true};
            std::thread thread{[this] {
                while (on)
                    if (board.flood(1 << 16) == 0)
                        std::this_thread::sleep_for(1ms);
            }};
            ~Flood() {
                on = false;
                thread.join();
            }
        } flood{port.board};
        UnreadPipe pipe;
        QProcess process;
        pipe.becomeStandardOutputOf(process);
        if (command == "run")
            process.start(VELTRIX_CLI,
                          {"run",
                           file("counting.vtrx", {"              L1:", "0x2800  A = A + 1",
                                                  "0x4200  Print A", "0x2001  Goto L1:"}),
                           "--steps", "1000000000000"});
        else
            process.start(VELTRIX_CLI,
                          {"monitor", "--port", QString::fromStdString(port.board.devicePath()),
                           "--seconds", "1"});
        // Bytes in the pipe show that the program is writing. From then on the pipe fills up, and
        // the next write has to wait.
        QTRY_VERIFY_WITH_TIMEOUT(pipe.holdsBytes(), 20000);
        if (command == "run") { // a run that sleeps waits for its write
            QVERIFY(waitsWithHandler(process, SIGTERM));
            QCOMPARE(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
        }
        // No signal is sent in the monitor row: its one second alone must end the waiting write,
        // with 74 because output was lost.
        QVERIFY2(process.waitForFinished(20000), "the write still waits");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QTEST(process.exitCode(), "code");
        QFETCH(QString, message);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
    }

    // An interrupted run with --json --trace: the printed values, the trace and the steps
    // tell of the same steps.
    void interruptedTraceTellsOfTheSameSteps() {
        QProcess process;
        process.start(VELTRIX_CLI, {"run",
                                    file("counting.vtrx", {"              L1:", "0x2800  A = A + 1",
                                                           "0x4200  Print A", "0x2001  Goto L1:"}),
                                    "--json", "--trace", "--steps", "1000000000000"});
        // Output also shows that the program has started and is past its setup, so the signal
        // meets a run in progress.
        QVERIFY(process.waitForReadyRead(20000)); // the printed values have begun
        QCOMPARE(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 130);
        const QJsonObject o = jsonOf(process.readAllStandardOutput().toStdString());
        QCOMPARE(o["end"].toString(), "interrupted");
        const QJsonArray trace = o["trace"].toArray();
        const QJsonArray printed = o["printed"].toArray();
        QVERIFY(!printed.isEmpty());
        QCOMPARE(trace.size(), o["steps"].toInteger());
        QJsonArray printedByTrace;
        // Rebuilds the printed values from the trace: the nth Print shows n modulo 256, since A
        // counts up from 1 and wraps, so the 256th prints 0. Counting the Print lines works
        // wherever in the loop of three instructions the signal came, which dividing the steps by
        // three would not.
        for (const QJsonValue& step : trace)
            if (step.toObject()["line"].toString() == "0x4200  Print A")
                printedByTrace.append(int(printedByTrace.size() + 1) % 256);
        QCOMPARE(printed, printedByTrace);
    }

    // After the transfer the window purges and waits a second; what comes in that second
    // and later is shown.
    void uploadThenMonitor() {
        FakePort port;
        std::thread board([&] {
            // Nine bytes are the whole transfer: "p1" for one word, then 18688, which is 0x4900,
            // each with a CR. The pauses are counted from its arrival, so 6 is sent after half a
            // second and 7 after one and a half.
            port.board.waitForBytes(std::string("p1\r18688\r").size(), 5s);
            std::this_thread::sleep_for(500ms); // within the flush's second
            port.board.send("6\r");
            std::this_thread::sleep_for(1000ms); // past it
            port.board.send("7\r");
        });
        const Outcome r = cli(
            {"upload", file("end.vtrx", {"0x4900  End"}), "--port", "COM4:", "--monitor", "2.5"},
            port);
        board.join();
        QCOMPARE(r.code, 0);
        QCOMPARE(QString::fromStdString(r.out), QString("p1  18688 \n6\n7\n"));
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
        // An expected text that is empty means the stream must be empty. Otherwise standard output
        // has to begin with the text and standard error has to contain it.
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
        QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.contains(err), qPrintable(stdErr));
    }

    // SIGINT, SIGTERM and SIGHUP end a run after its current step, with the JSON object
    // and the dump whole, and exit with 128 and the signal's number.
    void signalEndsTheRunWhole_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("code");
        // The row's name is part of the test: the expected message is built from it, so it must be
        // the signal's name as the program writes it.
        QTest::newRow("SIGINT") << SIGINT << 130;
        QTest::newRow("SIGTERM") << SIGTERM << 143;
        QTest::newRow("SIGHUP") << SIGHUP << 129;
    }
    void signalEndsTheRunWhole() {
        QFETCH(int, signal);
        const QString program = file("forever.vtrx", {"0x0105  A = 5", "0x4200  Print A",
                                                      "              L1:", "0x2001  Goto L1:"});
        const QString vcd = dir.filePath("forever.vcd");
        // The dump of the row before would pass the wait below at once, and the signal could then
        // come before the handlers are in place.
        QFile::remove(vcd);
        QProcess process;
        process.start(VELTRIX_CLI,
                      {"run", program, "--json", "--steps", "1000000000000", "--vcd", vcd});
        // The dump's header is written before the run, after the handlers are in place.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(vcd).size() > 0, 20000);
        QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QTEST(process.exitCode(), "code");
        const QJsonObject o = jsonOf(process.readAllStandardOutput().toStdString());
        QCOMPARE(o["end"].toString(), "interrupted");
        QCOMPARE(o["message"].toString(), "interrupted by " + QString(QTest::currentDataTag()));
        QCOMPARE(o["printed"].toArray(), QJsonArray{5});
        // Two instructions stand before the loop, so more than 2 steps mean that the Goto has run.
        QVERIFY(o["steps"].toInt() > 2);
        const VcdValues v = ReadVcd(fileContent(vcd));
        // The dump must be closed at the same simulated time the answer gives, though the run was
        // cut off at an arbitrary step. time_ms is read as a double because it may outgrow an int.
        QCOMPARE(v.lastTime, std::uint64_t(o["time_ms"].toDouble()));
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains("Interrupted by "));
    }

    // --vcd - is standard output: the dump alone, the printed values beside the summary.
    void vcdToStandardOutput() {
        QProcess process;
        process.start(VELTRIX_CLI, {"run", file("count.vtrx", CountDown), "--vcd", "-"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const std::string out = process.readAllStandardOutput().toStdString();
        // The dump has to begin with the first byte of standard output, so a printed value ahead
        // of it fails here.
        QVERIFY2(out.rfind("$version", 0) == 0, out.c_str());
        QCOMPARE(ReadVcd(out).lastTime, std::uint64_t(3100));
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).startsWith("5\n4\n3\n2\n1\n"));
    }

    // A --vcd file that fills its disk once the answer has begun: the JSON object still
    // ends, with its end and the message, after the values printed so far.
    void vcdFailingMidRunEndsTheAnswer() {
        const QString vcd = dir.filePath("limited.vcd");
        QProcess process;
        process.setChildProcessModifier([] {
            // The limit applies to regular files, so the dump stops at 2000 bytes while the JSON
            // answer, which goes through a pipe, is not affected.
            const rlimit limit{2000, 2000}; // files of this process end at 2000 bytes
            // Going over the limit normally kills the process with SIGXFSZ. An ignored signal
            // stays ignored across exec, so the program sees an ordinary write error that it can
            // report.
            setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN); // the write fails instead
        });
        const QString counting = file("counting.vtrx", {"              L1:", "0x2800  A = A + 1",
                                                        "0x4200  Print A", "0x2001  Goto L1:"});
        process.start(VELTRIX_CLI, {"run", counting, "--json", "--steps", "100000", "--vcd", vcd});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 74);
        const QJsonObject o = jsonOf(process.readAllStandardOutput().toStdString());
        QCOMPARE(o["end"].toString(), "unwritable file");
        QCOMPARE(o["file"].toString(), vcd);
        QVERIFY2(o["message"].toString().startsWith("cannot write " + vcd + ": "),
                 qPrintable(o["message"].toString()));
        const QJsonArray printed = o["printed"].toArray();
        // The run got some way before the dump was full, and the values from then are kept: the
        // first is 1, the first count of A.
        QVERIFY(!printed.isEmpty());
        QCOMPARE(printed.first().toInt(), 1);
        QVERIFY(!o.contains("steps")); // the run did not end by itself
    }

    // The command line's reference, --help and the manual page list the keys of the JSON
    // answer, its end values, the exit codes and the number forms of the program's own tables.
    void documentationMatchesTheTables_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("list");
        for (const char* document : {"command-line.md", "veltrix-cli.1", "--help"})
            for (const char* list : {"keys", "end values", "exit codes"})
                QTest::addRow("%s, %s", document, list) << document << list;
    }
    void documentationMatchesTheTables() {
        QFETCH(QString, document);
        QFETCH(QString, list);
        using namespace veltrix::cli;
        QStringList program;
        if (list == "keys")
            for (const Meaning& m : JsonKeys)
                program << m.name;
        else if (list == "end values")
            for (const Meaning& m : EndValues)
                program << m.name;
        else
            for (const ExitMeaning& e : ExitCodes)
                program << QString::number(e.code);

        QString text;
        if (document == "--help")
            text = QString::fromStdString(cli({"--help"}).out);
        else
            text = QString::fromStdString(fileContent(
                document == "command-line.md" ? VELTRIX_SOURCE_DIR "/docs/command-line.md"
                                              : VELTRIX_SOURCE_DIR "/packaging/veltrix-cli.1"));
        QVERIFY(!text.isEmpty());
        // simplified turns every run of blanks and line ends into one blank on both sides, so each
        // document may wrap the sentence where it likes.
        const QString sentence = QString(NumberForms).simplified();
        QVERIFY2(text.simplified().contains(sentence), qPrintable(document));

        QStringList documented;
        // This finds entries that --help leaves out, not extra ones. End values are searched with
        // their quotes, since a bare word such as end would turn up elsewhere in the text.
        if (document == "--help") { // made from the tables: each is there
            for (const QString& item : program)
                if (text.contains(list == "end values" ? '"' + item + '"' : item))
                    documented << item;
        } else {
            // The reference: the first column of the table under the heading row that names the
            // list; the manual page: the tagged paragraphs (.TP, then .B NAME) of its section.
            const QStringList headings =
                document == "command-line.md"
                    ? QStringList{"| key | what it holds |", "| `end` | when |",
                                  "| exit code | meaning |"}
                    : QStringList{".SS Keys of the JSON answer", ".SS End values",
                                  ".SH EXIT STATUS"};
            const QString heading =
                headings.at(QStringList{"keys", "end values", "exit codes"}.indexOf(list));
            const QStringList lines = text.split('\n');
            qsizetype row = lines.indexOf(heading);
            // The heading must match a whole line exactly. Rewording it in the document fails
            // here, before an empty list is compared.
            QVERIFY2(row >= 0, qPrintable(heading));
            if (document == "command-line.md") {
                // Two rows on lies the first entry, past the heading and the line of dashes. Each
                // row gives the text between its first two bars without backticks and quotes, and
                // the table ends at the first line that does not begin with a bar.
                for (row += 2; row < lines.size() && lines[row].startsWith('|'); ++row)
                    documented << lines[row].section('|', 1, 1).trimmed().remove('`').remove('"');
            } else {
                // The section lasts until the next .SS or .SH. The name is what follows the three
                // characters ".B ", without quotes.
                for (++row; row < lines.size() && !lines[row].startsWith(".S"); ++row)
                    if (lines[row] == ".TP" && row + 1 < lines.size() &&
                        lines[row + 1].startsWith(".B "))
                        documented << lines[row + 1].mid(3).remove('"');
            }
        }
        // The order may differ between table and document. Sorting keeps duplicates, so an entry
        // documented twice still fails.
        program.sort();
        documented.sort();
        QCOMPARE(documented, program);
    }

    // Bad inputs as a shell gives them to the built program: FIFOs, devices, full disks.
    // STDOUT is where standard output goes ("pipe" for the test to read).
    void programBadInputs_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("stdout");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("FIFO with a writer")
            << QStringList{"check", "FIFO"} << "pipe" << 65 << "FIFO:2: \"$ZZ00\"" << QString();
        // The device never ends, so the program must stop reading at its size limit instead of
        // waiting for the end of the file.
        QTest::newRow("/dev/zero is refused") << QStringList{"run", "/dev/zero", "--json"} << "pipe"
                                              << 66 << "{\"end\": \"unreadable file\""
                                              << "/dev/zero\" is larger than 1 MB";
        QTest::newRow("/dev/urandom is refused") << QStringList{"check", "/dev/urandom"} << "pipe"
                                                 << 66 << QString() << "is larger than 1 MB";
        QTest::newRow("a 1 GB file is refused")
            << QStringList{"run", "HUGE"} << "pipe" << 66 << QString() << "is larger than 1 MB";
        QTest::newRow("output to a full disk")
            << QStringList{"run", "COUNT", "--json"} << "/dev/full" << 74 << QString()
            << "cannot write standard output: " + QString(std::strerror(ENOSPC));
        QTest::newRow("check to a full disk") << QStringList{"check", "BROKEN"} << "/dev/full" << 74
                                              << QString() << "cannot write standard output";
        QTest::newRow("-- before a dash file")
            << QStringList{"run", "--", "-dash.vtrx"} << "pipe" << 0 << "5\n4\n"
            << QString();
        QTest::newRow("a file named -h") << QStringList{"run", "--", "-h"} << "pipe" << 0 << "5\n"
                                         << QString();
        QTest::newRow("--help to a full disk") << QStringList{"--help"} << "/dev/full" << 74
                                               << QString() << "cannot write standard output";
        QTest::newRow("--version to a closed standard output")
            << QStringList{"--version"} << "closed" << 74 << QString()
            << "cannot write standard output";
        QTest::newRow("--vcd /dev/stdout beside --json")
            << QStringList{"run", "COUNT", "--json", "--vcd", "/dev/stdout"} << "pipe" << 64
            << "{\"end\": \"usage\""
            << "writes the dump to standard output";
        // Dump and answer both go to /dev/null, the same device on two streams. Since nothing can
        // mix there, this is allowed, unlike /dev/stdout in the row above.
        QTest::newRow("--vcd /dev/null beside --json, output on /dev/null")
            << QStringList{"run", "COUNT", "--json", "--vcd", "/dev/null"} << "/dev/null" << 0
            << QString() << QString();
        QTest::newRow("/dev/null as the program and as --vcd") // runs, and has no instructions
            << QStringList{"run", "/dev/null", "--vcd", "/dev/null"} << "pipe" << 1 << QString()
            << QString();
        QTest::newRow("--vcd to a full disk")
            << QStringList{"run", "COUNT", "--vcd", "/dev/full", "--json"} << "pipe" << 74
            << "{\"end\": \"unwritable file\""
            << "cannot write /dev/full";
    }
    void programBadInputs() {
        QFETCH(QStringList, args);
        QFETCH(QString, stdout);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const QString count = file("count.vtrx", CountDown);
        // These two files are named on the command line without a folder, so that they begin with
        // a dash; the working directory set below is what makes them found.
        file("-dash.vtrx", CountDown);
        file("-h", CountDown);
        const QString broken = file("broken.vtrx", {"0x0105  A = 5", "0xZZ00  junk"});
        const QString huge = dir.filePath("huge.vtrx");
        {
            std::ofstream(huge.toStdString());
            // The size is set without writing anything, so the gigabyte takes up next to no disk
            // space.
            std::filesystem::resize_file(huge.toStdString(), std::uintmax_t(1) << 30); // sparse
        }
        const QString fifo = dir.filePath("program.fifo");
        // mkfifo fails on a name that exists, and the row before has left its FIFO behind.
        QFile::remove(fifo);
        QCOMPARE(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        args.replaceInStrings("COUNT", count).replaceInStrings("BROKEN", broken);
        args.replaceInStrings("HUGE", huge).replaceInStrings("FIFO", fifo);
        out.replace("FIFO", fifo);

        // The writer opens the FIFO when the program does, as a shell's process does.
        std::thread writer;
        // Opening a FIFO for writing waits until someone opens it for reading, so it is done
        // beside the program and not before it. The other rows start no writer, as it would never
        // get a reader.
        if (args.contains(fifo))
            writer = std::thread([&] {
                std::ofstream(fifo.toStdString(), std::ios::binary)
                    << "0x0105  A = 5\r\n0xZZ00  junk\r\n";
            });
        QProcess process;
        process.setWorkingDirectory(dir.path());
        // QProcess gives its child a standard output in any case, so the shell has to close it.
        // With a file as the output, the test reads nothing back and such rows expect an empty
        // text.
        if (stdout == "closed") // as a shell's >&- leaves it
            args = QStringList{"-c", "exec \"$0\" \"$@\" >&-", VELTRIX_CLI} + args;
        else if (stdout != "pipe")
            process.setStandardOutputFile(stdout);
        process.start(stdout == "closed" ? "/bin/sh" : VELTRIX_CLI, args);
        const bool finished = process.waitForFinished(30000);
        if (!finished)
            process.kill();
        if (writer.joinable()) {
            // If the program never opened the FIFO, the writer is still stuck in its own open, and
            // join would wait forever. Opening the FIFO for reading releases it.
            if (!finished) // let a writer still waiting for a reader go
                std::ifstream(fifo.toStdString());
            writer.join();
        }
        QVERIFY2(finished, "the program hangs");
        QCOMPARE(process.exitCode(), code);
        const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(process.readAllStandardError());
        // An empty expected text passes with any output here, as every text starts with the empty
        // one; the same holds for standard error in the next check.
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
        QVERIFY2(err.isEmpty() || stdErr.contains(err), qPrintable(stdErr));
        if (code == 74) // one message, not one per failed write
            QCOMPARE(stdErr.count("cannot write"), 1);
    }
};

// Starts a QCoreApplication without the GUI, so the tests run on machines without a display. The
// moc output is included below because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
