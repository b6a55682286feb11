/*
 * Paints a dot over each list row whose BreakpointRole data is true, through a delegate that first
 * draws the row as usual.
 */
#include "breakpoint_mark.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class BreakpointDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(BreakpointRole).toBool())
            return;
        // A row 20 pixels high gets a dot 14 across; below 12 the dot stays at 6.
        const int size = std::max(6, option.rect.height() - 6);
        const QRect dot(option.rect.right() - size - 4, option.rect.center().y() - size / 2, size,
                        size);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(Qt::white, 1));
        painter->setBrush(QColor(200, 0, 0));
        painter->drawEllipse(dot);
        painter->restore();
    }
};

} // namespace

void showBreakpointMarks(QListWidget& list) {
    // The list does not own its delegate; as the parent it deletes it.
    list.setItemDelegate(new BreakpointDelegate(&list));
}
