// The simulator window: its stored layout, the wiring of its controls, and the example
// program composed in the main window and run in the simulator, in offscreen windows.
#include "application.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "program/listing.h"
#include "program/text_field.h"
#include "simulator/loader.h"
#include "ui_form1.h"
#include "ui_form2.h"

#include <QtTest>

#include <memory>

using namespace veltrix;

namespace {

// Loads `program` (between the two sentinel lines) into the window's machine.
void load(TForm2& window, std::vector<std::string> program) {
    program.insert(program.begin(), "        <<<");
    program.push_back("        >>>");
    VectorListing listing(program, static_cast<int>(program.size()) - 1);
    MemoryTextField edit8;
    LoadProgram(listing, edit8, window.machine());
}

QColor background(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}

QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

const QString NopLine = QStringLiteral("0x4A00  Nop");

} // namespace

class TestSimulatorWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString startDir;
    QStringList messages;
    std::function<void()> whileMessageOpen;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    // Where a simulator window on its own marks and prints.
    VectorListing noListing;
    MemoryTextField noEdit8;

    // Both windows as start-up makes them.
    void startUp() {
        form1 = std::make_unique<TForm1>();
        form2 = std::make_unique<TForm2>(form1->listing(), form1->edit8());
        form1->setSimulatorWindow(form2.get());
    }
    // ... with the main window shown.
    bool startUpShown() {
        startUp();
        form1->show();
        return QTest::qWaitForWindowExposed(form1.get());
    }

