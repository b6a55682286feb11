/*
 * Runs New, Open and Save against real files in a temporary folder and compares the bytes on disk
 * and the listing lines with exact expected values. A typical test fills a listing, ties an editor
 * to it where Open or New is involved, makes the call, and then checks lines, selection, counters
 * and file content. Failure tests also check what must not change: the old file, the entries of
 * its folder, or the listing. The test methods share one temporary folder, so those that list
 * entries mostly take a subfolder of their own. Permission, link and attribute tests are built
 * only for the platform that has them.
 */
#include "platform/system_reason.h"
#include "program/errors.h"
#include "program/program_file.h"
#include "program/program_line.h"
#include "program/replace_file.h"
#include "program/test_program_file_bytes.h"

#include <QtTest>

#include <clocale>
#include <cstring>
#include <sstream>
#include <streambuf>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace veltrix;
using Lines = std::vector<std::string>;

// QtTest can carry a type in a data column only if the meta-type system knows it. The macro has to
// stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Lines)

using namespace program_file_test;

namespace {

const std::string Start(StartMarker);
const std::string End(EndMarker);

// The five-line program of four instructions and a label, as New and the buttons make it.
const Lines Example = {"              L1:", "0x2800  A = A + 1", "0x0102  A = 2",
                       "0x2000  Goto L1:", "0x4900  End"};

// Operand fields are numbered from 1 and the array from 0, so Edit(5) is edits[4]. Valid numbers
// are 1 to 7; nothing checks them here.
struct Fields : OperandFields {
    MemoryTextField edits[7];
    TextField& Edit(int number) override { return edits[number - 1]; }
};

// Hands out its text, then fails like a file whose read breaks half-way.
class BreakingBuffer : public std::streambuf {
public:
    // The whole text becomes the read area at once, so underflow() is reached only after its last
    // byte. The pointers lead into text_, the member, and not into the parameter, which has been
    // moved from by then.
    explicit BreakingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    // An istream's own read functions catch this exception and set badbit, unless the stream's
    // exception mask asks for it to be thrown on. A reader therefore has to look at the stream
    // state to tell this break from a normal end.
    int_type underflow() override { throw std::ios_base::failure("the device broke"); }

private:
    std::string text_;
};

// Puts the program between the two markers, so its first line has index 1 and the end marker has
// index n + 1. The five lines of Example give seven lines with the end marker at 6, which is why
// tests select 6 for it.
Lines withSentinels(const Lines& program) {
    Lines lines{Start};
    lines.insert(lines.end(), program.begin(), program.end());
    lines.push_back(End);
    return lines;
}

// The listing as Open leaves it: the header line at index 0 pushes everything down by one. An
// empty program gives three lines with the end marker at index 2.
Lines opened(const std::string& name, const Lines& program) {
    Lines lines = withSentinels(program);
    lines.insert(lines.begin(), "  " + name);
    return lines;
}

} // namespace

class TestProgramFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // One test object serves the whole run, so a file made by one test is still there for the
    // next. The folder goes away with the object.
    QString path(const QString& name) const { return dir.filePath(name); }

    // An empty folder of its own, for tests that look at every entry.
    QString folder(const QString& name) {
        // mkpath also succeeds on a folder that is already there, so data rows that pass the same
        // name work in the same folder, with the files of the row before.
        QDir(dir.path()).mkpath(name);
        return path(name);
    }

    // Expects a FileError whose message holds both the file's path and the given reason. The
    // QtTest macros return only from this helper when they fail, so the calling test goes on and
    // its clean-up lines still run.
    static void saveFails(const Listing& listing, const QString& file, const char* reason) {
        try {
            SaveProgram(listing, file.toStdString());
            QFAIL("no error raised");
        } catch (const FileError& e) {
            QVERIFY2(QString(e.what()).contains(file), e.what());
            QVERIFY2(QString(e.what()).contains(reason), e.what());
        }
    }

