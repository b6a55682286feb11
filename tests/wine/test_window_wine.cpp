// The main window of the Windows build sends through Wine's COM4 to the fake board: the
// bytes, the trace in Edit8 and the waits of Run and EEPROM, from the same table as the
// Linux transfer tests. The window is driven by window_transfer.exe of the Windows build
// that VELTRIX_WINDOWS_BUILD names, with Qt's DLLs from VELTRIX_WINDOWS_QT; `make
// test-windows` sets both. Exits with 77 (skipped) without them or without Wine.

#include "device/transfer_cases.h"
#include "tool_test_main.h"
#include "wine_prefix.h"

#include <QProcess>

#include <algorithm>

#include <memory>

using namespace std::chrono_literals;

namespace {

using namespace wine;

QString WindowsBuild() {
    return qEnvironmentVariable("VELTRIX_WINDOWS_BUILD");
}
QString Driver() {
    return WindowsBuild() + "/tests/wine/window_transfer.exe";
}
const QString CaseDir = WorkDir + "/window-cases";

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct Outcome {
    int code;
    QString shown;
};

} // namespace

class WineWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBoard> board;

    // One press of Run or EEPROM on `lines` in the Windows window, COM4: and Nano set.
    Outcome Press(bool eeprom, const transfer::Lines& lines) {
        QByteArray listing;
        for (const std::string& line : lines)
            listing += QByteArray::fromStdString(line) + '\n';
        WriteFile(CaseDir + "/listing.txt", listing);
        WriteFile(CaseDir + "/Corvel.ini", "COM4:\r\nNano\r\n");

        QProcess process;
        QProcessEnvironment env = WineEnvironment();
        QString qtDlls = qEnvironmentVariable("VELTRIX_WINDOWS_QT") + "/bin";
        env.insert("WINEPATH", "Z:" + qtDlls.replace('/', '\\'));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(CaseDir);
        // Wine hands no QT_ variable on, so the platform goes on the command line.
        process.start(WineLoader(), {Driver(), "-platform", "offscreen", eeprom ? "eeprom" : "run",
                                     "listing.txt"});
        if (!process.waitForFinished(60000))
            process.kill();
        const QByteArray err = process.readAllStandardError();
        if (!err.isEmpty())
            qWarning().noquote() << err;
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    }

private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(CaseDir)); }
    void init() {
        board = PrefixWithBoard();
        QVERIFY(board);
    }
    void cleanupTestCase() { RunWine(WineServer(), {"-k"}, 10000); }

    void transfer_data() {
        QTest::addColumn<int>("transferCase");
        for (std::size_t i = 0; i < transfer::Cases().size(); ++i)
            QTest::newRow(transfer::Cases()[i].name) << int(i);
    }
    void transfer() {
        QFETCH(int, transferCase);
        const auto& [name, eeprom, lines, bytes, shown] = transfer::Cases().at(transferCase);
        const Outcome r = Press(eeprom, lines);
        QCOMPARE(r.code, 0);
        QVERIFY(board->waitForBytes(bytes.size(), 5s));
        QCOMPARE(board->received(), bytes);
        QCOMPARE(r.shown, QString::fromStdString(shown));
    }

    // COM4's far end closes during Run: the window's Edit8 shows "COM error".
    void transferToAPortWhoseFarEndCloses() {
        board->vanishAfter(8); // the header and one word
        const Outcome r = Press(false, transfer::TwelveWords());
        QCOMPARE(r.code, 0);
        QVERIFY(board->vanished());
        QCOMPARE(r.shown, QString("COM error"));
    }

    // Wine's start-up comes before the header, so the waits are counted from the header on.
    void transferKeepsTheWaits_data() {
        QTest::addColumn<int>("waits");
        for (std::size_t i = 0; i < transfer::WaitCases().size(); ++i)
            QTest::newRow(transfer::WaitCases()[i].name) << int(i);
    }
    void transferKeepsTheWaits() {
        QFETCH(int, waits);
        const transfer::Waits& w = transfer::WaitCases().at(waits);
        QCOMPARE(Press(w.eeprom, transfer::TwelveWords()).code, 0);
        QVERIFY(board->waitForBytes(transfer::TwelveWordsBytes, 5s));
        const auto arrivals = board->arrivals();
        const auto header = std::find_if(arrivals.begin(), arrivals.end(),
                                         [](const auto& a) { return a.byte == '\r'; });
        QVERIFY(header != arrivals.end());
        // The board's reader may take the header late, by a time slice of a busy machine,
        // and every wait counted from it would look that much short: the bounds allow it.
        // A window that skips its waits still falls short by more than that.
        constexpr auto HeaderSeenLate = 10ms;
        const std::string early =
            transfer::EarlyArrival(arrivals, header->at - 200ms - HeaderSeenLate, w);
        QVERIFY2(early.empty(), early.c_str());
    }
};

namespace {
QString MissingWindowsBuild() {
    if (WindowsBuild().isEmpty() || !QFileInfo::exists(Driver()))
        return "no Windows build with window_transfer.exe in VELTRIX_WINDOWS_BUILD "
               "(make test-windows runs this test)";
    return MissingWine();
}
} // namespace

int main(int argc, char** argv) {
    return RunUnlessToolMissing<WineWindow>(argc, argv, MissingWindowsBuild);
}

#include "test_window_wine.moc"
