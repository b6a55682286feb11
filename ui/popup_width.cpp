#include "popup_width.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QScreen>

namespace {

// Widens the list's frame when it is shown, after the selector has placed it.
class PopupWidth : public QObject {
public:
    PopupWidth(QComboBox* selector, QWidget* frame) : QObject(frame), selector_(selector) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            widen(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void widen(QWidget* frame) const {
        QAbstractItemView* list = selector_->view();
        // What the frame adds around the entries: its border and a scroll bar, if any.
        const int around = frame->width() - list->viewport()->width();
        const int wanted = list->sizeHintForColumn(0) + around;
        if (wanted <= frame->width())
            return;
        QRect place = frame->geometry();
        place.setWidth(wanted);
        // Kept on the screen: a list that would leave it on the right opens to the left.
        if (const QScreen* screen = frame->screen()) {
            const QRect available = screen->availableGeometry();
            if (place.right() > available.right())
                place.moveRight(available.right());
            if (place.left() < available.left())
                place.moveLeft(available.left());
        }
        frame->setGeometry(place);
    }

    QComboBox* selector_;
};

} // namespace

void fitPopupToEntries(QComboBox* selector) {
    QWidget* frame = selector->view()->parentWidget();
    frame->installEventFilter(new PopupWidth(selector, frame));
}
