// The pictures of docs/images, made by `make screenshots`: each shows its whole window, at the
// size of the window's layout, and is no blank grab. A layout that changes size wants new
// pictures.
#include "ui_form1.h"
#include "ui_form2.h"
#include "ui_timeline_window.h"

#include <QImage>
#include <QMainWindow>
#include <QSet>
#include <QtTest>

class TestScreenshots : public QObject {
    Q_OBJECT

private slots:
    void pictureOfTheWholeWindow_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("simulator");
        QTest::newRow("main window") << "main-window" << false;
        QTest::newRow("simulator running") << "simulator" << true;
        QTest::newRow("label misplaced") << "label-misplaced" << false;
        QTest::newRow("program opened") << "opened" << false;
        QTest::newRow("run to the board") << "run" << false;
        QTest::newRow("port error tooltip") << "port-error" << false;
    }

    // The timeline beside them, at the size of its layout.
    void pictureOfTheTimeline() {
        QWidget timeline;
        Ui::TimelineWindow layout;
        layout.setupUi(&timeline);
        const QImage picture(QStringLiteral(VELTRIX_IMAGES "/timeline.png"));
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), timeline.size());
    }

    void pictureOfTheWholeWindow() {
        QFETCH(QString, name);
        QFETCH(bool, simulator);
        QMainWindow main;
        Ui::TForm1 mainLayout;
        mainLayout.setupUi(&main);
        QWidget simulatorWindow;
        Ui::TForm2 simulatorLayout;
        simulatorLayout.setupUi(&simulatorWindow);

        const QString path = QStringLiteral(VELTRIX_IMAGES "/") + name + ".png";
        const QImage picture(path);
        QVERIFY2(!picture.isNull(), qPrintable(path + " cannot be read"));
        QCOMPARE(picture.size(), simulator ? simulatorWindow.size() : main.size());
        // Text, buttons and frames make many shades; a blank or one-colour grab has one.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2)
                colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() >= 32, qPrintable(QString("%1 colours").arg(colours.size())));
    }
};

QTEST_MAIN(TestScreenshots)
#include "test_screenshots.moc"
