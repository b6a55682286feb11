// Icons whose pictures are read when first drawn: nothing is read before, the pictures are
// read once however often the icon is copied and drawn, and what is drawn is the icon's own.
// The menu bar's overflow button, under the style that reads its icon so, looks as under the
// style it wraps in a shown window too narrow for its menus.
#include "icons_when_drawn.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

QImage drawing(const QIcon& icon) {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    return image;
}

// The overflow button of a shown window too narrow for its menus, under the application's
// style, as drawn.
QImage overflowButton() {
    QMainWindow window;
    for (int i = 0; i < 8; ++i)
        window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(i));
    window.resize(160, 120);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    auto* button = window.menuBar()->findChild<QToolButton*>();
    if (!button || !button->isVisible())
        return {};
    return button->grab().toImage();
}

} // namespace

class TestIconsWhenDrawn : public QObject {
    Q_OBJECT

private slots:
    void readOnceWhenFirstDrawn() {
        auto reads = std::make_shared<int>(0);
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        const QIcon icon = iconMadeWhenDrawn([reads, picture] {
            ++*reads;
            return QIcon(picture);
        });
        QVERIFY(!icon.isNull());
        QCOMPARE(*reads, 0);

        const QIcon copy = icon; // Qt copies icons as it passes them on
        const QImage drawn = drawing(copy);
        QCOMPARE(*reads, 1);
        QCOMPARE(drawn, drawing(QIcon(picture)));
        QCOMPARE(icon.pixmap(16).toImage(), picture.toImage());
        QCOMPARE(icon.actualSize(QSize(32, 32)), QSize(16, 16));
        QCOMPARE(*reads, 1);
    }

    void overflowButtonLooksAsBefore() {
        const QString fusion = QStringLiteral("Fusion");
        QApplication::setStyle(QStyleFactory::create(fusion));
        const QImage before = overflowButton();
        QVERIFY2(!before.isNull(), "no overflow button shown");

        QApplication::setStyle(withOverflowIconsWhenDrawn(QStyleFactory::create(fusion)));
        QCOMPARE(overflowButton(), before);
    }
};

QTEST_MAIN(TestIconsWhenDrawn)
#include "test_icons_when_drawn.moc"
