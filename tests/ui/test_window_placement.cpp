// Both windows opened as a user opens them, on a 1280 x 1024 screen under a window manager
// (run_under_window_manager.sh) at the scale factor the run sets: each lies inside the
// screen, frame and all, along every side it fits; along a side it is too large for, it
// starts where the screen starts.
#include "application.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "ui_form1.h"

#include <QScreen>
#include <QtTest>

namespace {

bool placedOnAxis(int start, int length, int areaStart, int areaLength) {
    if (length > areaLength)
        return start == areaStart;
    return start >= areaStart && start + length <= areaStart + areaLength;
}

QString placement(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect area = window.screen()->availableGeometry();
    const bool placed = placedOnAxis(frame.left(), frame.width(), area.left(), area.width()) &&
                        placedOnAxis(frame.top(), frame.height(), area.top(), area.height());
    QString text;
    QDebug(&text) << window.windowTitle() << frame << "on" << area;
    return placed ? QString() : text;
}

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QStringList messages;

private slots:
    void initTestCase() {
        QVERIFY(QDir::setCurrent(dir.path())); // the main window's settings file
        Dialogs::hooks().message = [this](QWidget*, const QString& text) { messages << text; };
        QVERIFY2(QGuiApplication::platformName() == "xcb", "runs on an X server");
    }

    void bothWindowsOnTheScreen() {
        TForm1 form1;
        TForm2 form2(form1.listing(), form1.edit8());
        form1.setSimulatorWindow(&form2);
        form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1));
        QTest::mouseClick(form1.ui->Button66, Qt::LeftButton); // "simulate" shows it
        QVERIFY(QTest::qWaitForWindowExposed(&form2));

        for (QWidget* window : {static_cast<QWidget*>(&form1), static_cast<QWidget*>(&form2)}) {
            // The window manager's frame is on: the frame is what must be seen.
            QTRY_VERIFY(window->frameGeometry().top() < window->geometry().top());
            QTRY_VERIFY2(placement(*window).isEmpty(), qPrintable(placement(*window)));
        }
        // The windows are not made smaller to fit; at 150 % the window system rounds their
        // sizes in its own pixels, by up to one of ours.
        const auto nearly = [](QSize size, QSize layout) {
            return qAbs(size.width() - layout.width()) <= 1 &&
                   qAbs(size.height() - layout.height()) <= 1;
        };
        QVERIFY(nearly(form1.centralWidget()->size(), QSize(722, 510)));
        QVERIFY(nearly(form2.size(), QSize(408, 261)));
    }
};

int main(int argc, char* argv[]) {
    Application app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_placement.moc"