private slots:
    void splitsTextIntoListingLines_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("CR LF") << QByteArray("ab\r\ncd\r\n") << Lines{"ab", "cd"};
        QTest::newRow("LF alone") << QByteArray("ab\ncd\n") << Lines{"ab", "cd"};
        QTest::newRow("CR alone") << QByteArray("ab\rcd\r") << Lines{"ab", "cd"};
        QTest::newRow("mixed ends")
            << QByteArray("ab\rcd\nef\r\ngh") << Lines{"ab", "cd", "ef", "gh"};
        QTest::newRow("last line without end") << QByteArray("ab\r\ncd") << Lines{"ab", "cd"};
        // A line needs at least two characters to be kept. Here the empty lines, "x" and the
        // single blank go, and "ab" and "cd" stay.
        QTest::newRow("empty and one-character lines dropped")
            << QByteArray("\r\nab\r\n\r\nx\r\n \r\ncd\r\n") << Lines{"ab", "cd"};
        QTest::newRow("LF CR is two line ends") << QByteArray("ab\n\rcd") << Lines{"ab", "cd"};
        QTest::newRow("empty file") << QByteArray("") << Lines{};
        QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r\n") << Lines{};
        // The length rule counts characters, not bytes: the micro sign takes two bytes but is one
        // character and is dropped, while the sign with an "s" is two characters in three bytes
        // and stays.
        QTest::newRow("micro sign alone is one character")
            << QByteArray("\xc2\xb5\r\n\xc2\xb5s\r\n") << Lines{"\xc2\xb5s"};
        QTest::newRow("two blanks kept unchanged") << QByteArray("  \r\n") << Lines{"  "};
        // The literal is split because a hex escape takes every hex digit that follows: in one
        // piece, \xbf and the 0 of 0x0105 would run together. The same holds for the other split
        // literals.
        QTest::newRow("a leading byte-order mark is dropped") << QByteArray("\xef\xbb\xbf"
                                                                            "0x0105  A = 5\r\n")
                                                              << Lines{"0x0105  A = 5"};
        QTest::newRow("a Latin-1 file keeps its characters")
            << QByteArray("0x0105  A = 5\r\n              Rem Gr\xfc\xdf"
                          "e\r\n")
            << Lines{"0x0105  A = 5", "              Rem Gr\xc3\xbc\xc3\x9f"
                                      "e"};
        // C0 AF would be a slash spelled in two bytes, which UTF-8 forbids. The line is then read
        // as Latin-1, byte by byte: C0 becomes C3 80 and AF becomes C2 AF.
        QTest::newRow("an overlong sequence is no UTF-8")
            << QByteArray("a\xc0\xaf\r\n") << Lines{"a\xc3\x80\xc2\xaf"};
        // ED A0 80 has the shape of a three-byte character but encodes U+D800, half of a surrogate
        // pair. Each byte is converted on its own, which makes six bytes out of three.
        QTest::newRow("a surrogate is no UTF-8")
            << QByteArray("a\xed\xa0\x80\r\n") << Lines{"a\xc3\xad\xc2\xa0\xc2\x80"};
        // C2 announces a second byte and the text ends instead, so it is taken as the Latin-1
        // character C2 and written as C3 82.
        QTest::newRow("a cut-off sequence is no UTF-8")
            << QByteArray("ab\xc2") << Lines{"ab\xc3\x82"};
        // The choice between UTF-8 and Latin-1 is made for each line. Made once for the whole
        // text, the E9 in the second line would turn the micro sign of the first into two
        // characters.
        QTest::newRow("a Latin-1 line leaves the UTF-8 lines alone")
            << QByteArray("0x18FA  Delay \xc2\xb5s = 250\r\n              Rem caf\xe9\r\n")
            << Lines{"0x18FA  Delay \xc2\xb5s = 250", "              Rem caf\xc3\xa9"};
        QTest::newRow("a byte-order mark before a Latin-1 line is dropped")
            << QByteArray("\xef\xbb\xbf"
                          "0x0105  A = 5\r\n              Rem caf\xe9\r\n")
            << Lines{"0x0105  A = 5", "              Rem caf\xc3\xa9"};
        // Only the very start of the text counts as the place of a byte-order mark. Further down
        // the three bytes are an ordinary character and belong to the line.
        QTest::newRow("a byte-order mark later stays") << QByteArray("ab\r\n\xef\xbb\xbf"
                                                                     "cd")
                                                       << Lines{"ab", "\xef\xbb\xbf"
                                                                      "cd"};
    }
    void splitsTextIntoListingLines() {
        QFETCH(QByteArray, text);
        QFETCH(Lines, lines);
        QCOMPARE(programFileLines(std::string_view(text.constData(), text.size())), lines);
    }

    void headerLineNamesTheFileWithoutItsFolder_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("header");
        QTest::newRow("backslash folders") << "C:\\work\\blink.vtrx"
                                           << "  blink.vtrx";
        QTest::newRow("slash folders") << "/home/anna/blink.vtrx"
                                       << "  blink.vtrx";
        // The name starts after the last separator of either kind. Here that is the slash, though
        // a backslash stands before it; both kinds count on every platform.
        QTest::newRow("both kinds") << "C:/work\\sub/blink.vtrx"
                                    << "  blink.vtrx";
        QTest::newRow("no folder") << "blink.vtrx"
                                   << "  blink.vtrx";
        QTest::newRow("no extension added") << "/tmp/blink"
                                            << "  blink";
    }
    void headerLineNamesTheFileWithoutItsFolder() {
        QFETCH(QString, path);
        QFETCH(QString, header);
        QCOMPARE(QString::fromStdString(HeaderLine(path.toStdString())), header);
    }

    // Begins with leftovers everywhere, a loaded program, used counters, changed fields and a
    // header line, so that each value checked afterwards must have been set by New and not have
    // been right by chance.
    void newLeavesTheEmptyProgram() {
        VectorListing listing(opened("old.vtrx", Example), 3);
        Editor editor(listing);
        editor.LabelTable[1] = 7;
        editor.NextAddress = 9;
        editor.LabelCounter = 4;
        int hidden = 0;
        editor.closeSimulator = [&] { ++hidden; };
        Fields fields;
        fields.Edit(5).setText("4");
        fields.Edit(6).setText("4");

        NewProgram(editor, fields);

        QCOMPARE(listing.lines(), withSentinels({}));
        // Only the two markers are left, so index 1 is the end marker.
        QCOMPARE(listing.selectedIndex(), 1);
        QCOMPARE(editor.NextAddress, 0);
        QCOMPARE(editor.LabelCounter, 0);
        QCOMPARE(fields.Edit(5).text(), std::string("0"));
        QCOMPARE(fields.Edit(6).text(), std::string("1"));
        // New resets the counters but does not clear the label table, so the 7 from above is still
        // there.
        QCOMPARE(editor.LabelTable[1], std::uint8_t(7));
        QCOMPARE(hidden, 1);
    }

    void savesTheExampleByteForByteAndOpensItAgain() {
        VectorListing listing(withSentinels(Example), 6);
        SaveProgram(listing, path("blink.vtrx").toStdString());
        QCOMPARE(readBytes(path("blink.vtrx")), ExampleBytes);
        // The shared folder holds files of other tests, so the check that a save leaves nothing
        // but its target needs a folder of its own.
        const QString empty = folder("example");
        SaveProgram(listing, empty.toStdString() + "/blink.vtrx");
        QCOMPARE(entries(empty), QStringList{"blink.vtrx"});

        VectorListing reopened(withSentinels({"0x0101  A = 1"}), 2);
        Editor editor(reopened);
        editor.NextAddress = 5;
        editor.LabelCounter = 3;
        OpenProgram(editor, path("blink.vtrx").toStdString());
        QCOMPARE(reopened.lines(), opened("blink.vtrx", Example));
        // Open selects the end marker: header, start marker, five program lines and end marker
        // make eight lines, so this is index 7.
        QCOMPARE(reopened.selectedIndex(), reopened.count() - 1);
        // Open sets both counters to 0 and does not count what it has loaded, although the program
        // has four instructions.
        QCOMPARE(editor.NextAddress, 0);
        QCOMPARE(editor.LabelCounter, 0);
        // L1 stands before the first instruction, so its address is 0, the same 00 that ends the
        // 0x2000 of the jump.
        QCOMPARE(editor.LabelTable[1], std::uint8_t(0));
    }

    // Open puts the start marker into the program range; Save must not write it back, or
    // every Open and Save cycle would add one more marker line to the file.
    void openAndSaveCyclesKeepTheFileAsItWas() {
        writeBytes(path("cycle.vtrx"), ExampleBytes);
        VectorListing listing;
        Editor editor(listing);
        for (int cycle = 0; cycle < 3; ++cycle) {
            OpenProgram(editor, path("cycle.vtrx").toStdString());
            SaveProgram(listing, path("cycle.vtrx").toStdString());
        }
        QCOMPARE(readBytes(path("cycle.vtrx")), ExampleBytes);
    }

    void markerLinesInAFileStillLoad() {
        writeBytes(path("grown.vtrx"), "        <<<\r\n        <<<\r\n0x4900  End\r\n");
        VectorListing listing;
        Editor editor(listing);
        OpenProgram(editor, path("grown.vtrx").toStdString());
        // The markers from the file are loaded as ordinary lines behind the one Open puts in, so
        // three stand in a row. The save below writes none of the three.
        QCOMPARE(listing.lines(), opened("grown.vtrx", {Start, Start, "0x4900  End"}));

        SaveProgram(listing, path("grown.vtrx").toStdString());
        QCOMPARE(readBytes(path("grown.vtrx")), QByteArray("0x4900  End\r\n"));
    }

    void saveAfterNewWritesAnEmptyFile() {
        VectorListing listing(withSentinels({}), 1);
        SaveProgram(listing, path("empty.vtrx").toStdString());
        // Neither the markers nor a header line nor a lone line end reaches the file: no program
        // lines means zero bytes.
        QCOMPARE(readBytes(path("empty.vtrx")), QByteArray());

        Editor editor(listing);
        OpenProgram(editor, path("empty.vtrx").toStdString());
        QCOMPARE(listing.lines(), opened("empty.vtrx", {}));
        QCOMPARE(listing.selectedIndex(), 2);
    }

    void saveReplacesALongerFileWhole() {
        // The old file is many times longer than the new text, so a save that wrote over its
        // beginning without cutting off the rest would leave a visible tail.
        writeBytes(path("long.vtrx"), ExampleBytes + ExampleBytes);
        VectorListing listing(withSentinels({"0x4900  End"}), 2);
        SaveProgram(listing, path("long.vtrx").toStdString());
        QCOMPARE(readBytes(path("long.vtrx")), QByteArray("0x4900  End\r\n"));
    }

    // A jump's low byte must be its label's address, which is the number of instructions above the
    // label; label lines take no address. The high byte stays as it is.
    void openCorrectsJumpOperands_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Lines>("program");
        QTest::newRow("stale operand") << QByteArray("              L1:\r\n0x2005  Goto L1:\r\n")
                                       << Lines{"              L1:", "0x2000  Goto L1:"};
        // The label comes after the jump, so its address is not yet known when the jump is read.
        // Goto and Nop stand above L2, which gives address 2 and turns 0x2000 into 0x2002.
        QTest::newRow("LF only, label below")
            << QByteArray("0x2000  Goto L2:\n0x4A00  Nop\n              L2:\n0x4900  End\n")
            << Lines{"0x2002  Goto L2:", "0x4A00  Nop", "              L2:", "0x4900  End"};
        // The empty line and the single semicolon are dropped before addresses are counted. Only
        // Nop stands above L1, so 0x2107 becomes 0x2101.
        QTest::newRow("CR only, with short lines")
            << QByteArray("0x4A00  Nop\r\r;\r              L1:\r0x2107  Gosub L1:\r")
            << Lines{"0x4A00  Nop", "              L1:", "0x2101  Gosub L1:"};
    }
    void openCorrectsJumpOperands() {
        QFETCH(QByteArray, text);
        QFETCH(Lines, program);
        writeBytes(path("jumps.vtrx"), text);
        VectorListing listing;
        Editor editor(listing);
        OpenProgram(editor, path("jumps.vtrx").toStdString());
        QCOMPARE(listing.lines(), opened("jumps.vtrx", program));
    }

    void microSignSurvivesARoundTrip() {
        const std::string delay = "0x18FA  Delay \xc2\xb5s = 250";
        const std::string remark = "              Rem Gr\xc3\xbc\xc3\x9f"
                                   "e";
        VectorListing listing(withSentinels({delay, remark}), 3);
        SaveProgram(listing, path("micro.vtrx").toStdString());
        QCOMPARE(readBytes(path("micro.vtrx")),
                 QByteArray::fromStdString(delay + "\r\n" + remark + "\r\n"));

        // Open must recognise the saved bytes as UTF-8. Read as Latin-1, the micro sign C2 B5
        // would come back as C3 82 C2 B5.
        Editor editor(listing);
        OpenProgram(editor, path("micro.vtrx").toStdString());
        QCOMPARE(listing.lines(), opened("micro.vtrx", {delay, remark}));
    }

    void unreadableFileLeavesTheListingAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << path("missing.vtrx") << "cannot be opened: No such file";
        QTest::newRow("a folder") << path("folder.vtrx") << "cannot be opened: it is a folder.";
        QTest::newRow("larger than 1 MB") << path("large.vtrx") << "is larger than 1 MB";
