// Every kept fuzz input, seed or regression, through its target. A broken property fails
// the input's row with the target's message, and the other inputs still run.
#include "fuzz_targets.h"

#include <QtTest>

namespace {

// Thrown by a broken property in place of the fuzzer's abort; no target catches it.
struct BrokenProperty {
    std::string what;
};
[[noreturn]] void throwBroken(const std::string& what) {
    throw BrokenProperty{what};
}

using Target = int (*)(const std::uint8_t*, std::size_t);

struct NamedTarget {
    const char* name;
    Target run;
};

const NamedTarget Targets[] = {
#define VELTRIX_FUZZ_ROW(name) {#name, veltrix::fuzz::name},
    VELTRIX_FUZZ_TARGET_LIST(VELTRIX_FUZZ_ROW)
#undef VELTRIX_FUZZ_ROW
};

} // namespace

class TestFuzzReplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { veltrix::fuzz::brokenHandler = throwBroken; }

    // The replay would pass whatever a target does if a broken property went unnoticed.
    void brokenPropertyFailsTheInput() {
        try {
            VELTRIX_FUZZ_CHECK(1 + 1 == 3);
            QFAIL("a broken property went on");
        } catch (const BrokenProperty& e) {
            QVERIFY2(e.what.find("broken: 1 + 1 == 3") != std::string::npos, e.what.c_str());
        }
    }

    void replay_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        const QDir inputs(VELTRIX_FUZZ_INPUTS);
        for (int t = 0; t < int(std::size(Targets)); ++t) {
            int rows = 0;
            for (const char* kind : {"corpus", "regressions"}) {
                const QDir dir(inputs.filePath(QString("%1/%2").arg(kind, Targets[t].name)));
                for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
                    const QString row =
                        QString("%1/%2/%3").arg(Targets[t].name, kind, file.fileName());
                    QTest::newRow(qPrintable(row)) << t << file.filePath();
                    ++rows;
                }
            }
            // A target without inputs would pass here without running at all.
            QVERIFY2(rows > 0, Targets[t].name);
        }
    }

    void replay() {
        QFETCH(int, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        try {
            Targets[target].run(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()));
        } catch (const BrokenProperty& e) {
            QFAIL(e.what.c_str());
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QString("escaped the target: ") + e.what()));
        }
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "test_fuzz_replay.moc"
