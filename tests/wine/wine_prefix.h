#pragma once
// A Wine prefix in the build folder, shared by the tests that run Windows builds under Wine
// against the fake board: Wine maps COM4 and COM10 to the board through its Ports registry
// key and dosdevices links; COM9 maps to a path that does not exist. The tests that use it
// hold the same CTest resource lock, since they share the prefix and the board's link.

#include "fake_board.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <utility>

namespace wine {

const QString WorkDir = QStringLiteral(VELTRIX_WINE_DIR);
const QString PrefixDir = WorkDir + "/prefix";
const QString BoardLink = WorkDir + "/board";
const QString MissingDevice = WorkDir + "/no-board";
const QString ReadyMark = PrefixDir + "/veltrix-ports";

inline QString FindTool(const QStringList& candidates) {
    for (const QString& name : candidates) {
        const QString found = name.startsWith('/') ? (QFileInfo(name).isExecutable() ? name : "")
                                                   : QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Debian keeps the 64-bit loader out of PATH.
inline QString WineLoader() {
    return FindTool({"wine64", "/usr/lib/wine/wine64", "wine"});
}
inline QString WineServer() {
    return FindTool({"wineserver", "/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver"});
}

inline QProcessEnvironment WineEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WINEPREFIX", PrefixDir);
    env.insert("WINEARCH", "win64");
    env.insert("WINEDEBUG", "-all");
    // No Mono or Gecko install prompts, no desktop menu entries, no windows at all.
    env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    return env;
}

// Runs a Wine tool to its end; the output is shown only when it fails.
inline bool RunWine(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(WineEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool done = process.waitForFinished(timeoutMs) &&
                      process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!done)
        qWarning().noquote() << program << arguments.join(' ') << "failed:\n" << process.readAll();
    return done;
}

inline void Relink(const QString& link, const QString& target) {
    QFile::remove(link);
    QVERIFY2(QFile::link(target, link), qPrintable("cannot link " + link));
}

inline QString MissingWine() {
    if (WineLoader().isEmpty() || WineServer().isEmpty())
        return "Wine (wine64, wineserver) is not installed";
    return {};
}

// A prefix takes seconds to make, so it is kept in the build folder; the mark is written
// only once the ports are registered.
inline void MakePrefix() {
    if (QFileInfo::exists(ReadyMark))
        return;
    QElapsedTimer timer;
    timer.start();
    QDir(PrefixDir).removeRecursively();
    QVERIFY(RunWine(WineLoader(), {"wineboot", "--init"}, 240000));
    // Registered ports win over the ttyS devices that Wine maps to COM1, COM2, ...
    const QString ports = R"(HKLM\Software\Wine\Ports)";
    for (const auto& [name, target] : {std::pair<QString, QString>{"COM4", BoardLink},
                                       {"COM10", BoardLink},
                                       {"COM9", MissingDevice}})
        QVERIFY(
            RunWine(WineLoader(), {"reg", "add", ports, "/v", name, "/d", target, "/f"}, 60000));
    // Wine lists its serial ports (HARDWARE\DEVICEMAP\SERIALCOMM) as it starts: end this
    // session, so that the tests' first program starts one that lists COM4 and COM10 too.
    QProcess end; // fails when the session has already ended by itself
    end.setProcessEnvironment(WineEnvironment());
    end.start(WineServer(), {"-k"});
    end.waitForFinished(60000);
    QVERIFY(RunWine(WineServer(), {"-w"}, 60000));
    QFile mark(ReadyMark);
    QVERIFY(mark.open(QIODevice::WriteOnly));
    qInfo("made the Wine prefix in %.1f s", timer.elapsed() / 1000.0);
}

// COM4 and COM10 lead to `board`; COM9 to nothing.
inline void LinkBoard(const FakeBoard& board) {
    Relink(BoardLink, QString::fromStdString(board.devicePath()));
    QFile::remove(MissingDevice);
    Relink(PrefixDir + "/dosdevices/com4", BoardLink);
    Relink(PrefixDir + "/dosdevices/com10", BoardLink);
}

// The prefix and a fresh board behind its ports; empty (the test failed) if either fails.
inline std::unique_ptr<FakeBoard> PrefixWithBoard() {
    MakePrefix();
    if (QTest::currentTestFailed())
        return nullptr;
    auto board = std::make_unique<FakeBoard>();
    LinkBoard(*board);
    if (QTest::currentTestFailed())
        return nullptr;
    return board;
}

} // namespace wine
