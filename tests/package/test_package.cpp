// The Debian package packed from this build, checked as Debian and the desktop see it, and
// started from its unpacked tree: the program shows its window offscreen and ends when the
// window is closed.
//
// Exits with 77 (skipped) when a checking tool is missing.

#include "tool_test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString DebFolder = QStringLiteral(VELTRIX_DEB_FOLDER);
const QString AppId = "org.example.veltrix";

QString MissingTool() {
    for (const char* tool : {"dpkg-deb", "desktop-file-validate", "appstreamcli", "lintian"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QString("%1 is not installed (make test-deps)").arg(tool);
    return {};
}

struct Result {
    int code; // -1 when the tool crashed or did not end in time
    QString output;
};

Result Run(QProcess& process, const QString& program, const QStringList& arguments,
           int timeoutMs = 60000) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(timeoutMs);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    const bool normal = ended && process.exitStatus() == QProcess::NormalExit;
    return {normal ? process.exitCode() : -1, QString::fromLocal8Bit(process.readAll())};
}

Result Run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
    QProcess process;
    return Run(process, program, arguments, timeoutMs);
}

// The value of a key in the main group of a desktop entry.
QString DesktopValue(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool mainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('['))
            mainGroup = line == "[Desktop Entry]";
        else if (mainGroup && line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

    QString deb;
    QTemporaryDir root;

    QString Installed(const QString& path) const { return root.path() + path; }

private slots:
    void initTestCase() {
        const QStringList debs = QDir(DebFolder).entryList({"veltrix_*.deb"}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        deb = DebFolder + '/' + debs.first();
        QVERIFY(root.isValid());
        const Result unpacked = Run("dpkg-deb", {"-x", deb, root.path()});
        QVERIFY2(unpacked.code == 0, qPrintable(unpacked.output));
    }

    // Computed from the binaries, so with the versions their symbols need.
    void dependsOnTheQtLibraries() {
        const Result depends = Run("dpkg-deb", {"-f", deb, "Depends"});
        QCOMPARE(depends.code, 0);
        QVERIFY2(depends.output.contains("libqt6widgets6 (>= ") &&
                     depends.output.contains("libc6 (>= "),
                 qPrintable(depends.output));
    }

    // The menu entry is valid, starts the installed program without arguments and shows the
    // installed icon.
    void desktopEntry() {
        const QString entry = Installed("/usr/share/applications/" + AppId + ".desktop");
        const Result valid = Run("desktop-file-validate", {entry});
        QVERIFY2(valid.code == 0 && valid.output.isEmpty(), qPrintable(valid.output));
        QCOMPARE(DesktopValue(entry, "Exec"), QString("veltrix"));
        QVERIFY(QFileInfo(Installed("/usr/bin/veltrix")).isExecutable());
        const QString icon = DesktopValue(entry, "Icon");
        QCOMPARE(icon, AppId);
        QVERIFY(QFileInfo::exists(
            Installed("/usr/share/icons/hicolor/scalable/apps/" + icon + ".svg")));
    }

    // The AppStream metadata together with the desktop entry it launches; offline.
    void appStreamMetadata() {
        const Result valid = Run("appstreamcli", {"validate-tree", "--no-net", root.path()});
        QVERIFY2(valid.code == 0, qPrintable(valid.output));
        QVERIFY2(valid.output.contains("Validation was successful"), qPrintable(valid.output));
    }

    void lintianFindsNoErrors() {
        const Result report = Run("lintian", {"--fail-on", "error", deb}, 100000);
        QVERIFY2(report.code == 0, qPrintable(report.output));
    }

    // The command line comes along, with its manual page, and runs from the unpacked tree.
    void commandLineBesideTheWindow() {
        QVERIFY(QFileInfo::exists(Installed("/usr/share/man/man1/veltrix-cli.1.gz")));
        const Result version = Run(Installed("/usr/bin/veltrix-cli"), {"--version"});
        QVERIFY2(version.code == 0 && version.output.contains("3.0"), qPrintable(version.output));
    }

    // Started from the unpacked tree in a folder of its own, as the menu starts it in the home
    // folder: the window is shown, and closing it ends the program, which leaves its settings
    // file in that folder.
    void startsFromTheUnpackedTree() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LD_PRELOAD", QUIT_AFTER_PAINT);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        const Result run = Run(program, Installed("/usr/bin/veltrix"), {});
        QVERIFY2(run.code == 0, qPrintable(run.output));
        QVERIFY(QFileInfo::exists(folder.filePath("Corvel.ini")));
    }
};

int main(int argc, char** argv) {
    return RunUnlessToolMissing<TestPackage>(argc, argv, MissingTool);
}

#include "test_package.moc"