#ifdef Q_OS_UNIX
        // The device reports no size that the 1 MB limit could catch, and reading it would not
        // come to an end, so it has to be refused by its kind before the first read.
        QTest::newRow("a device that never ends") << "/dev/zero"
                                                  << "cannot be opened: it is no ordinary file.";
#endif
    }
    void unreadableFileLeavesTheListingAlone() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // Runs again for each data row; from the second row on the folder exists and mkdir just
        // returns false, which is fine here.
        QDir(dir.path()).mkdir("folder.vtrx");
        // One byte over the limit, the smallest size that must be refused.
        writeBytes(path("large.vtrx"), QByteArray(MaxProgramFileBytes + 1, 'A'));
        VectorListing listing(withSentinels({"0x0101  A = 1"}), 2);
        Editor editor(listing);
        editor.NextAddress = 1;
        const std::string file = name.toStdString();
        try {
            OpenProgram(editor, file);
            QFAIL("no error raised");
        } catch (const FileError& e) {
            QVERIFY2(QString(e.what()).startsWith("The file \"" + name + "\" " + reason), e.what());
        }
        // These errors come before Open changes anything, so lines, selection and counter are all
        // as before. An error during reading is different, as readErrorKeepsTheLinesReadSoFar
        // shows.
        QCOMPARE(listing.lines(), withSentinels({"0x0101  A = 1"}));
        QCOMPARE(listing.selectedIndex(), 2);
        QCOMPARE(editor.NextAddress, 1);
    }

    // The lines read whole before the break are shown; the correction has not run, so the
    // stale jump keeps its digits, and the cut-off last line is not shown.
    void readErrorKeepsTheLinesReadSoFar() {
        // The last four bytes have no line end. At a normal end of file they would count as a
        // line, but after a break nobody can tell whether the line was complete.
        BreakingBuffer buffer("              L1:\r\n0x2005  Goto L1:\r\n0x49");
        std::istream in(&buffer);
        VectorListing listing;
        Editor editor(listing);
        editor.NextAddress = 3;
        QVERIFY_THROWS_EXCEPTION(FileError, readProgram(editor, in, "C:\\work\\broken.vtrx"));
        QCOMPARE(listing.lines(), opened("broken.vtrx", {"              L1:", "0x2005  Goto L1:"}));
        // Header, start marker and two program lines come first, so 4 is the end marker: selection
        // and counter are set as after a full Open, even though an error is thrown.
        QCOMPARE(listing.selectedIndex(), 4);
        QCOMPARE(editor.NextAddress, 0);
    }

    // A real file whose first read fails: reported, not taken for an empty program.
    void brokenReadOfARealFileIsReported() {
#ifdef Q_OS_LINUX
        VectorListing listing;
        Editor editor(listing);
        // The file opens like an ordinary one, but its offsets are memory addresses, and nothing
        // is mapped at address 0, so the very first read fails. The listing is left with the
        // header and the two markers.
        QVERIFY_THROWS_EXCEPTION(FileError, OpenProgram(editor, "/proc/self/mem"));
        QCOMPARE(listing.lines(), opened("mem", {}));
#else
        QSKIP("needs a file whose read fails");
#endif
    }

    void malformedLabelLoadsAllLinesThenReports() {
        // "Lx:" has no number, which shows only when the labels are worked out. That happens after
        // all lines are in the listing, so the error is a ConversionError and no line is lost.
        writeBytes(path("bad.vtrx"), "              Lx:\r\n0x2000  Goto L1:\r\n0x4900  End\r\n");
        VectorListing listing;
        Editor editor(listing);
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 OpenProgram(editor, path("bad.vtrx").toStdString()));
        QCOMPARE(listing.lines(),
                 opened("bad.vtrx", {"              Lx:", "0x2000  Goto L1:", "0x4900  End"}));
    }

    // Each save fails before the old file could be touched; it must still be there, whole,
    // and no temporary file may be left behind. These fail for root as well.
    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("folder is a regular file") << "plain/prog.vtrx";
        QTest::newRow("the name is a folder") << "folder.vtrx";
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(QString, name);
        writeBytes(path("plain"), "not a folder");
        writeBytes(path("kept.vtrx"), ExampleBytes);
        QDir(dir.path()).mkdir("folder.vtrx");

        VectorListing listing(withSentinels({"0x4900  End"}), 2);
        // Taken after the set-up, because the writes and the mkdir above add entries themselves.
        const QStringList before = entries(dir.path());
        saveFails(listing, path(name), "cannot be created");
        QCOMPARE(readBytes(path("kept.vtrx")), ExampleBytes);
        QCOMPARE(readBytes(path("plain")), QByteArray("not a folder"));
        QVERIFY(QFileInfo(path("folder.vtrx")).isDir());
        QCOMPARE(entries(dir.path()), before);
    }

    // A write that breaks after the new file was made: the old file stays whole and the
    // new one goes away.
    void brokenWriteKeepsTheOldFile() {
#ifdef Q_OS_UNIX
        const QString here = folder("broken-write");
        writeBytes(here + "/kept.vtrx", ExampleBytes);
        VectorListing listing(withSentinels(Example), 6);
        {
            // The limit lets eight bytes through and then fails the write, with the new file
            // already begun. The block lifts the limit again before the checks, and the old file
            // is written before it starts.
            FileSizeLimit limit(8);
            saveFails(listing, here + "/kept.vtrx", "could not be written: File too large");
        }
        QCOMPARE(readBytes(here + "/kept.vtrx"), ExampleBytes);
        QCOMPARE(entries(here), QStringList{"kept.vtrx"});
#else
        QSKIP("needs a file size limit");
#endif
    }

    // Files of the user's next to the program are not touched, whatever their names.
    void saveLeavesTheFilesAroundAlone() {
        const QString here = folder("neighbours");
        // Names a save might pick for a scratch or backup file. Each file holds its own name as
        // content, so one that was overwritten or swapped shows up.
        const QStringList names = {"kept.vtrx.saving", "kept.vtrx.bak", "kept.vtrx~", ".kept.vtrx"};
        for (const QString& name : names)
            writeBytes(here + "/" + name, name.toUtf8());
        writeBytes(here + "/kept.vtrx", ExampleBytes);

        VectorListing listing(withSentinels({"0x4900  End"}), 2);
        SaveProgram(listing, (here + "/kept.vtrx").toStdString());

        QCOMPARE(readBytes(here + "/kept.vtrx"), QByteArray("0x4900  End\r\n"));
        for (const QString& name : names)
            QCOMPARE(readBytes(here + "/" + name), name.toUtf8());
        QCOMPARE(entries(here).size(), names.size() + 1);
    }

