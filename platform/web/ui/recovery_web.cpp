#include "recovery_web.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <emscripten.h>
#include <emscripten/em_js.h>

#include <cstdlib>

// clang-format off
// The files are kept as text of one character per byte. A tab's files are stored under
// "veltrix/recovery/TAB/NAME", and "veltrix/alive/TAB" holds the time the tab last kept
// them: a background tab's timers may run only once a minute, so a tab counts as gone
// when it has not kept its files for three minutes, or said at once that it closes.
EM_JS(void, veltrix_recovery_keep, (const char* json, int closing), {
    let S = Module.veltrixRecovery;
    if (!S) {
        S = Module.veltrixRecovery = {
            tab: Date.now().toString(36) + Math.random().toString(36).slice(2, 8),
            kept: null,
            closed: false,
        };
        // Said once, "closed" holds until the page comes back from the browser's cache.
        addEventListener("pageshow", () => { S.closed = false; });
    }
    S.closed = S.closed || closing !== 0;
    const files = UTF8ToString(json);
    const prefix = "veltrix/recovery/" + S.tab + "/";
    try {
        if (files !== S.kept) {
            const wanted = JSON.parse(files);
            for (let i = localStorage.length - 1; i >= 0; --i) {
                const key = localStorage.key(i);
                if (key.startsWith(prefix) && !(key.slice(prefix.length) in wanted))
                    localStorage.removeItem(key);
            }
            for (const name in wanted)
                localStorage.setItem(prefix + name, wanted[name]);
            S.kept = files;
        }
        localStorage.setItem("veltrix/alive/" + S.tab, S.closed ? "0" : String(Date.now()));
    } catch (e) {
        S.kept = null; // storage full or refused: tried again at the next call
    }
});

// The files of the tabs that are gone, as JSON {name: text}; taken out of the storage.
EM_JS(char*, veltrix_recovery_take_left_over, (), {
    const found = {};
    try {
        const now = Date.now();
        const keys = [];
        for (let i = 0; i < localStorage.length; ++i)
            keys.push(localStorage.key(i));
        const gone = (tab) => now - Number(localStorage.getItem("veltrix/alive/" + tab) || 0) > 180000;
        for (const key of keys) {
            const [app, kind, tab, name] = key.split("/");
            if (app !== "veltrix" || !gone(tab))
                continue;
            if (kind === "recovery" && name) {
                found[tab + "/" + name] = localStorage.getItem(key);
                localStorage.removeItem(key);
            } else if (kind === "alive") {
                localStorage.removeItem(key);
            }
        }
    } catch (e) {
    }
    const text = JSON.stringify(found);
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});
// clang-format on

namespace {

QString mirrored;

bool isRecoveryFile(const QString& name) {
    return name.startsWith(QLatin1String("unsaved-")) && name.endsWith(QLatin1String(".recovery"));
}

// A free name for a file taken over: the numbers of two gone tabs may be the same.
QString freeSlot(const QDir& folder) {
    for (int slot = 1;; ++slot) {
        const QString name = QStringLiteral("unsaved-%1.recovery").arg(slot);
        if (!folder.exists(name) && !folder.exists(QStringLiteral("unsaved-%1.lock").arg(slot)))
            return name;
    }
}

} // namespace

void keepRecoveryFolder(bool closing) {
    if (mirrored.isEmpty())
        return;
    QJsonObject files;
    const QDir folder(mirrored);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (isRecoveryFile(name) && file.open(QIODevice::ReadOnly))
            files.insert(name, QString::fromLatin1(file.readAll()));
    }
    veltrix_recovery_keep(QJsonDocument(files).toJson(QJsonDocument::Compact).constData(),
                          closing ? 1 : 0);
}

void mirrorRecoveryFolder(const QString& folder) {
    mirrored = folder;
    QDir().mkpath(folder);
    const QDir dir(folder);
    char* taken = veltrix_recovery_take_left_over();
    const QJsonObject files = QJsonDocument::fromJson(taken).object();
    std::free(taken);
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile file(dir.filePath(freeSlot(dir)));
        if (file.open(QIODevice::WriteOnly))
            file.write(it.value().toString().toLatin1());
    }
    // Kept at once: the files taken over are this tab's now.
    keepRecoveryFolder(false);
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] { keepRecoveryFolder(false); });
    timer->start(1000);
}
