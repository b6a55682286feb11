// The main window: its stored layout, the wiring of its events, and editing through the
// real controls of the offscreen window.
#include "application.h"
#include "device/device_link.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "listing_items.h"
#include "program/command_table.h"
#include "program/program_line.h"
#include "screen_fit.h"
#include "ui_form1.h"
#include "virtual_key.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace veltrix;

namespace {

// The command grid as it stands on the screen: 13 rows of captions, 32 pixels apart.
const char* const GridCaptions[13][5] = {
    {"A = ", "B = ", "C = ", "D = "},
    {"Pout =", "Pdir=", "Pullup =", "Pulldown ="},
    {"PWM1 = ", "PWM 2 =", "A = A And ", "A = A Or "},
    {"Delay µs =  ", "Delay ms =  ", "Delay s =  ", "Delay min =  "},
    {"Label L", "Goto L ", "Gosub L ", "If A=B Goto L"},
    {"If A>B Goto L", "If A<B Goto L", "C*Goto L", "D*Goto L"},
    {"A = A + 1", "A = A - 1", "A = A + B", "A = A - B", "A = A * B"},
    {"A = A / B", "A = A And  B", "A = A Or B", "A = A Xor B", "A = A Shl 1"},
    {"A = A Shr 1", "A = Not A", "B = A", "A = B", "C = A"},
    {"A = C", "D = A", "A = D", "A = [B+]", "[B+] = A"},
    {"A = AD0", "A = AD1", "A = AD2", "A = Pin", "A = Pin0"},
    {"Input A", "Print A", "PWM1=A", "PWM2 = A", "Pout = A"},
    {"Return", "End", "Nop", "Rem"},
};
const int ColumnLefts[5] = {205, 308, 410, 513, 614};
// Buttons a pixel or two off their column.
const QMap<int, int> OffColumn = {{5, 206},  {9, 206},  {13, 206}, {45, 206}, {50, 206}, {46, 307},
                                  {51, 307}, {56, 307}, {32, 408}, {20, 512}, {48, 512}, {53, 512}};

using window_test::items;

QString blanks(const QString& dotted) {
    return QString(dotted).replace(u'·', u' ');
}

struct MemoryFields : OperandFields {
    MemoryTextField edits[7];
    TextField& Edit(int number) override { return edits[number - 1]; }
};

// Raises from its event handler, as a handler outside guarded() might.
struct ThrowingObject : QObject {
    bool event(QEvent*) override { throw std::runtime_error("raised in a handler"); }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    QStringList messages;
    std::unique_ptr<QMainWindow> bare;
    Ui::TForm1 stored;
    // The simulator window the main windows hide; its listing is not theirs, and no test
    // here reads it.
    veltrix::VectorListing simulatorListing;
    veltrix::MemoryTextField simulatorEdit8;
    TForm2* Form2 = nullptr;

private slots:
    void initTestCase() {
        // The stored layout alone, before any handler has touched it.
        bare = std::make_unique<QMainWindow>();
        stored.setupUi(bare.get());
        Form2 = new TForm2(simulatorListing, simulatorEdit8);
    }
    void cleanupTestCase() {
        delete Form2;
        Form2 = nullptr;
    }
    void init() {
        messages.clear();
        Dialogs::hooks().message = [this](QWidget*, const QString& text) { messages << text; };
    }
    void cleanup() { Dialogs::resetHooks(); }

    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tag");
        int number = 0;
        for (int row = 0; row < 13; ++row)
            for (int column = 0; column < 5 && GridCaptions[row][column]; ++column) {
                ++number;
                const QRect rect(OffColumn.value(number, ColumnLefts[column]), 13 + 32 * row, 94,
                                 26);
                QTest::addRow("Button%d", number)
                    << QString("Button%1").arg(number) << rect
                    << QString::fromUtf8(GridCaptions[row][column]) << number - 1;
            }
        const struct {
            const char* name;
            QRect geometry;
            const char* text;
        } others[] = {
            {"Edit1", {615, 16, 94, 23}, "1"},           {"Edit2", {615, 45, 94, 23}, "255"},
            {"Edit3", {614, 77, 94, 23}, "1"},           {"Edit4", {615, 109, 94, 23}, "250"},
            {"Edit5", {615, 141, 94, 23}, "0"},          {"Edit6", {615, 173, 94, 23}, "1"},
            {"Edit7", {614, 397, 94, 23}, "Name"},       {"ListBox1", {13, 11, 179, 391}, ""},
            {"Button66", {56, 408, 75, 25}, "simulate"}, {"ComboBox1", {14, 442, 69, 23}, "Pico"},
            {"ComboBox2", {98, 442, 70, 23}, "COM4:"},   {"Button59", {206, 442, 50, 26}, "Open"},
            {"Button60", {275, 442, 58, 26}, "Save"},    {"Button61", {352, 442, 57, 26}, "New"},
            {"Button62", {429, 442, 57, 26}, "Run"},     {"Button63", {506, 442, 57, 26}, "EEPROM"},
            {"Button64", {576, 442, 57, 26}, "Stop"},    {"Button65", {650, 442, 57, 26}, "Go"},
            {"Edit9", {17, 477, 66, 23}, "0"},           {"Edit8", {98, 477, 610, 23}, ""},
        };
        for (const auto& o : others)
            QTest::newRow(o.name) << o.name << o.geometry << o.text << -1;
    }
    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, tag);
        auto* widget = bare->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        QString shown;
        if (auto* button = qobject_cast<QPushButton*>(widget))
            shown = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            shown = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            shown = combo->currentText();
        QCOMPARE(shown, text);
        QCOMPARE(widget->property("Tag").isValid() ? widget->property("Tag").toInt() : -1, tag);
    }

    void comboBoxes() {
        auto itemsOf = [](const QComboBox* combo) {
            QStringList out;
            for (int i = 0; i < combo->count(); ++i)
                out << combo->itemText(i);
            return out;
        };
        QVERIFY(stored.ComboBox1->isEditable());
        QVERIFY(stored.ComboBox2->isEditable());
        QCOMPARE(itemsOf(stored.ComboBox1), (QStringList{"Pico", "Nano", "Tiny"}));
        // The layout offers the boards the device link and the command line know.
        QStringList known;
        for (const std::string_view board : veltrix::BoardNames)
            known << QString::fromUtf8(board.data(), int(board.size()));
        QCOMPARE(itemsOf(stored.ComboBox1), known);
        QCOMPARE(stored.ComboBox1->currentIndex(), 0);
        QCOMPARE(itemsOf(stored.ComboBox2),
                 (QStringList{"COM1:", "COM2:", "COM3", "COM4:", "COM5:", "COM6", "COM7", "COM8",
                              "COM9", "COM10:", "COM12:", "COM13", "COM14", "COM15:"}));
        QCOMPARE(stored.ComboBox2->currentIndex(), 3);
    }

    // An open selector shows its widest entry whole, and the selector keeps its size.
    void selectorListsAreAsWideAsTheirEntries_data() {
        QTest::addColumn<QString>("selector");
        QTest::newRow("board") << "ComboBox1";
        QTest::newRow("port") << "ComboBox2";
    }
    void selectorListsAreAsWideAsTheirEntries() {
        QFETCH(QString, selector);
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* combo = window.findChild<QComboBox*>(selector);
        const QSize size = combo->size();
        const QString wide = "An entry far wider than the selector";
        combo->insertItem(0, wide);
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        QTRY_VERIFY(list->isVisible());
        const QRect entry = list->visualRect(list->model()->index(0, 0));
        QVERIFY2(
            entry.width() >= list->sizeHintForIndex(list->model()->index(0, 0)).width() &&
                list->viewport()->rect().contains(entry),
            qPrintable(QString("entry %1 wide, list %2").arg(entry.width()).arg(list->width())));
        QCOMPARE(combo->size(), size);
        combo->hidePopup();
    }

    void tabOrder() {
        QStringList expected{"ListBox1"};
        for (int i = 1; i <= 58; ++i)
            expected << QString("Button%1").arg(i);
        for (int i = 1; i <= 7; ++i)
            expected << QString("Edit%1").arg(i);
        for (int i = 59; i <= 65; ++i)
            expected << QString("Button%1").arg(i);
        expected << "Edit8"
                 << "ComboBox1"
                 << "ComboBox2"
                 << "Edit9"
                 << "Button66";

        QStringList chain;
        QWidget* w = stored.ListBox1;
        do {
            if (expected.contains(w->objectName()) && !chain.contains(w->objectName()))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != stored.ListBox1);
        QCOMPARE(chain, expected);
    }

    void windowAtStart() {
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The caption as shown; "[*]" places the mark of a changed program.
        QCOMPARE(window.windowTitle(), "Veltrix 3.0[*]");
        QCOMPARE(window.windowHandle()->title(), "Veltrix 3.0");
        QCOMPARE(window.pos(), QPoint(300, 159));
        // The client area below the menu bar, the status bar below it.
        const int menuBottom = window.menuBar()->geometry().bottom() + 1;
        QVERIFY(window.menuBar()->isVisible());
        QCOMPARE(window.centralWidget()->geometry(), QRect(0, menuBottom, 722, 510));
        QCOMPARE(window.statusBar()->geometry().top(), menuBottom + 510);
        QCOMPARE(window.menuBar(), window.controlsForTests().MainMenu1);
        QCOMPARE(window.controlsForTests().MainMenu1->actions().size(), 6);
        QCOMPARE(window.Timer1->interval(), 10);
        QVERIFY(window.Timer1->isActive());
        QCOMPARE(items(window.controlsForTests().ListBox1),
                 (QStringList{QString(StartMarker.data()), QString(EndMarker.data())}));
        QCOMPARE(window.controlsForTests().ListBox1->currentRow(), 1);
        // The drawing of the installed menu entry, which the desktop finds by the entry's name.
        QVERIFY(!window.windowIcon().pixmap(32, 32).isNull());
        // Read when first asked for, it is scaled once: at twice the pixels, twice the size.
        const QIcon icon = window.windowIcon();
        QCOMPARE(icon.pixmap(QSize(32, 32), 1.0).size(), QSize(32, 32));
        QCOMPARE(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
        QCOMPARE(icon.pixmap(QSize(32, 32), 2.0).devicePixelRatio(), 2.0);
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(128, 128)});
        QFile entry(QStringLiteral(VELTRIX_PACKAGING_DIR) + '/' +
                    QGuiApplication::desktopFileName() + ".desktop");
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        // On X11 the windows' class is the application name; the entry names it so that the
        // desktop matches the windows to their launcher.
        const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
        QVERIFY(lines.contains("StartupWMClass=" + QCoreApplication::applicationName()));
        QCOMPARE(QCoreApplication::applicationName(), QString("veltrix"));
    }

    // A window keeps its place when it fits there, is moved just enough when it does not,
    // and starts where the screen starts along a side it is too large for. The frame
    // (722 x 510 and a title bar at 150 % on a 1280 x 1024 screen: 853 x 683) is at 300, 159.
    void windowFitsOnTheScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("position");
        const QRect screen(0, 0, 853, 683);
        QTest::newRow("fits where it is")
            << QRect(300, 159, 500, 400) << screen << QPoint(300, 159);
        QTest::newRow("150 %: left and up")
            << QRect(300, 159, 724, 526) << screen << QPoint(129, 157);
        QTest::newRow("exactly the screen") << QRect(300, 159, 853, 683) << screen << QPoint(0, 0);
        QTest::newRow("200 %: wider and taller")
            << QRect(300, 159, 724, 526) << QRect(0, 0, 640, 512) << QPoint(0, 0);
        QTest::newRow("too wide only") << QRect(300, 159, 900, 300) << screen << QPoint(0, 159);
        QTest::newRow("left of the screen") << QRect(-50, -20, 100, 100) << screen << QPoint(0, 0);
        QTest::newRow("panel on top, second screen")
            << QRect(300, 159, 724, 526) << QRect(1280, 30, 853, 653) << QPoint(1280, 157);
        QTest::newRow("second screen, fits")
            << QRect(1500, 100, 400, 300) << QRect(1280, 30, 853, 653) << QPoint(1500, 100);
    }
    void windowFitsOnTheScreen() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QPoint, position);
        QCOMPARE(fittedPosition(frame, available), position);
    }

    // The buttons with a Tag are the command buttons: one for each row of the command table.
    void tagsAreTheCommandRows() {
        QList<int> tags;
        for (const QPushButton* button : bare->findChildren<QPushButton*>())
            if (button->property("Tag").isValid())
                tags << button->property("Tag").toInt();
        std::sort(tags.begin(), tags.end());
        QList<int> rows;
        for (int tag = 0; tag < CommandCount; ++tag)
            rows << tag;
        QCOMPARE(tags, rows);
    }

    // The file buttons have no Tag: a click does their own work and composes no command.
    void fileButtonsComposeNothing() {
        Dialogs::hooks().openFile = [](QWidget*, const QString&) { return QString(); };
        Dialogs::hooks().saveFile = [](QWidget*, const QString&) { return QString(); };
        Dialogs::hooks().question = [](QWidget*, const QString&, QMessageBox::StandardButtons,
                                       QMessageBox::StandardButton) { return QMessageBox::Cancel; };
        TForm1 window;
        for (QPushButton* button :
             {window.controlsForTests().Button59, window.controlsForTests().Button60,
              window.controlsForTests().Button61})
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(items(window.controlsForTests().ListBox1),
                 (QStringList{QString(StartMarker.data()), QString(EndMarker.data())}));
        QVERIFY(messages.isEmpty());
    }

    // Every button against the logic with the same field texts: a wrong Tag or a button
    // reading the wrong field gives another line.
    void everyButtonComposesItsCommand() {
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList fieldTexts{"11", "22", "33", "44", "5", "6", "seven"};
        QLineEdit* const edits[] = {
            window.controlsForTests().Edit1, window.controlsForTests().Edit2,
            window.controlsForTests().Edit3, window.controlsForTests().Edit4,
            window.controlsForTests().Edit5, window.controlsForTests().Edit6,
            window.controlsForTests().Edit7};
        VectorListing expected;
        Editor reference(expected);
        reference.setUp();
        MemoryFields fields;
        QMap<int, QPushButton*> byTag;
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->property("Tag").isValid())
                byTag.insert(button->property("Tag").toInt(), button);
        QCOMPARE(byTag.size(), CommandCount);
        for (auto command = byTag.cbegin(); command != byTag.cend(); ++command) {
            for (int i = 0; i < 7; ++i) {
                edits[i]->setText(fieldTexts[i]);
                fields.edits[i].setText(fieldTexts[i].toStdString());
            }
            QTest::mouseClick(command.value(), Qt::LeftButton);
            reference.Button1Click(command.key(), fields);
        }
        QStringList expectedItems;
        for (const std::string& line : expected.lines())
            expectedItems << QString::fromStdString(line);
        QCOMPARE(items(window.controlsForTests().ListBox1), expectedItems);
        QCOMPARE(window.controlsForTests().ListBox1->count(), CommandCount + 2);
        QVERIFY(messages.isEmpty());
    }

    // A refused command reaches the message box and changes nothing.
    void refusedClickShowsMessage_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad hex") << 1 << 1 << "0xZZ"
                                 << "\"$ZZ\" is an invalid integer";
        QTest::newRow("label past 255") << 17 << 5 << "255"
                                        << "Label number 256 is outside 0 to 255";
        QTest::newRow("jump past 255") << 21 << 6 << "300"
                                       << "Label number 300 is outside 0 to 255";
    }
    void refusedClickShowsMessage() {
        QFETCH(int, button);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TForm1 window;
        auto* edit = window.findChild<QLineEdit*>(QString("Edit%1").arg(field));
        edit->setText(text);
        QTest::mouseClick(window.findChild<QPushButton*>(QString("Button%1").arg(button)),
                          Qt::LeftButton);
        QCOMPARE(messages, QStringList{message});
        QCOMPARE(window.controlsForTests().ListBox1->count(), 2);
        QCOMPARE(window.controlsForTests().ListBox1->currentRow(), 1);
        QCOMPARE(edit->text(), text);
        QCOMPARE(window.controlsForTests().Edit5->text(), field == 5 ? text : "0");
        QCOMPARE(window.controlsForTests().Edit6->text(), field == 6 ? text : "1");
        QCOMPARE(window.editor().NextAddress, 0);
    }

    // The list box keeps the selection on the same line when one is inserted above it, and
    // scrolls its end into view.
    void insertAboveSelectionInTheListBox() {
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 40; ++i)
            QTest::mouseClick(window.controlsForTests().Button57, Qt::LeftButton);
        QListWidget* list = window.controlsForTests().ListBox1;
        list->setCurrentRow(1);
        QTest::mouseClick(window.controlsForTests().Button1, Qt::LeftButton);
        QCOMPARE(list->item(1)->text(), blanks("0x0101··A·=·1"));
        QCOMPARE(list->currentRow(), 2);
        QVERIFY(list->item(2)->isSelected());
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        QVERIFY(list->viewport()->rect().contains(last));
    }

    void keysInTheListing() {
        TForm1 window;
        window.setSimulatorWindow(Form2);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidget* list = window.controlsForTests().ListBox1;
        for (QPushButton* b : {window.controlsForTests().Button1, window.controlsForTests().Button2,
                               window.controlsForTests().Button3})
            QTest::mouseClick(b, Qt::LeftButton);

        Form2->show();
        list->setCurrentRow(2);
        QTest::keyClick(list, Qt::Key_Up);
        QVERIFY(Form2->isHidden());
        QCOMPARE(list->currentRow(), 1);

        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(items(list).mid(1, 2),
                 (QStringList{blanks("0x0201··B·=·1"), blanks("0x0301··C·=·1")}));
        QCOMPARE(list->currentRow(), 1);

        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->count(), 4);

        Form2->show();
        list->setCurrentRow(3);
        QTest::mouseClick(window.controlsForTests().Button57, Qt::LeftButton);
        QVERIFY(Form2->isHidden());
    }

    void virtualKeys_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("code");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 46;
        QTest::newRow("Return") << int(Qt::Key_Return) << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 13;
        QTest::newRow("Left") << int(Qt::Key_Left) << 37;
        QTest::newRow("Down") << int(Qt::Key_Down) << 40;
        QTest::newRow("letter") << int(Qt::Key_Q) << 81;
        QTest::newRow("digit") << int(Qt::Key_7) << 55;
        QTest::newRow("F12") << int(Qt::Key_F12) << 123;
        QTest::newRow("no code") << int(Qt::Key_Eacute) << 0;
    }
    void virtualKeys() {
        QFETCH(int, qtKey);
        QFETCH(int, code);
        QCOMPARE(virtualKeyCode(qtKey), code);
    }

    // The last net: an error escaping any event handler is shown, and the program goes on.
    void errorEscapingAHandlerIsShown() {
        ThrowingObject object;
        QEvent event(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
        QCOMPARE(messages, QStringList{"raised in a handler"});
    }
};

int main(int argc, char* argv[]) {
    Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