#ifdef Q_OS_UNIX
    void saveKeepsThePermissions_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("private") << 0600;
        QTest::newRow("group may read") << 0640;
        QTest::newRow("executable") << 0755;
    }
    void saveKeepsThePermissions() {
        QFETCH(int, mode);
        const QString file = folder("modes") + "/prog.vtrx";
        writeBytes(file, ExampleBytes);
        // chmod sets the mode exactly, while the mode given at creation is cut down by the umask.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(mode)), 0);

        VectorListing listing(withSentinels({"0x4900  End"}), 2);
        SaveProgram(listing, file.toStdString());

        struct stat saved {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &saved), 0);
        QCOMPARE(static_cast<int>(saved.st_mode & 07777), mode);
        QCOMPARE(readBytes(file), QByteArray("0x4900  End\r\n"));
    }

    // A new file gets what creating it plainly gives, not the private mode of a scratch file.
    void newFileGetsTheUsualPermissions() {
        // The umask belongs to the whole process, so it is put back before the first check, which
        // would leave the test on failure. With 022, a plain creation mode of 0666 becomes 0644.
        const mode_t mask = ::umask(022);
        const QString file = folder("new-mode") + "/prog.vtrx";
        VectorListing listing(withSentinels({"0x4900  End"}), 2);
        SaveProgram(listing, file.toStdString());
        ::umask(mask);
        struct stat saved {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &saved), 0);
        QCOMPARE(static_cast<int>(saved.st_mode & 07777), 0644);
    }

    void saveThroughALinkKeepsTheLink_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("link to a file") << true;
        QTest::newRow("link to a file not made yet") << false;
    }
    void saveThroughALinkKeepsTheLink() {
        QFETCH(bool, fileExists);
        // Each row gets its own folder, because QFile::link does not replace an existing name.
        const QString here = folder(fileExists ? "link" : "dangling");
        QDir(here).mkdir("real");
        if (fileExists)
            writeBytes(here + "/real/prog.vtrx", ExampleBytes);
        // The target is relative and is resolved from the link's folder, not from the working
        // directory. In the second row it leads to a file that the save has to create.
        QVERIFY(QFile::link("real/prog.vtrx", here + "/prog.vtrx"));

        VectorListing listing(withSentinels({"0x4900  End"}), 2);
        SaveProgram(listing, (here + "/prog.vtrx").toStdString());

        QVERIFY(QFileInfo(here + "/prog.vtrx").isSymLink());
        QCOMPARE(QFileInfo(here + "/prog.vtrx").symLinkTarget(), here + "/real/prog.vtrx");
        QCOMPARE(readBytes(here + "/real/prog.vtrx"), QByteArray("0x4900  End\r\n"));
        QCOMPARE(entries(here), (QStringList{"prog.vtrx", "real"}));
        QCOMPARE(entries(here + "/real"), QStringList{"prog.vtrx"});
    }

    // A folder that takes no new file: the file itself is rewritten. Root ignores the
    // folder's mode, so for root the folder is made immutable instead.
    void saveWritesInPlaceWhereTheFolderTakesNoNewFile() {
        const QString here = folder("locked");
        const QString file = here + "/prog.vtrx";
        writeBytes(file, ExampleBytes);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);

        // Undoes the lock in its destructor, so a failed check or an exception cannot leave behind
        // a folder that the temporary directory is unable to delete.
        struct Lock {
            QByteArray folder;
            bool immutable = false;
            bool locked = false;
            explicit Lock(const QString& path) : folder(QFile::encodeName(path)) {
                if (::geteuid() != 0) {
                    // Without write permission on the folder no entry can be added, renamed or
                    // removed, but the file in it keeps its own mode and can still be written.
                    locked = ::chmod(folder.constData(), 0555) == 0;
                    return;
                }
                immutable = setFlag(true);
                locked = immutable;
            }
            // Reads the current flags first and changes one bit, so the folder's other flags stay.
            // Returns false where the file system has no such flags or refuses the change, and the
            // test is then skipped.
            bool setFlag(bool on) {
                const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
                int flags = 0;
                bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
                flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
                done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
                if (fd >= 0)
                    ::close(fd);
                return done;
            }
            ~Lock() {
                if (immutable)
                    setFlag(false);
                else
                    ::chmod(folder.constData(), 0755);
            }
        } lock(here);
        if (!lock.locked)
            QSKIP("cannot lock a folder here");

        VectorListing listing(withSentinels({"0x4900  End"}), 2);
        SaveProgram(listing, file.toStdString());

        QCOMPARE(readBytes(file), QByteArray("0x4900  End\r\n"));
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
        // The same inode number shows that the file was rewritten; a scratch file renamed into
        // place would have brought a new one.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(entries(here), QStringList{"prog.vtrx"});
    }
