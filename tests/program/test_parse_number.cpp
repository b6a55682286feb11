/*
 * Checks the two number readers against tables of texts and expected results. ParseNumber is the
 * lenient one: it returns an int and turns most unreadable text into 0, but raises ConversionError
 * for bad digits after 0x. ParseWholeNumber is strict and returns an empty optional instead of a
 * substitute value. Several texts appear in both tables with different outcomes, so a change to
 * one reader should not be carried over to the other.
 */
#include "program/errors.h"
#include "program/parse_number.h"

#include <QtTest>

using namespace veltrix;

class TestParseNumber : public QObject {
    Q_OBJECT
private slots:
    void parseNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "12" << 12;
        QTest::newRow("hex word") << "0x0105" << 261;
        QTest::newRow("upper prefix") << "0X2003" << 8195;
        QTest::newRow("lower hex digits") << "0x1f" << 31;
        QTest::newRow("binary") << "0b11" << 3;
        // The 2 counts as a 0 digit, so the text reads as binary 10.
        QTest::newRow("binary other digit counts 0") << "0b12" << 2;
        // The leading 1 is the 33rd digit from the right and drops out, leaving 0.
        QTest::newRow("binary keeps last 32 digits") << "0b1" + QString(32, '0') << 0;
        QTest::newRow("binary non-ASCII character is one 0 digit")
            << QString::fromUtf8("0b1µ") << 2;
        // Sixteen zero digits after the 1 give 2 to the power 16. Each of these characters takes
        // three bytes in UTF-8, so counting bytes would make 48 digits and push the 1 out.
        QTest::newRow("binary digits count characters, not bytes")
            << QString::fromUtf8("0b1") + QString(16, QChar(0x20AC)) << 65536;
        QTest::newRow("0x alone") << "0x" << 0;
        QTest::newRow("0b alone") << "0b" << 0;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("inner blank") << "1 2" << 0;
        QTest::newRow("all ones") << "0xFFFFFFFF" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("leading blanks and tab") << " \t7" << 7;
        // Blanks are skipped in front of a number but not accepted after it.
        QTest::newRow("trailing blank") << "7 " << 0;
        QTest::newRow("dollar") << "$1F" << 31;
        QTest::newRow("x prefix") << "x10" << 16;
        QTest::newRow("octal") << "&17" << 15;
        QTest::newRow("percent binary") << "%101" << 5;
        QTest::newRow("negated hex") << "-$10" << -16;
        QTest::newRow("int max") << "2147483647" << 2147483647;
        // Written as a sum because 2147483648 does not fit an int, so negating that literal would
        // not be an int expression.
        QTest::newRow("int min") << "-2147483648" << int(-2147483647 - 1);
        QTest::newRow("decimal overflow") << "2147483648" << 0;
        // Too wide for 32 bits, yet 0 and no error. The same digits after 0x raise
        // ConversionError, as conversionError checks.
        QTest::newRow("hex overflow leniently") << "$100000000" << 0;
    }
    void parseNumber() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(ParseNumber(text.toStdString()), value);
    }

    // The command line's number options: strict, unsigned, up to 64 bits.
    void wholeNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint64>("value");
        QTest::newRow("decimal") << "255" << true << quint64(255);
        QTest::newRow("hex") << "0xfF" << true << quint64(255);
        QTest::newRow("upper prefix") << "0X10" << true << quint64(16);
        QTest::newRow("dollar") << "$10" << true << quint64(16);
        QTest::newRow("binary") << "0B101" << true << quint64(5);
        // The cast gives the column's exact type, which QTest requires. The next row is one higher
        // and no longer fits.
        QTest::newRow("64 bits") << "0xFFFFFFFFFFFFFFFF" << true << quint64(UINT64_MAX);
        QTest::newRow("65 bits") << "18446744073709551616" << false << quint64(0);
        // ParseNumber reads this as 0 and "0b12" as 2; here both are refused.
        QTest::newRow("prefix alone") << "0x" << false << quint64(0);
        QTest::newRow("digit of another base") << "0b12" << false << quint64(0);
        QTest::newRow("sign") << "-1" << false << quint64(0);
        QTest::newRow("blank") << " 1" << false << quint64(0);
        QTest::newRow("empty") << "" << false << quint64(0);
    }
    void wholeNumber() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(quint64, value);
        const auto parsed = ParseWholeNumber(text.toStdString());
        QCOMPARE(parsed.has_value(), valid);
        // Reading an empty optional is undefined, so the 0 in the invalid rows is a filler that is
        // not compared.
        if (valid)
            QCOMPARE(*parsed, value);
    }

    void conversionError_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The message quotes the text in its converted form: 0x has become $ and letters are upper
        // case.
        QTest::newRow("letters") << "0xZZ"
                                 << "\"$ZZ\" is an invalid integer";
        QTest::newRow("lower letters named upper") << "0xzz"
                                                   << "\"$ZZ\" is an invalid integer";
        QTest::newRow("sign") << "0x-1"
                              << "\"$-1\" is an invalid integer";
        QTest::newRow("blank") << "0x 1"
                               << "\"$ 1\" is an invalid integer";
        // Nine hex digits with a leading 1 need 33 bits, whereas 0xFFFFFFFF still fits and gives
        // -1.
        QTest::newRow("too wide") << "0x100000000"
                                  << "\"$100000000\" is an invalid integer";
    }
    void conversionError() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            ParseNumber(text.toStdString());
            QFAIL("no error raised");
        } catch (const ConversionError& e) {
            QCOMPARE(QString::fromStdString(e.what()), message);
        }
    }
};

QTEST_APPLESS_MAIN(TestParseNumber)
#include "test_parse_number.moc"