private slots:
    void initTestCase() {
        // The main window reads its settings file from the current directory.
        startDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        Dialogs::hooks().message = [this](QWidget*, const QString& text) {
            messages << text;
            if (whileMessageOpen)
                whileMessageOpen();
        };
    }
    void cleanupTestCase() {
        Dialogs::resetHooks();
        QDir::setCurrent(startDir);
    }
    void init() {
        messages.clear();
        whileMessageOpen = nullptr;
        noListing = VectorListing();
        noEdit8.setText("");
    }
    void cleanup() {
        // As at the end of the program: the simulator window goes first.
        form2.reset();
        form1.reset();
    }

    void storedLayout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");

        auto row = [](const char* name, const char* kind, QRect g, const char* text = "") {
            QTest::newRow(name) << name << kind << g << text;
        };
        row("Button9", "QPushButton", {8, 0, 48, 25}, "start");
        row("Button10", "QPushButton", {72, 0, 42, 25}, "Step");
        row("Label1", "QLabel", {232, 10, 38, 17}, "Label1");
        row("Label2", "QLabel", {104, 53, 35, 15}, "PWM2");
        row("ProgressBar2", "QProgressBar", {152, 53, 100, 20});
        row("Label5", "QLabel", {104, 88, 35, 15}, "PWM1");
        row("ProgressBar1", "QProgressBar", {152, 83, 100, 20});
        row("Label3", "QLabel", {272, 56, 22, 15}, "AD2");
        row("TrackBar3", "QSlider", {296, 53, 104, 25});
        row("Label6", "QLabel", {272, 93, 22, 15}, "AD1");
        row("TrackBar2", "QSlider", {296, 88, 104, 25});
        row("Label7", "QLabel", {272, 128, 22, 15}, "AD0");
        row("TrackBar1", "QSlider", {296, 128, 104, 25});
        row("Label4", "QLabel", {13, 141, 39, 15}, "Input =");
        row("Label20", "QLabel", {88, 141, 67, 15}, "Output (X) =");
        row("Label21", "QLabel", {192, 141, 36, 15}, "Port = ");
        row("Label18", "QLabel", {13, 163, 18, 19}, "D7");
        row("Label17", "QLabel", {42, 163, 18, 19}, "D6");
        row("Label16", "QLabel", {74, 163, 18, 19}, "D5");
        row("Label15", "QLabel", {106, 163, 18, 19}, "D4");
        row("Label14", "QLabel", {138, 163, 18, 19}, "D3");
        row("Label13", "QLabel", {173, 163, 18, 19}, "D2");
        row("Label12", "QLabel", {205, 163, 18, 19}, "D1");
        row("Label11", "QLabel", {234, 163, 18, 19}, "D0");
        row("Label9", "QLabel", {274, 167, 22, 15}, "Port");
        const int highLefts[8] = {13, 45, 77, 109, 141, 173, 205, 237};
        const int lowLefts[8] = {13, 45, 77, 109, 141, 173, 205, 238};
        for (int i = 0; i < 8; ++i) {
            const QByteArray high = "CheckBox" + QByteArray::number(24 - i);
            const QByteArray low = "CheckBox" + QByteArray::number(16 - i);
            QTest::newRow(high) << QString(high) << "QCheckBox" << QRect(highLefts[i], 192, 18, 17)
                                << "";
            QTest::newRow(low) << QString(low) << "QCheckBox" << QRect(lowLefts[i], 211, 18, 17)
                               << "";
        }
        row("Label19", "QLabel", {272, 192, 26, 15}, "High");
        row("Label10", "QLabel", {274, 212, 22, 15}, "Low");
        row("Label8", "QLabel", {8, 234, 34, 15}, "Label8");
    }
    void storedLayout() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QWidget bare;
        Ui::TForm2 stored;
        stored.setupUi(&bare);
        QWidget* w = bare.findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->metaObject()->className(), kind);
        QCOMPARE(w->geometry(), geometry);
        if (kind == "QLabel" || kind == "QPushButton" || kind == "QCheckBox")
            QCOMPARE(w->property("text").toString(), text);
        if (kind == "QSlider")
            QCOMPARE(qobject_cast<QSlider*>(w)->orientation(), Qt::Horizontal);
    }

    void storedWindow() {
        QWidget bare;
        Ui::TForm2 stored;
        stored.setupUi(&bare);
        QCOMPARE(bare.windowTitle(), QString("Simulator"));
        QCOMPARE(bare.size(), QSize(408, 261));
        QCOMPARE(stored.TrackBar2->maximum(), 100);
        QCOMPARE(stored.TrackBar1->value(), 0);
        for (int n = 11; n <= 18; ++n)
            QVERIFY(bare.findChild<QLabel*>(QString("Label%1").arg(n))->autoFillBackground());
        QVERIFY(!stored.Label1->autoFillBackground());

        QStringList order;
        const QStringList expected = {
            "Button9",      "Button10",   "TrackBar1",  "ProgressBar1", "TrackBar2",  "TrackBar3",
            "ProgressBar2", "CheckBox9",  "CheckBox10", "CheckBox11",   "CheckBox12", "CheckBox13",
            "CheckBox14",   "CheckBox15", "CheckBox16", "CheckBox17",   "CheckBox18", "CheckBox19",
            "CheckBox20",   "CheckBox21", "CheckBox22", "CheckBox23",   "CheckBox24"};
        // The bars take no focus; their place in the order cannot be seen.
        QWidget* w = stored.Button9;
        do {
            if (expected.contains(w->objectName()) && (w->focusPolicy() & Qt::TabFocus))
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != stored.Button9);
        QStringList focusable = expected;
        focusable.removeAll("ProgressBar1");
        focusable.removeAll("ProgressBar2");
        QCOMPARE(order, focusable);
    }

    // Creating the window runs the reset: nothing ticks, Step is disabled.
    void creationResets() {
        TForm2 w(noListing, noEdit8);
        QCOMPARE(w.pos(), QPoint(518, 279));
        QCOMPARE(w.size(), QSize(408, 261));
        QVERIFY(!w.isVisible());
        QVERIFY(!w.Timer1->isActive());
        QVERIFY(!w.Timer2->isActive());
        QVERIFY(!w.Timer3->isActive());
        QCOMPARE(w.Timer1->interval(), 100);
        QCOMPARE(w.Timer3->interval(), 300);
        QVERIFY(!w.controlsForTests().Button10->isEnabled());
        QCOMPARE(w.controlsForTests().Label1->text(), QString());
        QCOMPARE(w.controlsForTests().Label8->text(), QString());
        QCOMPARE(w.controlsForTests().Label1->font().pixelSize(), 13);
        for (int bit = 0; bit < 8; ++bit)
            QCOMPARE(w.pinLabel(bit)->font().pixelSize(), 14);
        for (QSlider* s : {w.controlsForTests().TrackBar1, w.controlsForTests().TrackBar2,
                           w.controlsForTests().TrackBar3}) {
            QCOMPARE(s->maximum(), 255);
            QCOMPARE(s->value(), 50);
        }
        QCOMPARE(int(w.machine().AnalogIn1), 50);
        for (QProgressBar* b :
             {w.controlsForTests().ProgressBar1, w.controlsForTests().ProgressBar2}) {
            QCOMPARE(b->maximum(), 255);
            QCOMPARE(b->value(), 5);
        }
        QCOMPARE(w.controlsForTests().Button9->property("Tag").toInt(), 1);
        QCOMPARE(w.controlsForTests().Label4->text(), QString("Input ="));
    }

    void checkBoxesSlidersAndPins() {
        TForm2 w(noListing, noEdit8);
        w.checkBox(15)->click(); // "Low" of bit 6
        w.checkBox(23)->click(); // "High" of bit 6 releases it
        QVERIFY(!w.checkBox(15)->isChecked());
        QCOMPARE(int(w.simulator().PanelHigh), 64);
        QCOMPARE(int(w.simulator().PanelLow), 0);
        QCOMPARE(w.controlsForTests().Label4->text(), QString("Input = 64"));
        QCOMPARE(background(w.pinLabel(6)), QColor(255, 128, 128));
        QCOMPARE(background(w.pinLabel(5)), QColor(255, 255, 255));
        w.checkBox(23)->click();
        QCOMPARE(int(w.simulator().PanelHigh), 0);
        QCOMPARE(background(w.pinLabel(6)), QColor(255, 255, 255));

        w.controlsForTests().TrackBar3->setValue(255);
        QCOMPARE(int(w.machine().AnalogIn2), 255);
    }

    // The published port display: port registers set from outside the tick show on the
    // pins and labels once PortCheck runs, and not before.
    void portCheckShowsThePortRegisters() {
        TForm2 w(noListing, noEdit8);
        w.machine().PortDir = 0x03;
        w.machine().PortOut = 0x01;
        QCOMPARE(w.controlsForTests().Label20->text(), QString("Output (X) ="));
        w.PortCheck();
        QCOMPARE(w.controlsForTests().Label20->text(), QString("Output (X) = 1"));
        QCOMPARE(w.controlsForTests().Label21->text(), QString("Port = 1"));
        QCOMPARE(int(w.machine().PortPins), 1);
        QCOMPARE(background(w.pinLabel(0)), QColor(255, 0, 0));
        QCOMPARE(background(w.pinLabel(1)), QColor(192, 192, 192));
    }

    void startStopAndStepButtons() {
        TForm2 w(noListing, noEdit8);
        w.controlsForTests().Button9->click(); // nothing loaded: refused
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith("Kein Programm geladen"));
        QVERIFY(!w.Timer1->isActive());

        load(w, {"0x2800  A = A + 1", "0x2000  Goto L0:"});
        w.controlsForTests().Button9->click();
        QCOMPARE(w.controlsForTests().Button9->text(), QString("Stop"));
        QCOMPARE(w.controlsForTests().Button9->property("Tag").toInt(), 0);
        QCOMPARE(w.controlsForTests().Button9->height(), 25);
        QVERIFY(w.Timer1->isActive());
        QVERIFY(w.controlsForTests().Button10->isEnabled());

        w.controlsForTests().Button10->click();
        QCOMPARE(w.controlsForTests().Button10->height(), 30);
        QVERIFY(w.Timer3->isActive());
        w.Button10Click(); // Timer3's tick
        QCOMPARE(w.controlsForTests().Button10->height(), 25);
        QVERIFY(!w.Timer3->isActive());

        w.controlsForTests().Button9->click();
        QCOMPARE(w.controlsForTests().Button9->text(), QString("Start"));
        QCOMPARE(w.controlsForTests().Button9->height(), 30);
        QVERIFY(!w.Timer1->isActive());
    }

    void pdirMarksTheBoxesAndColoursThePins() {
        TForm2 w(noListing, noEdit8);
        load(w, {"0x090F  Pdir = 15", "0x0805  Pout = 5", "0x4900  End"});
        w.controlsForTests().Button9->click();
        for (int i = 0; i < 3; ++i)
            w.Timer1Timer();
        for (int bit = 0; bit < 8; ++bit) {
            const QString mark = bit < 4 ? "X" : "";
            QCOMPARE(w.checkBox(17 + bit)->text(), mark);
            QCOMPARE(w.checkBox(9 + bit)->text(), mark);
        }
        QCOMPARE(background(w.pinLabel(0)), QColor(255, 0, 0));
        QCOMPARE(background(w.pinLabel(1)), QColor(192, 192, 192));
        QCOMPARE(background(w.pinLabel(4)), QColor(255, 255, 255));
        QCOMPARE(w.controlsForTests().Label20->text(), QString("Output (X) = 5"));
        QCOMPARE(w.controlsForTests().Button9->text(), QString("Start"));
    }

    // A delay as the last instruction: its timer must not restart the tick behind the
    // program-error message.
    void programErrorStopsTheTimersBehindItsMessage() {
        TForm2 w(noListing, noEdit8);
        load(w, {"0x0101  A = 1", "0x19C8  Delay ms = 200"});
        w.controlsForTests().Button9->click();
        QString activeWhileOpen;
        whileMessageOpen = [&] {
            for (QTimer* t : {w.Timer1, w.Timer2, w.Timer3})
                activeWhileOpen += t->isActive() ? "on " : "off ";
        };
        w.Timer1Timer();
        w.Timer1Timer();
        QCOMPARE(messages, QStringList{"Programmfehler: Es wurde eine Zeile außerhalb des "
                                       "aktuellen Programms aufgerufen"});
        QCOMPARE(activeWhileOpen, QString("off off off "));
        QCOMPARE(w.machine().ProgramCounter, 0);
    }

    // Open, even cancelled, stops a pending delay and an armed step as well as the tick:
    // nothing runs on in the hidden window.
    void openStopsTheSimulatorCompletely_data() {
        QTest::addColumn<bool>("armStep");
        QTest::newRow("delay pending") << false;
        QTest::newRow("step armed") << true;
    }
    void openStopsTheSimulatorCompletely() {
        QFETCH(bool, armStep);
        QVERIFY(startUpShown());
        Dialogs::hooks().openFile = [](QWidget*, const QString&) { return QString(); };
        // The program typed below is thrown away without saving.
        Dialogs::hooks().question = [](QWidget*, const QString&, QMessageBox::StandardButtons,
                                       QMessageBox::StandardButton) {
            return QMessageBox::Discard;
        };
        messages.clear(); // whatever the start-up said about the serial port
        Ui::TForm1& main = form1->controlsForTests();
        Ui::TForm2& sim = form2->controlsForTests();
        main.Edit4->setText("250");
        QTest::mouseClick(main.Button14, Qt::LeftButton); // "Delay ms = " 250
        QTest::mouseClick(main.Button25, Qt::LeftButton); // "A = A + 1"
        QTest::mouseClick(main.Button56, Qt::LeftButton); // "End"
        QTest::mouseClick(main.Button66, Qt::LeftButton); // "simulate"
        QVERIFY(QTest::qWaitForWindowExposed(form2.get()));
        QTest::mouseClick(sim.Button9, Qt::LeftButton); // start
        if (armStep)
            QTest::mouseClick(sim.Button10, Qt::LeftButton);
        else
            QTRY_VERIFY(form2->Timer2->isActive()); // the delay has begun

        QTest::mouseClick(main.Button59, Qt::LeftButton); // Open, cancelled
        const std::int32_t counter = form2->machine().ProgramCounter;
        QTest::qWait(600); // past the delay's end, the step's release and a few ticks
        QVERIFY(form2->isHidden());
        QVERIFY(!form2->Timer1->isActive());
        QVERIFY(!form2->Timer2->isActive());
        QVERIFY(!form2->Timer3->isActive());
        QCOMPARE(form2->machine().ProgramCounter, counter);
        QCOMPARE(int(form2->machine().RegA), 0);
        QCOMPARE(sim.Button10->property("Tag").toInt(), 0);
        QVERIFY(messages.isEmpty());
    }

    // A loop runs, a line is selected and the pupil edits, or the pupil clicks a line: the
    // simulation stops with its window, so the selection, which is where the next line goes,
    // and Edit8 stay as they were.
    void editStopsTheSimulation_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("command button") << "Nop";
        QTest::newRow("Delete") << "Delete";
        QTest::newRow("New") << "New";
        QTest::newRow("arrow key") << "Down";
        // The click alone stops it: ticks that fell due meanwhile leave the line where it is.
        QTest::newRow("click, ticks, command button") << "pause, Nop";
    }
    void editStopsTheSimulation() {
        QFETCH(QString, edit);
        QVERIFY(startUpShown());
        Ui::TForm1& main = form1->controlsForTests();
        QListWidget* list = main.ListBox1;
        // Label L, A = A + 1, Print A, Goto L
        for (QPushButton* b : {main.Button17, main.Button25, main.Button51, main.Button18})
            QTest::mouseClick(b, Qt::LeftButton);
        QStringList program = items(list);
        QTest::mouseClick(main.Button66, Qt::LeftButton); // "simulate"
        QVERIFY(QTest::qWaitForWindowExposed(form2.get()));
        messages.clear(); // whatever the start-up said about the serial port
        QTest::mouseClick(form2->controlsForTests().Button9, Qt::LeftButton); // "start"
        QTRY_VERIFY(form2->machine().RegA >= 2);                              // it loops and prints

        const int row = 2; // "A = A + 1"
        if (edit == "pause, Nop") {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
        } else {
            // Selected as a tick selects, so that it is the edit that stops the run.
            list->setCurrentRow(row);
            QVERIFY(form2->isVisible());
        }
        QCOMPARE(list->currentRow(), row);
        int selected = row;
        if (edit == "pause, Nop") {
            QVERIFY(form2->isHidden());
            QTest::qWait(300);
            QCOMPARE(list->currentRow(), row);
            QTest::mouseClick(main.Button57, Qt::LeftButton);
            program.insert(row, NopLine);
            ++selected;
        } else if (edit == "Nop") {
            QTest::mouseClick(main.Button57, Qt::LeftButton);
            program.insert(row, NopLine);
            ++selected;
        } else if (edit == "Delete") {
            QTest::keyClick(list, Qt::Key_Delete);
            program.removeAt(row);
        } else if (edit == "New") {
            QTest::mouseClick(main.Button61, Qt::LeftButton);
            program = QStringList{program.first(), program.last()};
            selected = 1;
        } else {
            QTest::keyClick(list, Qt::Key_Down);
            ++selected;
        }
        QVERIFY(form2->isHidden());
        QCOMPARE(list->currentRow(), selected);
        const QString shown = main.Edit8->text();

        QTest::qWait(600); // six ticks, had it gone on
        QCOMPARE(list->currentRow(), selected);
        QCOMPARE(main.Edit8->text(), shown);
        for (QTimer* t : {form2->Timer1, form2->Timer2, form2->Timer3})
            QVERIFY(!t->isActive());
        QTest::mouseClick(main.Button57, Qt::LeftButton); // the next line goes there too
        program.insert(selected, NopLine);
        QCOMPARE(items(list), program);
        QCOMPARE(list->currentRow(), selected + 1);
        QVERIFY(messages.isEmpty());

        // "simulate" and "start" run it again.
        QTest::mouseClick(main.Button66, Qt::LeftButton);
        QVERIFY(form2->isVisible());
        QCOMPARE(form2->controlsForTests().Button9->text(), QString("Start"));
        QTest::mouseClick(form2->controlsForTests().Button9, Qt::LeftButton);
        QCOMPARE(form2->controlsForTests().Button9->text(), QString("Stop"));
        QVERIFY(form2->Timer1->isActive());
    }

    // A division by zero ahead, while ticking or after a delay: an edit hides and stops the
    // simulation, and no error box comes from it afterwards.
    void noProgramErrorFromAHiddenSimulation_data() {
        QTest::addColumn<bool>("delayFirst");
        QTest::newRow("ticking") << false;
        QTest::newRow("delay pending") << true;
    }
    void noProgramErrorFromAHiddenSimulation() {
        QFETCH(bool, delayFirst);
        QVERIFY(startUpShown());
        Ui::TForm1& main = form1->controlsForTests();
        if (delayFirst) {
            main.Edit4->setText("1");
            QTest::mouseClick(main.Button15, Qt::LeftButton); // "Delay s = " 1
        } else {
            QTest::mouseClick(main.Button57, Qt::LeftButton); // "Nop"
            QTest::mouseClick(main.Button57, Qt::LeftButton);
        }
        QTest::mouseClick(main.Button30, Qt::LeftButton); // "A = A / B", B being 0
        QTest::mouseClick(main.Button66, Qt::LeftButton); // "simulate"
        QVERIFY(QTest::qWaitForWindowExposed(form2.get()));
        messages.clear();
        QTest::mouseClick(form2->controlsForTests().Button9, Qt::LeftButton); // "start"
        if (delayFirst)
            QTRY_VERIFY(form2->Timer2->isActive());
        QTest::mouseClick(main.Button57, Qt::LeftButton); // an edit
        QTest::qWait(1500);                               // past the delay and the division
        QVERIFY(messages.isEmpty());
        QVERIFY(form2->isHidden());
    }

    // The road of one program: "A = " 5 and "End" composed with the main window's buttons,
    // "simulate", "start", two ticks.
    void composedProgramRunsInTheSimulator() {
        // Built as at start-up: the main window first, then the simulator window.
        startUp();
        form1->show();
        messages.clear(); // whatever the start-up said about the serial port
        Ui::TForm1& main = form1->controlsForTests();
        Ui::TForm2& sim = form2->controlsForTests();

        main.Edit1->setText("5");
        QTest::mouseClick(main.Button1, Qt::LeftButton);  // "A = "
        QTest::mouseClick(main.Button56, Qt::LeftButton); // "End"
        QTest::mouseClick(main.Button66, Qt::LeftButton); // "simulate"
        QVERIFY(form2->isVisible());
        QCOMPARE(main.Edit8->text(), QString("p2  261 18688 "));

        QTest::mouseClick(sim.Button9, Qt::LeftButton); // "start"
        QCOMPARE(sim.Button9->text(), QString("Stop"));
        QVERIFY(form2->Timer1->isActive());

        form2->Timer1Timer();
        QCOMPARE(int(form2->machine().RegA), 5);
        QCOMPARE(main.ListBox1->currentRow(), 1);
        QVERIFY(main.ListBox1->item(1)->text().startsWith("0x0105"));
        QCOMPARE(sim.Label1->text(), QString("Zeile: 0"));
        QCOMPARE(sim.Label8->text(), QString("A = 5   B = 0  C = 0  D = 0  [B+(0)] = 0"));

        form2->Timer1Timer(); // "End"
        QCOMPARE(main.ListBox1->currentRow(), 2);
        QCOMPARE(sim.Button9->text(), QString("Start"));
        QCOMPARE(sim.Button9->property("Tag").toInt(), 1);
        QCOMPARE(sim.Button9->height(), 30);
        QVERIFY(!form2->Timer1->isActive());
        QCOMPARE(form2->machine().ProgramCounter, 0);
        QVERIFY(messages.isEmpty());
    }
};

int main(int argc, char* argv[]) {
    Application app(argc, argv);
    TestSimulatorWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_simulator_window.moc"
