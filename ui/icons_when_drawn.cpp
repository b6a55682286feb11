#include "icons_when_drawn.h"

#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>

#include <memory>
#include <optional>
#include <utility>

namespace {

class IconMadeWhenDrawn : public QIconEngine {
public:
    explicit IconMadeWhenDrawn(std::function<QIcon()> make) : make_(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // An engine's sizes are in the device's pixels: the made icon is asked at a ratio of 1,
    // or at `scale` for the size before scaling, so that it scales no second time.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new IconMadeWhenDrawn(*this); }
    QString key() const override { return QStringLiteral("IconMadeWhenDrawn"); }
    bool isNull() override { return false; }

private:
    const QIcon& icon() {
        if (!made_->has_value())
            *made_ = make_();
        return **made_;
    }

    std::function<QIcon()> make_;
    // Shared by the copies Qt makes, so that the pictures are read once.
    std::shared_ptr<std::optional<QIcon>> made_ = std::make_shared<std::optional<QIcon>>();
};

class OverflowIconsWhenDrawn : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon != SP_ToolBarHorizontalExtensionButton &&
            icon != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        // Made without the option and widget, which may be gone by then: these icons
        // depend only on the application's layout direction.
        return iconMadeWhenDrawn([base = QPointer<QStyle>(baseStyle()), icon] {
            return base ? base->standardIcon(icon) : QIcon();
        });
    }
};

} // namespace

QIcon iconMadeWhenDrawn(std::function<QIcon()> make) {
    return QIcon(new IconMadeWhenDrawn(std::move(make)));
}

QStyle* withOverflowIconsWhenDrawn(QStyle* base) {
    return new OverflowIconsWhenDrawn(base);
}