#endif

#ifdef Q_OS_WIN
    static DWORD attributes(const QString& file) {
        return GetFileAttributesW(reinterpret_cast<const wchar_t*>(file.utf16()));
    }

    // Windows replaces the file as a whole (ReplaceFileW) and keeps what the user set on it.
    void saveKeepsTheAttributes_data() {
        QTest::addColumn<int>("attribute");
        QTest::newRow("hidden") << int(FILE_ATTRIBUTE_HIDDEN);
        QTest::newRow("to be archived") << int(FILE_ATTRIBUTE_ARCHIVE);
    }
    void saveKeepsTheAttributes() {
        QFETCH(int, attribute);
        const QString here = folder("attributes");
        const QString file = here + "/prog.vtrx";
        writeBytes(file, ExampleBytes);
        QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t*>(file.utf16()), attribute));

        VectorListing listing(withSentinels({"0x4900  End"}), 2);
        SaveProgram(listing, file.toStdString());

        QCOMPARE(readBytes(file), QByteArray("0x4900  End\r\n"));
        QVERIFY(attributes(file) & DWORD(attribute));
        // The Hidden filter is needed to see the file itself in the first row, and it would also
        // show a hidden scratch file.
        QCOMPARE(QDir(here).entryList(QDir::Files | QDir::Hidden), QStringList{"prog.vtrx"});
    }

    // A new file has nothing to replace: the scratch file is moved to its name.
    void newFileIsMovedIntoPlace() {
        const QString here = folder("new-file");
        VectorListing listing(withSentinels({"0x4900  End"}), 2);
        SaveProgram(listing, (here + "/prog.vtrx").toStdString());
        QCOMPARE(readBytes(here + "/prog.vtrx"), QByteArray("0x4900  End\r\n"));
        QCOMPARE(QDir(here).entryList(QDir::Files | QDir::Hidden), QStringList{"prog.vtrx"});
    }

    // Neither replacing nor moving gets past a file that another program holds open
    // without sharing it, nor past a read-only file: the save fails, the old text stays
    // whole, and the scratch file goes.
    void fileThatCannotBeReplacedIsReported() {
        const QString here = folder("held");
        const QString file = here + "/prog.vtrx";
        writeBytes(file, ExampleBytes);
        VectorListing listing(withSentinels({"0x4900  End"}), 2);
        {
            // A share mode of 0 refuses every other open until the handle is closed. That includes
            // readBytes, so the handle is closed before the content is checked.
            HANDLE held = CreateFileW(reinterpret_cast<const wchar_t*>(file.utf16()), GENERIC_READ,
                                      0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            QVERIFY(held != INVALID_HANDLE_VALUE);
            saveFails(listing, file, "Permission denied");
            CloseHandle(held);
        }
        QCOMPARE(readBytes(file), ExampleBytes);
        QCOMPARE(QDir(here).entryList(QDir::Files | QDir::Hidden), QStringList{"prog.vtrx"});

        QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t*>(file.utf16()),
                                   FILE_ATTRIBUTE_READONLY));
        saveFails(listing, file, "Permission denied");
        QCOMPARE(readBytes(file), ExampleBytes);
        // Windows does not delete a read-only file, so the attribute is cleared for the removal of
        // the temporary folder.
        SetFileAttributesW(reinterpret_cast<const wchar_t*>(file.utf16()), FILE_ATTRIBUTE_NORMAL);
    }
