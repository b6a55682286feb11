/*
 * A filter on the application object sees events before their receivers do and consults the serial
 * link's waiting state each time.
 */
#include "hold_while_serial_waits.h"

#include "user_input.h"

#include "platform/web/web_serial.h"

#include <QApplication>
#include <QEvent>

namespace {

class HoldWhileSerialWaits : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!SerialLink::WebSerialWaiting())
            return false;
        const QEvent::Type type = event->type();
        // True ends the delivery here and nothing queues the event again; a repeating timer fires
        // anew.
        return type == QEvent::Timer || type == QEvent::Close || isUserInput(type);
    }
};

} // namespace

void holdEventsWhileSerialWaits() {
    qApp->installEventFilter(new HoldWhileSerialWaits(qApp));
}
