// veltrix-cli's tables of runs and checks, the same on every platform (this test is also
// built for Windows and run there): what a run prints and how it ends, what check reports.

#include "cli_cases.h"
#include "cli_runner.h"

#include <QtTest>

using Lines = std::vector<std::string>;

class TestCliTable : public QObject, CaseFiles {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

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
};

QTEST_GUILESS_MAIN(TestCliTable)
#include "test_cli_table.moc"
