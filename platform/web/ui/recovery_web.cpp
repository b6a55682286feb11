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
#include <functional>
#include <utility>

// clang-format off
// The files are kept as text of one character per byte, in the object store "recovery" of
// the database "veltrix": under the tab's key the record {files: {NAME: text}, alive: time}.
// A tab holds the Web Lock "veltrix/tab/TAB" while it lives; the lock goes with the tab,
// however it ends. Where the browser has no Web Locks (a page over plain http), a tab counts
// as gone when it has not said it lives for three minutes, as its timers in the background
// may run once a minute only. Taking over runs under the lock "veltrix/take-over", so two
// tabs that start together do not both take the same files. Each write is a transaction of
// strict durability: done once the browser has it on the disk. One write at a time; the
// newest files wait for the one in flight.
EM_JS(void, veltrix_recovery_set_up, (), {
    const R = Module.veltrixRecovery = {
        tab: Date.now().toString(36) + Math.random().toString(36).slice(2, 8),
        locks: (typeof navigator !== "undefined" && navigator.locks) || null,
        db: null, wanted: null, kept: null, keptAt: 0, writing: false, taken: {},
    };
    const OldVersionGoneMs = 180000;
    const gone = (tab, record, held) =>
        held ? !held.has("veltrix/tab/" + tab) : Date.now() - (record.alive || 0) > OldVersionGoneMs;
    const open = () => new Promise((resolve, reject) => {
        const request = indexedDB.open("veltrix", 1);
        request.onupgradeneeded = () => request.result.createObjectStore("recovery");
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
    // The files of a version that kept them in localStorage: "veltrix/recovery/TAB/NAME",
    // with the time the tab last lived in "veltrix/alive/TAB" ("0": closed).
    const leftInLocalStorage = () => {
        const found = {};
        const keys = [];
        try {
            for (let i = 0; i < localStorage.length; ++i)
                keys.push(localStorage.key(i));
            for (const key of keys) {
                const [app, kind, tab, name] = key.split("/");
                const alive = Number(localStorage.getItem("veltrix/alive/" + tab) || 0);
                if (app === "veltrix" && kind === "recovery" && name && Date.now() - alive > OldVersionGoneMs)
                    found[key] = localStorage.getItem(key);
            }
        } catch (e) {
        }
        return found;
    };
    // Moves the records of gone tabs under this tab's key, in one transaction: the files are
    // in the storage all along.
    const takeOver = async () => {
        const held = R.locks ? new Set((await R.locks.query()).held.map((lock) => lock.name)) : null;
        const old = leftInLocalStorage();
        const found = Object.assign({}, old);
        await new Promise((resolve, reject) => {
            const t = R.db.transaction("recovery", "readwrite", { durability: "strict" });
            const store = t.objectStore("recovery");
            store.openCursor().onsuccess = (event) => {
                const cursor = event.target.result;
                if (!cursor) {
                    if (Object.keys(found).length)
                        store.put({ files: found, alive: Date.now() }, R.tab);
                    return;
                }
                if (cursor.key !== R.tab && gone(cursor.key, cursor.value, held)) {
                    for (const name in cursor.value.files)
                        found[cursor.key + "/" + name] = cursor.value.files[name];
                    cursor.delete();
                }
                cursor.continue();
            };
            t.oncomplete = resolve;
            t.onabort = () => reject(t.error);
        });
        for (const key in old) {
            localStorage.removeItem(key);
            localStorage.removeItem("veltrix/alive/" + key.split("/")[2]);
        }
        return found;
    };
    R.start = async () => {
        if (R.locks)
            await new Promise((granted) => R.locks.request("veltrix/tab/" + R.tab, () => {
                granted();
                return new Promise(() => {});
            }));
        R.db = await open();
        R.taken = R.locks ? await R.locks.request("veltrix/take-over", takeOver) : await takeOver();
    };
    // A tab that comes back from being frozen in the background, or from the browser's
    // cache, writes its files again at once. (Not as it freezes: a write still in flight
    // then would hold up every other tab's storage until the thaw.)
    document.addEventListener("resume", () => _veltrix_recovery_again());
    addEventListener("pageshow", (event) => {
        if (event.persisted)
            _veltrix_recovery_again();
    });
    R.flush = () => {
        const due = R.wanted !== R.kept || (!R.locks && Date.now() - R.keptAt > 30000);
        if (!R.db || R.writing || R.wanted === null || !due)
            return;
        const json = R.wanted;
        const files = JSON.parse(json);
        R.writing = true;
        const failed = () => {
            R.writing = false;
            R.kept = null; // tried again at the next call
        };
        try {
            const t = R.db.transaction("recovery", "readwrite", { durability: "strict" });
            const store = t.objectStore("recovery");
            if (Object.keys(files).length)
                store.put({ files, alive: Date.now() }, R.tab);
            else
                store.delete(R.tab);
            t.oncomplete = () => {
                R.writing = false;
                R.kept = json;
                R.keptAt = Date.now();
                R.flush();
            };
            t.onabort = failed;
        } catch (e) {
            failed();
        }
    };
});

// Takes the lock of this tab and the files of gone tabs, then tells the program; without
// storage (refused, or none in this browser) it tells at once, having taken nothing.
EM_JS(void, veltrix_recovery_start, (), {
    Module.veltrixRecovery.start().catch(() => {}).then(() => _veltrix_recovery_taken_over());
});

// The files taken over, as JSON {name: text}.
EM_JS(char*, veltrix_recovery_taken, (), {
    const text = JSON.stringify(Module.veltrixRecovery.taken);
    Module.veltrixRecovery.taken = {};
    const size = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});

EM_JS(void, veltrix_recovery_keep, (const char* json, int again), {
    const R = Module.veltrixRecovery;
    R.wanted = UTF8ToString(json);
    if (again)
        R.kept = null;
    R.flush();
});
// clang-format on

namespace {

QString folderToMirror;
QString mirrored; // once the files of gone tabs are in it
std::function<void()> whenTaken;

// Often enough that a change is on the disk within a second of the change: the window writes
// its recovery file half a second after it.
constexpr int MirrorEveryMs = 200;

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

void keepRecoveryFolder(bool again) {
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
                          again ? 1 : 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void veltrix_recovery_again() {
    keepRecoveryFolder(true);
}

extern "C" EMSCRIPTEN_KEEPALIVE void veltrix_recovery_taken_over() {
    const QDir dir(folderToMirror);
    char* taken = veltrix_recovery_taken();
    const QJsonObject files = QJsonDocument::fromJson(taken).object();
    std::free(taken);
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile file(dir.filePath(freeSlot(dir)));
        if (file.open(QIODevice::WriteOnly))
            file.write(it.value().toString().toLatin1());
    }
    mirrored = folderToMirror;
    // Kept at once: the files taken over are this tab's now.
    keepRecoveryFolder();
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] { keepRecoveryFolder(); });
    timer->start(MirrorEveryMs);
    // From the event loop, where an offer of the files can wait for its answer.
    QTimer::singleShot(0, qApp, std::move(whenTaken));
}

void mirrorRecoveryFolder(const QString& folder, std::function<void()> taken) {
    QDir().mkpath(folder);
    folderToMirror = folder;
    whenTaken = std::move(taken);
    veltrix_recovery_set_up();
    veltrix_recovery_start();
}
