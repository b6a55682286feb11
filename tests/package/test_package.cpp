// The Debian packages packed from this build, veltrix and veltrix-cli, checked as Debian and
// the desktop see them, and started from their unpacked tree: the program shows its window
// offscreen and ends when the window is closed.
//
// Exits with 77 (skipped) when a checking tool is missing.

#include "tool_test_main.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString DebFolder = QStringLiteral(VELTRIX_DEB_FOLDER);
const QString AppId = "io.github.veltrix.Veltrix";
// The ID of the releases before it.
const QString OldAppId = "org.example.veltrix";

QString MissingTool() {
    for (const char* tool :
         {"dpkg-deb", "desktop-file-validate", "appstreamcli", "lintian", "hardening-check",
          "readelf", "xdg-mime", "mimetype", "update-mime-database", "update-desktop-database"})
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

    QString deb;        // veltrix, the windows
    QString cliDeb;     // veltrix-cli
    QTemporaryDir root; // both unpacked, as installed together

    QString Installed(const QString& path) const { return root.path() + path; }

    static QString Field(const QString& package, const char* field) {
        const Result value = Run("dpkg-deb", {"-f", package, field});
        return value.code == 0 ? value.output.trimmed() : QString();
    }

private slots:
    void initTestCase() {
        QVERIFY(root.isValid());
        for (auto [pattern, path] :
             {std::pair{"veltrix_*.deb", &deb}, {"veltrix-cli_*.deb", &cliDeb}}) {
            const QStringList debs = QDir(DebFolder).entryList({pattern}, QDir::Files);
            QCOMPARE(debs.size(), 1);
            *path = DebFolder + '/' + debs.first();
            const Result unpacked = Run("dpkg-deb", {"-x", *path, root.path()});
            QVERIFY2(unpacked.code == 0, qPrintable(unpacked.output));
        }
    }

    // Upstream version and Debian revision.
    void version() {
        QCOMPARE(Field(deb, "Version"), QString(VELTRIX_VERSION "-1"));
        QCOMPARE(Field(cliDeb, "Version"), QString(VELTRIX_VERSION "-1"));
    }

    // Computed from the binaries, so with the versions their symbols need. A server that only
    // grades program files installs veltrix-cli, which must pull in no Qt library (and so no X).
    void dependencies() {
        const QString depends = Field(deb, "Depends");
        QVERIFY2(depends.contains("libqt6widgets6 (>= ") && depends.contains("libc6 (>= ") &&
                     depends.contains("veltrix-cli (= " VELTRIX_VERSION "-1)"),
                 qPrintable(depends));
        const QString cliDepends = Field(cliDeb, "Depends");
        QVERIFY2(cliDepends.contains("libstdc++6 (>= ") && cliDepends.contains("libc6 (>= "),
                 qPrintable(cliDepends));
        for (const QString& dependency : cliDepends.split(','))
            QVERIFY2(!dependency.contains("qt", Qt::CaseInsensitive), qPrintable(cliDepends));
    }

    // The menu entry is valid, starts the installed program with the file it is given, if
    // any, and shows the installed icon.
    void desktopEntry() {
        const QString entry = Installed("/usr/share/applications/" + AppId + ".desktop");
        const Result valid = Run("desktop-file-validate", {entry});
        QVERIFY2(valid.code == 0 && valid.output.isEmpty(), qPrintable(valid.output));
        QCOMPARE(DesktopValue(entry, "Exec"), QString("veltrix %f"));
        QVERIFY(QFileInfo(Installed("/usr/bin/veltrix")).isExecutable());
        const QString icon = DesktopValue(entry, "Icon");
        QCOMPARE(icon, AppId);
        QVERIFY(QFileInfo::exists(
            Installed("/usr/share/icons/hicolor/scalable/apps/" + icon + ".svg")));
    }

    // A desktop with the package installed (its data folders first) knows .vtrx files as
    // Veltrix programs, text files at heart, and opens them with Veltrix: the database is
    // rebuilt as dpkg's triggers rebuild it, and xdg-mime asks it as a file manager does.
    void programFilesOpenWithVeltrix() {
        const QString share = Installed("/usr/share");
        for (const auto& [tool, folder] : {std::pair{"update-mime-database", "/mime"},
                                           {"update-desktop-database", "/applications"}}) {
            const Result updated = Run(tool, {share + folder});
            QVERIFY2(updated.code == 0, qPrintable(updated.output));
        }
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString program = home.filePath("blink.vtrx");
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0x0105  A = 5\r\n0x4900  End\r\n");
        file.close();

        // No desktop session: xdg-mime asks the shared database itself.
        QProcessEnvironment environment;
        environment.insert("PATH", qEnvironmentVariable("PATH"));
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_DIRS", share);
        const auto ask = [&](const QStringList& arguments) {
            QProcess xdgMime;
            xdgMime.setProcessEnvironment(environment);
            return Run(xdgMime, "xdg-mime", arguments);
        };
        const Result type = ask({"query", "filetype", program});
        QCOMPARE(type.output.trimmed(), QString("text/x-veltrix"));
        const Result application = ask({"query", "default", "text/x-veltrix"});
        QCOMPARE(application.output.trimmed(), AppId + ".desktop");

        // What the database made of the type: a kind of text, named, with Veltrix's icon.
        const auto database = [&](const QString& name) {
            QFile made(share + "/mime/" + name);
            return made.open(QIODevice::ReadOnly) ? QString::fromUtf8(made.readAll()) : QString();
        };
        QVERIFY(database("subclasses").contains("text/x-veltrix text/plain\n"));
        QVERIFY(database("icons").contains("text/x-veltrix:" + AppId + "\n"));
        QVERIFY(database("text/x-veltrix.xml").contains("<comment>Veltrix program</comment>"));
    }

    // The AppStream metadata together with the desktop entry it launches; offline.
    void appStreamMetadata() {
        const Result valid = Run("appstreamcli", {"validate-tree", "--no-net", root.path()});
        QVERIFY2(valid.code == 0, qPrintable(valid.output));
        QVERIFY2(valid.output.contains("Validation was successful"), qPrintable(valid.output));
    }

    // Not even the pedantic tags; the informational ones (German words in the program's
    // messages) stay.
    void lintianFindsNothingToFix() {
        const Result report = Run(
            "lintian", {"--pedantic", "--fail-on", "error,warning,pedantic", deb, cliDeb}, 100000);
        QVERIFY2(report.code == 0, qPrintable(report.output));
    }

    // Stack protector, fortified functions, full RELRO with immediate binding, PIE; stripped
    // as Debian strips, also of the compiler's notes. Control-flow protection is not asked
    // for: Debian 12's C start files carry no IBT/SHSTK marks, so no program linked there
    // has it (its own /usr/bin/ls neither).
    void hardenedAndStripped() {
        for (const char* program : {"/usr/bin/veltrix", "/usr/bin/veltrix-cli"}) {
            const Result check = Run("hardening-check", {"--nocfprotection", Installed(program)});
            QVERIFY2(check.code == 0, qPrintable(check.output));
            const Result sections = Run("readelf", {"-S", "-W", Installed(program)});
            QVERIFY2(sections.code == 0 && !sections.output.contains(".comment") &&
                         !sections.output.contains(".debug_"),
                     qPrintable(sections.output));
        }
    }

    // An installed earlier release, whose files carry the old ID, upgraded to this package
    // by dpkg: the files have moved to the new ID and none is left under the old one.
    void upgradeLeavesNothingUnderTheOldId() {
        if (Run("id", {"-u"}).output.trimmed() != "0")
            QSKIP("dpkg installs into a root of its own only as root");
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // The earlier release: this package with the old names and an older version.
        const QString old = work.filePath("old");
        QCOMPARE(Run("dpkg-deb", {"-R", deb, old}).code, 0);
        QDirIterator files(old + "/usr", QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (QFileInfo(path).fileName().startsWith(AppId))
                QVERIFY(QFile::rename(path, QString(path).replace(AppId, OldAppId)));
        }
        for (const char* name : {"control", "md5sums"}) {
            QFile file(old + "/DEBIAN/" + name);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QString text = QString::fromUtf8(file.readAll()).replace(AppId, OldAppId);
            text.replace(QRegularExpression("\\nVersion: [^\\n]*"), "\nVersion: 2.9-1");
            file.resize(0);
            file.write(text.toUtf8());
        }
        QCOMPARE(Run("dpkg-deb", {"-b", old, work.filePath("old.deb")}).code, 0);

        const QString target = work.filePath("root");
        QVERIFY(QDir().mkpath(target + "/var/lib/dpkg/updates"));
        QVERIFY(QDir().mkpath(target + "/var/lib/dpkg/info"));
        QFile status(target + "/var/lib/dpkg/status");
        QVERIFY(status.open(QIODevice::WriteOnly));
        status.close();
        const QStringList dpkg = {"--root=" + target, "--force-depends", "--no-triggers", "-i"};
        const auto install = [&](const QString& package) {
            const Result installed = Run("dpkg", dpkg + QStringList{package}, 100000);
            QVERIFY2(installed.code == 0, qPrintable(installed.output));
        };
        install(work.filePath("old.deb"));
        QVERIFY(QFileInfo::exists(target + "/usr/share/applications/" + OldAppId + ".desktop"));
        install(deb);

        QStringList left, moved;
        QDirIterator all(target + "/usr", QDir::Files, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString name = QFileInfo(all.next()).fileName();
            if (name.contains(OldAppId))
                left << all.filePath();
            if (name.startsWith(AppId))
                moved << name;
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
        moved.sort();
        QCOMPARE(moved, QStringList({AppId + ".desktop", AppId + ".metainfo.xml", AppId + ".svg",
                                     AppId + ".xml"}));
    }

    // The command line, in its own package with its manual page, runs from the unpacked tree.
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
        // Its own data folder: a left-over recovery file of this machine's user is not
        // offered here.
        environment.insert("XDG_DATA_HOME", folder.filePath("data"));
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