#endif

    // The messages around the system's reason are English; the reason must be too, even
    // when the user's language would translate it. `make test` sets such a language up and
    // names it in VELTRIX_TEST_LOCALE, so there it must translate; run alone, on a machine
    // without one, the test is skipped.
    void systemReasonIsEnglishInAnyLanguage() {
        const QByteArray named = qgetenv("VELTRIX_TEST_LOCALE");
        const std::string language = named.isEmpty() ? "de_DE.UTF-8" : named.toStdString();
        // Copied into a string because a later setlocale call may overwrite the buffer this one
        // returns. The strerror text below is copied for the same reason.
        const std::string old = std::setlocale(LC_ALL, nullptr);
        const bool taken = std::setlocale(LC_ALL, language.c_str()) != nullptr;
        const std::string translated = std::strerror(ENOENT);
        // Has to be called while the other language is set; the locale is put back before any
        // check can leave the test.
        const std::string english = systemReason(ENOENT);
        std::setlocale(LC_ALL, old.c_str());
        // A locale can be accepted and still have no translated messages installed, so the text
        // itself is compared too.
        const bool translates = taken && translated != "No such file or directory";
        // Skips only when no language was named. If VELTRIX_TEST_LOCALE names one that does not
        // translate, the check below fails.
        if (!translates && named.isEmpty())
            QSKIP("no translated system messages on this machine");
        QVERIFY2(translates, (language + " translates no system message here").c_str());
        QCOMPARE(english, std::string("No such file or directory"));
    }
};

QTEST_GUILESS_MAIN(TestProgramFile)
#include "test_program_file.moc"
