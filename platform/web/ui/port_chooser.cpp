#include "port_chooser.h"

#include "port_selector.h"

#include "platform/web/web_serial.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

// The entry is taken before the selector takes it as its text, so no port is opened under
// the entry's words.
class PortChooser : public QObject {
public:
    explicit PortChooser(PortSelector* selector) : QObject(selector), selector_(selector) {
        const QSignalBlocker blocker(selector);
        const QString text = selector->currentText();
        selector->insertItem(0, QString::fromUtf8(SerialLink::ChooserEntry));
        selector->setEditText(text);
        selector->view()->installEventFilter(this);
        selector->view()->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QAbstractItemView* view = selector_->view();
        bool chosen = false;
        if (watched == view->viewport() && event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            chosen = view->indexAt(at).row() == 0;
        } else if (watched == view && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            chosen =
                (key == Qt::Key_Return || key == Qt::Key_Enter) && view->currentIndex().row() == 0;
        }
        if (!chosen)
            return false;
        selector_->hidePopup();
        // The click that chose the entry is the user's gesture the chooser needs.
        const std::string port = SerialLink::RequestWebSerialPort();
        if (!port.empty()) {
            selector_->offerPresentPorts();
            selector_->setEditText(QString::fromStdString(port)); // opens it
        }
        return true;
    }

private:
    PortSelector* selector_;
};

} // namespace

void addPortChooser(PortSelector& selector) {
    new PortChooser(&selector);
}
