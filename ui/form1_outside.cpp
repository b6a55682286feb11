// Files that come from outside the window: dropped on it, or handed over by a second start
// of the program (start_up.h).
#include "app_errors.h"
#include "form1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

// The one local file a drag carries; empty when it carries anything else, or several.
QString draggedFile(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

} // namespace

void TForm1::openFromOutside(const QString& path) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    guarded([&] {
        if (confirmDiscard())
            openProgramPath(path);
    });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!draggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString path = draggedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Once the drop has ended: the file manager it came from waits until this returns, and
    // the question may take a while.
    QTimer::singleShot(0, this, [this, path] { openFromOutside(path); });
}
