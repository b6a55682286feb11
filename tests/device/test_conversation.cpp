// The monitor's core without a board: lines from received bytes, marks, the bound, the
// numbers of a line as series, their CSV and the plot's decimation.

#include "device/monitor_source.h"

#include <QtTest>

#include <sstream>

using veltrix::Conversation;
using veltrix::LineKind;
using Lines = std::vector<std::string>;

// Lets a test column hold Lines and QFETCH take it out again. It must stand at global scope,
// before the first use.
Q_DECLARE_METATYPE(Lines)

namespace {

// Gathers the text of all lines, so a test can compare them with one literal.
Lines shownLines(const Conversation& c) {
    Lines lines;
    for (std::size_t i = 0; i < c.size(); ++i)
        lines.push_back(c.shown(i));
    return lines;
}

// Feeds only the conversation and reads only the series: MonitorSource itself has to carry the
// numbers across.
std::string csvOf(const std::vector<std::string>& lines) {
    veltrix::MonitorSource source;
    double t = 0;
    // Each line is ended with CR and comes half a second after the one before, the first at 0.5.
    for (const std::string& line : lines)
        source.conversation.received(line + "\r", t += 0.5);
    std::ostringstream out;
    source.series.writeCsv(out);
    return out.str();
}

} // namespace

// Qt Test runs each private slot as a test and feeds the rows of a _data() slot to the slot it is
// named after. Tests build their own objects, so none depends on another's state.
class TestConversation : public QObject {
    Q_OBJECT

private slots:
    // Each block is one call of received(), so a row also fixes where the input is cut. The last
    // column tells whether the final line still lacks its end.
    void lines_data() {
        QTest::addColumn<Lines>("blocks");
        QTest::addColumn<Lines>("shown");
        QTest::addColumn<bool>("open");
        QTest::newRow("CR ends a line") << Lines{"42\r", "7\r"} << Lines{"42", "7"} << false;
        QTest::newRow("CR LF is one end") << Lines{"a\r\nb\r\n"} << Lines{"a", "b"} << false;
        // The LF that opens the second block belongs to the CR before it and must not add an empty
        // line.
        QTest::newRow("CR LF across two reads")
            << Lines{"a\r", "\nb\r"} << Lines{"a", "b"} << false;
        QTest::newRow("LF alone ends a line") << Lines{"a\nb\n"} << Lines{"a", "b"} << false;
        QTest::newRow("empty lines kept") << Lines{"\r\r"} << Lines{"", ""} << false;
        QTest::newRow("a line in pieces") << Lines{"1", "2", "3\r4"} << Lines{"123", "4"} << true;
        // The length 9 is needed because the text starts with a NUL, where a plain literal would
        // end. The backslash is shown as it is, not doubled.
        QTest::newRow("NUL, noise and a tab") << Lines{std::string("\0\x01\x7f\xff\\ \t!\r", 9)}
                                              << Lines{"\\x00\\x01\\x7F\\xFF\\ \t!"} << false;
    }
    void lines() {
        QFETCH(Lines, blocks);
        Conversation c;
        std::string all;
        for (const std::string& b : blocks) {
            c.received(b, 1.0);
            all += b;
        }
        QFETCH(Lines, shown);
        QFETCH(bool, open);
        QCOMPARE(shownLines(c), shown);
        QCOMPARE(c.lineOpen(), open);
        // Line ends count too: the raw bytes must come back exactly as sent, however they were
        // cut.
        QCOMPARE(c.receivedBytes(), all);
    }

    void marksComeBetweenWhatTheBoardSent() {
        Conversation c;
        c.received("12", 1);
        // Comes while "12" is still open: the mark cuts that line, which is then flagged as
        // continuing, and "34" starts a line of its own.
        c.mark("Stop", 2);
        c.received("34\r", 3);
        c.note("gone", 4);
        QCOMPARE(shownLines(c), (Lines{"12", "Stop", "34", "gone"}));
        QVERIFY(c.line(0).continues);
        QCOMPARE(c.line(1).kind, LineKind::Mark);
        QCOMPARE(c.line(2).seconds, 3.0);
        QCOMPARE(c.line(3).kind, LineKind::Note);
        QCOMPARE(c.receivedBytes(), std::string("1234\r")); // marks are not the board's
    }

    void aMegabyteLineIsSplitWithNothingLost() {
        veltrix::MonitorSource source;
        const std::string line = std::string(1 << 20, '7') + "\r";
        // substr() shortens the last piece: 1048577 bytes make 1048 pieces of 1000 and one of 577.
        for (std::size_t i = 0; i < line.size(); i += 1000)
            source.conversation.received(line.substr(i, 1000), 1);
        const Conversation& c = source.conversation;
        // An exact count: the final CR closes the last piece and adds no empty line.
        QCOMPARE(c.size(), std::size_t((1 << 20) / Conversation::LineBound));
        // Written as i + 1 because size() - 1 would wrap around if there were no lines.
        for (std::size_t i = 0; i + 1 < c.size(); ++i)
            QVERIFY(c.line(i).continues);
        QVERIFY(!c.line(c.size() - 1).continues);
        QCOMPARE(c.receivedBytes(), line);
        QCOMPARE(source.series.pointCount(), std::size_t(0)); // no number from a piece
    }

