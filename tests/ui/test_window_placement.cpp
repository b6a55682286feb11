// Both windows opened as a user opens them, on a screen under a window manager
// (run_under_window_manager.sh, VELTRIX_SCREEN) at the scale factor the run sets
// (QT_SCALE_FACTOR) and the zoom kept from the last start (VELTRIX_SAVED_ZOOM): the windows
// come up at the zoom the run expects (VELTRIX_EXPECTED_ZOOM), the largest up to the kept one
// at which they fit, saying so when it is smaller; each lies inside the screen, frame and
// all; every control stands at that factor of its layout with its font scaled.
#include "application.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "ui_form1.h"
#include "ui_form2.h"
#include "zoom.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>

namespace {

QString placement(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect area = window.screen()->availableGeometry();
    QString text;
    QDebug(&text) << window.windowTitle() << frame << "on" << area;
    return area.contains(frame) ? QString() : text;
}

int fromEnvironment(const char* name) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : Zoom::ActualPercent;
}

// The fonts of a window's named controls.
QHash<QString, QFont> fonts(const QWidget& window) {
    QHash<QString, QFont> all;
    for (const QWidget* widget : window.findChildren<QWidget*>())
        if (!widget->objectName().isEmpty())
            all.insert(widget->objectName(), widget->font());
    return all;
}

// The controls whose size the window sets from their text or state, at every zoom: their
// places are the layout's, their sizes not.
bool sizedByContent(const QWidget& control) {
    static const QStringList names = {"Label1",  "Label4",  "Label8",  "Label20",
                                      "Label21", "Button9", "Button10"};
    return control.window()->objectName() == "Form2" &&
           (names.contains(control.objectName()) || qobject_cast<const QCheckBox*>(&control));
}

// Every named control of `window` against the same control of `layout` at `factor`: place
// and size within a pixel, the font that of 100 % (`actual`) scaled. Empty when all stand so.
QString misplaced(const QWidget& window, const QWidget& layout, double factor,
                  const QHash<QString, QFont>& actual) {
    QString faults;
    for (const QWidget* stored : layout.findChildren<QWidget*>()) {
        const QString name = stored->objectName();
        if (name.isEmpty() || name.startsWith("qt_") || !stored->parentWidget() ||
            stored->parentWidget()->layout())
            continue;
        const auto* shown = window.findChild<QWidget*>(name);
        if (!shown) {
            faults += name + " is missing\n";
            continue;
        }
        const QRect want = stored->geometry();
        const QRect is = shown->geometry();
        const auto near = [factor](int have, int layoutValue) {
            return qAbs(have - layoutValue * factor) <= 1;
        };
        const bool sized = sizedByContent(*shown) ||
                           (near(is.width(), want.width()) && near(is.height(), want.height()));
        if (!near(is.x(), want.x()) || !near(is.y(), want.y()) || !sized)
            QDebug(&faults) << name << is << "for" << want << "at" << factor << "\n";
        const QFont font = actual.value(name);
        const QFont now = shown->font();
        const bool scaled = font.pointSizeF() > 0
                                ? qAbs(now.pointSizeF() - font.pointSizeF() * factor) < 0.01
                                : qAbs(now.pixelSize() - font.pixelSize() * factor) <= 0.5;
        if (!scaled)
            QDebug(&faults) << name << "font" << now << "for" << font << "\n";
    }
    return faults;
}

QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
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
        const int saved = fromEnvironment("VELTRIX_SAVED_ZOOM");
        const int expected = fromEnvironment("VELTRIX_EXPECTED_ZOOM");
        Zoom::savePercent(saved); // as the last start left it

        TForm1 form1;
        TForm2 form2(form1.listing(), form1.edit8());
        form1.setSimulatorWindow(&form2);
        form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1));
        QTest::mouseClick(form1.controlsForTests().Button66, Qt::LeftButton); // "simulate" shows it
        QVERIFY(QTest::qWaitForWindowExposed(&form2));

        for (QWidget* window : {static_cast<QWidget*>(&form1), static_cast<QWidget*>(&form2)}) {
            // The window manager's frame is on: the frame is what must be seen.
            QTRY_VERIFY(window->frameGeometry().top() < window->geometry().top());
            QTRY_VERIFY2(placement(*window).isEmpty(), qPrintable(placement(*window)));
        }
        QCOMPARE(Zoom::percent(), expected);
        if (expected < saved)
            QVERIFY2(form1.statusBar()->currentMessage().contains(QString("%1 %").arg(expected)),
                     qPrintable(form1.statusBar()->currentMessage()));
        else
            QVERIFY(form1.statusBar()->currentMessage().isEmpty());

        // The layouts at the zoom: at a fractional scale the window system rounds in its own
        // pixels, by up to one of ours.
        // The fonts at 100 %, and the windows back at the zoom.
        Zoom::setPercent(Zoom::ActualPercent);
        const QHash<QString, QFont> fonts1 = fonts(form1);
        const QHash<QString, QFont> fonts2 = fonts(form2);
        Zoom::setPercent(expected);
        const double factor = expected / 100.0;
        QMainWindow bare1;
        Ui::TForm1 layout1;
        layout1.setupUi(&bare1);
        QWidget bare2;
        Ui::TForm2 layout2;
        layout2.setupUi(&bare2);
        const QString faults =
            misplaced(form1, bare1, factor, fonts1) + misplaced(form2, bare2, factor, fonts2);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        const QSize client = form1.centralWidget()->size();
        QVERIFY2(qAbs(client.width() - 722 * factor) <= 1 &&
                     qAbs(client.height() - 510 * factor) <= 1,
                 qPrintable(QString("%1 x %2").arg(client.width()).arg(client.height())));

        // The next step is offered where the frame, grown by it, would fit; not otherwise.
        QMenu* view = form1.mainMenu().view;
        QTest::mouseClick(form1.menuBar(), Qt::LeftButton, {},
                          form1.menuBar()->actionGeometry(view->menuAction()).center());
        QTRY_VERIFY(view->isVisible());
        const bool offered = entry(view, "Zoom &In")->isEnabled();
        view->close();
        const QRect frame = form1.frameGeometry();
        const QSize decoration = frame.size() - form1.size();
        const double grow = (expected + Zoom::StepPercent) / double(expected);
        const QSize next =
            decoration + QSize(qCeil(form1.width() * grow), qCeil(form1.height() * grow));
        const QSize area = form1.screen()->availableGeometry().size();
        const bool wouldFit =
            next.width() <= area.width() + 2 && next.height() <= area.height() + 2;
        QVERIFY2(offered == wouldFit || (offered && expected == Zoom::MaximumPercent),
                 qPrintable(QString("offered %1, the next frame %2 x %3")
                                .arg(offered)
                                .arg(next.width())
                                .arg(next.height())));
        QVERIFY(messages.isEmpty());
    }

    // The lesson's window, larger than the screen at a projector's zoom, is made to fit it.
    void theLessonOnTheScreen() {
        Zoom::savePercent(fromEnvironment("VELTRIX_SAVED_ZOOM"));
        TForm1 form1;
        form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1));
        entry(form1.mainMenu().help, "&First Program")->trigger();
        QWidget* lesson = nullptr;
        QTRY_VERIFY((lesson = QApplication::activeWindow()) &&
                    lesson->objectName() == "FirstProgram");
        QTRY_VERIFY(lesson->frameGeometry().top() < lesson->geometry().top());
        QTRY_VERIFY2(placement(*lesson).isEmpty(), qPrintable(placement(*lesson)));
        Zoom::setPercent(Zoom::MaximumPercent);
        QTRY_VERIFY2(placement(*lesson).isEmpty(), qPrintable(placement(*lesson)));
        Zoom::setPercent(Zoom::ActualPercent);
    }
};

int main(int argc, char* argv[]) {
    Application app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_placement.moc"
