// The main window's port list on Linux: opened, it offers the ports that sysfs describes,
// without opening any of them.

#include "fake_sysfs.h"

#include "device/serial_link.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "port_selector.h"

#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QtTest>

class TestPortListWindow : public QObject {
    Q_OBJECT

private slots:
    // Goes through the real window with a key press, so that filling the list on opening is tested
    // and not just the scan.
    void openingThePortListOffersThePresentPorts() {
        QTemporaryDir dir; // the settings file lives in the current folder
        QVERIFY(dir.isValid());
        const QString startFolder = QDir::currentPath();
        // Has to come before the window is made, which would otherwise use the settings file of
        // the folder the test was started in.
        QDir::setCurrent(dir.path());
        QStringList messages;
        // Collects messages in place of showing them; the test ends by requiring that there were
        // none.
        Dialogs::hooks().message = [&](QWidget*, const QString& text) { messages << text; };
        FakeSysClassTty sys;
        sys.port("ttyACM3");
        sys.port("ttyS20", 0); // a placeholder without hardware
        {
            // The serial port and the simulator window are declared before the main window, so
            // they are destroyed after it and outlive its use of them.
            SerialLink::SerialPort serial;
            veltrix::VectorListing simulatorListing;
            veltrix::MemoryTextField simulatorEdit8;
            TForm2 form2(simulatorListing, simulatorEdit8);
            TForm1 window(serial);
            window.Timer1->stop();
            window.setSimulatorWindow(&form2);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto* selector = window.findChild<PortSelector*>("ComboBox2");
            QVERIFY(selector);
            QTest::keyClick(selector, Qt::Key_F4);
            QTRY_VERIFY(selector->view()->isVisible());
            QVERIFY(selector->findText("ACM3:") >= 0);
            // ttyS20 would read COM21:, one number higher; findText gives -1 for a text that is
            // not in the list.
            QCOMPARE(selector->findText("COM21:"), -1);
            selector->hidePopup();
        }
        Dialogs::resetHooks();
        QDir::setCurrent(startFolder);
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(TestPortListWindow)
#include "test_port_list_window.moc"