    void oldestLinesGoFirstPastTheBound() {
        Conversation c(1 << 20);
        const int total = 200000;
        for (int i = 0; i < total; ++i)
            c.received(std::to_string(i) + "\r", i);
        QVERIFY(c.memoryUsed() <= std::size_t(1 << 20));
        // Makes sure lines really were dropped; otherwise the checks below would hold with nothing
        // removed.
        QVERIFY(c.size() < std::size_t(total));
        QCOMPARE(c.dropped() + c.size(), std::uint64_t(total));
        QCOMPARE(c.shown(c.size() - 1), std::to_string(total - 1));
        // Line i holds the text i, so the first line kept must show the number dropped: with 0 to
        // 149999 gone, it would read 150000.
        QCOMPARE(c.shown(0), std::to_string(c.dropped()));
        c.clear();
        QCOMPARE(c.size(), std::size_t(0));
    }

    void aMillionLinesWithinTheBound() {
        veltrix::MonitorSource source;
        const std::string line = "t:12.5,h:40 sensor value\r";
        for (int i = 0; i < 1000000; ++i)
            source.conversation.received(line, i * 0.001);
        // None of the million lines may have been dropped to stay within the bound.
        QCOMPARE(source.conversation.size(), std::size_t(1000000));
        QVERIFY(source.conversation.memoryUsed() <= Conversation::MemoryBound);
        QCOMPARE(source.series.series().size(), std::size_t(2));
        // Two points a line, t and h; the words after them add none.
        QCOMPARE(source.series.pointCount(), std::size_t(2000000));
    }

    void numbersOfALine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("one") << "12"
                             << "value 1=12";
        QTest::newRow("two") << "12 34"
                             << "value 1=12 value 2=34";
        QTest::newRow("named") << "t:5,h:40"
                               << "t=5 h=40";
        QTest::newRow("name, then blank") << "Temp: 23.5"
                                          << "Temp=23.5";
        // Words take no number: 7 is value 2 although it is the fourth field.
        QTest::newRow("tabs, commas, words") << "a\t-1.5e3,x, 7"
                                             << "value 1=-1500 value 2=7";
        QTest::newRow("comma is no decimal point") << "1,5"
                                                   << "value 1=1 value 2=5";
        // Numbers beyond the range of a double are left out rather than given as infinity.
        QTest::newRow("too large for a double") << "1e999 " + QString(400, '9') << "";
        // 300 nines still fit, as a double reaches about 1.8e308; six digits round them to 1e+300.
        QTest::newRow("long, yet a double") << QString(300, '9') << "value 1=1e+300";
        // A sign and point without digits, an exponent without digits and a name without a value
        // all give nothing; 1e is not read as 1.
        QTest::newRow("no numbers") << "hello -. 1e x:"
                                    << "";
    }
    void numbersOfALine() {
        QFETCH(QString, line);
        QStringList got;
        // Joined in the order found, so a row checks order, names and values together.
        for (const auto& n : veltrix::NumbersOfLine(line.toStdString()))
            got << QString::fromStdString(n.name) + "=" + QString::number(n.value, 'g', 6);
        QFETCH(QString, numbers);
        QCOMPARE(got.join(' '), numbers);
    }

    void csvHoldsEveryPoint() {
        // Columns stand in the order their names first came, and a line leaves the others empty.
        // The fourth line has no number and gets no row, so the times go from 1.500 to 2.500.
        QCOMPARE(csvOf({"12", "12 34", "t:5,h:40", "no number", "0.1"}),
                 std::string("time,value 1,value 2,t,h\r\n"
                             "0.500,12,,,\r\n"
                             "1.000,12,34,,\r\n"
                             "1.500,,,5,40\r\n"
                             "2.500,0.1,,,\r\n"));
        // A quote in a name is doubled and the name put in quotes.
        QCOMPARE(csvOf({"say\"x:1"}), std::string("time,\"say\"\"x\"\r\n0.500,1\r\n"));
    }

    void seriesAreBounded() {
        veltrix::SeriesSet set;
        // Forty different names with eight refused fit a limit of 32 series.
        for (std::size_t i = 0; i < 40; ++i)
            set.addLine("n" + std::to_string(i) + ":1", 0, i);
        QCOMPARE(set.series().size(), veltrix::SeriesSet::MaxSeries);
        QCOMPARE(set.refusedNames(), std::size_t(8));
    }

    void decimationKeepsEveryExtreme() {
        std::deque<veltrix::SeriesPoint> points;
        // Values run from 0 to 9 but for one spike of 1000 at point 50001. With about 500 points
        // to a column, picking single points would most likely miss it.
        for (int i = 0; i < 100000; ++i)
            points.push_back({i * 0.001, i == 50001 ? 1000.0 : double(i % 10), std::uint64_t(i)});
        const auto columns = veltrix::Decimate(points, 0, 100, 200);
        // Up to two columns more than the 200 asked for are accepted.
        QVERIFY(columns.size() <= 202);
        double top = 0;
        for (const auto& c : columns) {
            QVERIFY(c.minimum <= c.first && c.first <= c.maximum);
            top = std::max(top, c.maximum);
        }
        QCOMPARE(top, 1000.0);
        // A time range of no width gives no columns.
        QVERIFY(veltrix::Decimate(points, 5, 5, 200).empty());
    }

    void secondsText() {
        QCOMPARE(veltrix::SecondsText(0), std::string("0.000"));
        // Rounded to three decimals, not cut; the next check shows that an hour stays in seconds.
        QCOMPARE(veltrix::SecondsText(12.3456), std::string("12.346"));
        QCOMPARE(veltrix::SecondsText(3600.05), std::string("3600.050"));
    }
};

// Runs without an application object, as no test here needs an event loop.
QTEST_APPLESS_MAIN(TestConversation)
#include "test_conversation.moc"
