// Every kept fuzz input, seed or regression, through its target. A broken property
// aborts the test with the target's message.
#include "fuzz_targets.h"

#include <QtTest>

namespace {

using Target = int (*)(const std::uint8_t*, std::size_t);

struct NamedTarget {
    const char* name;
    Target run;
};

const NamedTarget Targets[] = {
    {"number", veltrix::fuzz::number},
    {"program", veltrix::fuzz::program},
    {"editing", veltrix::fuzz::editing},
    {"receive", veltrix::fuzz::receive},
};

} // namespace

class TestFuzzReplay : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(Targets[target].run(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size())),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "test_fuzz_replay.moc"
