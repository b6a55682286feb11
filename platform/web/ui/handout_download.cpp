/*
 * Fills two dialog hooks with functions that pass a file's bytes to the browser under its bare
 * name, without folders.
 */
#include "handout_download.h"

#include "dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace {

bool downloadFile(QWidget*, const QByteArray& bytes, const QString& presetFileName) {
    QFileDialog::saveFileContent(bytes, QFileInfo(presetFileName).fileName());
    return true;
}

bool downloadLocalFile(const QUrl& url) {
    // A URL that is no local file gives an empty path, so the open fails.
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QFileDialog::saveFileContent(file.readAll(), QFileInfo(file.fileName()).fileName());
    return true;
}

} // namespace

void downloadHandouts() {
    Dialogs::hooks().exportFile = downloadFile;
    Dialogs::hooks().openUrl = downloadLocalFile;
}
