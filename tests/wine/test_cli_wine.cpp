// The Windows build of veltrix-cli under Wine: the run and check cases of the Linux test,
// and an upload to the fake board through COM4, the port that the Wine prefix maps to the
// board's pseudo-terminal. All of it runs in one Wine process (a batch file), since
// starting Wine is what takes the time.
//
// Exits with 77 (skipped) when the cross-built veltrix-cli.exe or Wine is missing.

#include "cli/cli_cases.h"
#include "device/transfer_cases.h"
#include "tool_test_main.h"
#include "wine_prefix.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

using namespace std::chrono_literals;

namespace {

using namespace wine;

const QString CliPath = QStringLiteral(VELTRIX_WINE_CLI);
const QString CaseDir = WorkDir + "/cli-cases";

// The same file as Wine's Z: drive names it.
QString WindowsPath(const QString& path) {
    return "Z:" + QString(path).replace('/', '\\');
}

std::string ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Standard output and error are text streams on Windows: LF goes out as CR LF.
    std::string s = text.str();
    for (std::size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at))
        s.erase(at, 1);
    return s;
}

void WriteFile(const QString& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

std::string FileText(const clicases::Lines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

struct Outcome {
    int code;
    std::string out, err;
};

} // namespace

class WineCli : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBoard> board;
    QStringList script;

    // Adds one run of veltrix-cli to the batch file; its results go to files named `name`.
    void Add(const QString& name, const QStringList& args) {
        QString line = '"' + WindowsPath(CliPath) + '"';
        for (const QString& arg : args)
            line += " \"" + arg + '"';
        const QString base = WindowsPath(CaseDir + "/" + name);
        script << line + " >\"" + base + ".out\" 2>\"" + base + ".err\"";
        // A word after the code, so that an exit code of 2 is not read as "2>".
        script << "echo %ERRORLEVEL% code>\"" + base + ".code\"";
    }

    Outcome Result(const QString& name) {
        const QString base = CaseDir + "/" + name;
        bool ok = false;
        const int code =
            QString::fromStdString(ReadFile(base + ".code")).section(' ', 0, 0).toInt(&ok);
        return {ok ? code : -1, ReadFile(base + ".out"), ReadFile(base + ".err")};
    }

private slots:
    void initTestCase() {
        QElapsedTimer timer;
        timer.start();
        board = PrefixWithBoard();
        if (!board)
            return;
        QDir(CaseDir).removeRecursively();
        QVERIFY(QDir().mkpath(CaseDir));

        const auto& runs = clicases::RunCases();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const QString file = CaseDir + QString("/run%1.vtrx").arg(i);
            WriteFile(file, FileText(runs[i].program));
            QStringList args{"run", WindowsPath(file)};
            for (const std::string& option : runs[i].options)
                args << QString::fromStdString(option);
            Add(QString("run%1").arg(i), args);
        }
        const auto& checks = clicases::CheckCases();
        for (std::size_t i = 0; i < checks.size(); ++i) {
            const QString file = CaseDir + QString("/check%1.vtrx").arg(i);
            WriteFile(file, checks[i].bytes);
            Add(QString("check%1").arg(i), {"check", WindowsPath(file)});
        }
        const transfer::Case& run = transfer::Cases().front();
        const QString upload = CaseDir + "/upload.vtrx";
        WriteFile(upload, FileText(clicases::Lines(run.lines.begin() + 1, run.lines.end() - 1)));
        Add("upload", {"upload", WindowsPath(upload), "--port", "COM4:", "--board", "Nano"});
        Add("no-port", {"upload", WindowsPath(upload), "--port", "COM9:"});
        // COM4's far end closes after the header and one word of the next upload.
        const QString twelve = CaseDir + "/twelve.vtrx";
        const transfer::Lines lines = transfer::TwelveWords();
        WriteFile(twelve, FileText(clicases::Lines(lines.begin() + 1, lines.end() - 1)));
        board->vanishAfter(run.bytes.size() + 8);
        Add("vanishing", {"upload", WindowsPath(twelve), "--port", "COM4:"});

        const QString batch = CaseDir + "/cases.bat";
        WriteFile(batch, "@echo off\r\n" + script.join("\r\n").toStdString() + "\r\nexit /b 0\r\n");
        QVERIFY(RunWine(WineLoader(), {"cmd", "/c", WindowsPath(batch)}, 240000));
        qInfo("%d runs of veltrix-cli.exe under Wine in %.1f s", int(script.size() / 2),
              timer.elapsed() / 1000.0);
    }

    void cleanupTestCase() { RunWine(WineServer(), {"-k"}, 10000); }

    void run_data() { clicases::AddRunRows(); }
    void run() {
        QFETCH(int, runCase);
        const Outcome r = Result(QString("run%1").arg(runCase));
        clicases::CompareRun(clicases::RunCases().at(runCase), r.code, r.out, r.err);
    }

    void check_data() { clicases::AddCheckRows(); }
    void check() {
        QFETCH(int, checkCase);
        const Outcome r = Result(QString("check%1").arg(checkCase));
        clicases::CompareCheck(clicases::CheckCases().at(checkCase),
                               WindowsPath(CaseDir + QString("/check%1.vtrx").arg(checkCase)),
                               r.code, r.out);
    }

    // From the file to the wire on Windows: the bytes of the window's Run.
    void uploadReachesTheBoard() {
        const transfer::Case& run = transfer::Cases().front();
        const Outcome r = Result("upload");
        QCOMPARE(r.code, 0);
        QVERIFY(board->waitForBytes(run.bytes.size(), 5s));
        QCOMPARE(board->received().substr(0, run.bytes.size()), run.bytes);
        QCOMPARE(r.out, run.shown + "\n");
    }

    // The board goes during an upload: exit 69 with the reason, and only what went out.
    void uploadToAPortWhoseFarEndCloses() {
        const Outcome r = Result("vanishing");
        QVERIFY(board->vanished());
        QCOMPARE(r.code, 69);
        QVERIFY2(r.err.find("the upload to port COM4: broke off: ") != std::string::npos,
                 r.err.c_str());
        const QString out = QString::fromStdString(r.out);
        QVERIFY2(out.startsWith("p12  257 ") && out.count("257") < 12, qPrintable(out));
    }

    void portThatDoesNotOpen() {
        const Outcome r = Result("no-port");
        QCOMPARE(r.code, 69);
        QVERIFY2(r.err.find("port COM9: cannot be opened: ") != std::string::npos, r.err.c_str());
        QVERIFY2(r.err.find("COM error") == std::string::npos, "the window's wording");
    }
};

namespace {
QString MissingCli() {
    if (CliPath.isEmpty() || !QFileInfo::exists(CliPath))
        return "veltrix-cli.exe was not built (no x86_64-w64-mingw32-g++, or "
               "VELTRIX_WINE_TEST=OFF)";
    return MissingWine();
}
} // namespace

int main(int argc, char** argv) {
    return RunUnlessToolMissing<WineCli>(argc, argv, MissingCli);
}

#include "test_cli_wine.moc"
