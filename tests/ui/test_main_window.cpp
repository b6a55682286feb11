// The main window: its stored layout, the wiring of its events, and editing through the
// real controls of the offscreen window.
#include "application.h"
#include "device/device_link.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "layout_commands.h"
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
// The columns are not evenly spaced (steps of 103, 102, 103 and 101 pixels), so their left edges
// are listed instead of computed. The fifth entry serves only the rows of GridCaptions that have
// five captions.
const int ColumnLefts[5] = {205, 308, 410, 513, 614};
// Buttons a pixel or two off their column.
const QMap<int, int> OffColumn = {{5, 206},  {9, 206},  {13, 206}, {45, 206}, {50, 206}, {46, 307},
                                  {51, 307}, {56, 307}, {32, 408}, {20, 512}, {48, 512}, {53, 512}};

// Which button names which command and inserts which line, with the operand fields at
// FieldTexts: written out, not derived from the command table, so that a button whose Tag
// names another row shows here.
const char* const FieldTexts[7] = {"11", "22", "33", "44", "5", "6", "seven"};
// A middle dot in `line` stands for one blank, so that runs of blanks can be counted here;
// blanks() turns them back before the comparison. Where a field supplies the value, the last two
// hex digits are its text in hex: "11" gives 0x010B, "22" gives 0x0816. Jumps show 00 there and
// carry the label in their text. "Label L" uses the number after the one in Edit5, so 5 gives L6,
// while "Goto L " uses 5 as it is.
const struct {
    const char* button;
    const char* caption;
    const char* command; // its `command` property
    const char* line;
} ButtonLines[] = {
    {"Button1", "A = ", "LoadA", "0x010B··A·=·11"},
    {"Button2", "B = ", "LoadB", "0x020B··B·=·11"},
    {"Button3", "C = ", "LoadC", "0x030B··C·=·11"},
    {"Button4", "D = ", "LoadD", "0x040B··D·=·11"},
    {"Button5", "Pout =", "PortOut", "0x0816··Pout·=·22"},
    {"Button6", "Pdir=", "PortDir", "0x0916··Pdir·=·22"},
    {"Button7", "Pullup =", "PullUp", "0x0A16··Pullup·=·22"},
    {"Button8", "Pulldown =", "PullDown", "0x0B16··Pulldown·=·22"},
    {"Button9", "PWM1 = ", "Pwm1", "0x1021··PWM1·=·33"},
    {"Button10", "PWM 2 =", "Pwm2", "0x1121··PWM2·=·33"},
    {"Button11", "A = A And ", "AndValue", "0x1221··A·=·A·AND·=·33"},
    {"Button12", "A = A Or ", "OrValue", "0x1321··A·=·A·OR·=·33"},
    {"Button13", "Delay µs =  ", "DelayUs", "0x182C··Delay·µs·=·44"},
    {"Button14", "Delay ms =  ", "DelayMs", "0x192C··Delay·ms·=·44"},
    {"Button15", "Delay s =  ", "DelayS", "0x1A2C··Delay·s·=·44"},
    {"Button16", "Delay min =  ", "DelayMin", "0x1B2C··Delay·min·=·44"},
    {"Button17", "Label L", "Label", "··············L6:"},
    {"Button18", "Goto L ", "Goto", "0x2000··Goto·L5:"},
    {"Button19", "Gosub L ", "Gosub", "0x2100··Gosub·L5:"},
    {"Button20", "If A=B Goto L", "IfEqualGoto", "0x2200··If·A=B·Goto·L5:"},
    {"Button21", "If A>B Goto L", "IfGreaterGoto", "0x2300··If·A>B·Goto·L6:"},
    {"Button22", "If A<B Goto L", "IfLessGoto", "0x2400··If·A<B·Goto·L6:"},
    {"Button23", "C*Goto L", "CGoto", "0x2500··C*Goto·L6:"},
    {"Button24", "D*Goto L", "DGoto", "0x2600··D*Goto·L6:"},
    {"Button25", "A = A + 1", "Increment", "0x2800··A·=·A·+·1"},
    {"Button26", "A = A - 1", "Decrement", "0x2900··A·=·A·-·1"},
    {"Button27", "A = A + B", "Add", "0x2A00··A·=·A·+·B"},
    {"Button28", "A = A - B", "Subtract", "0x2B00··A·=·A·-·B"},
    {"Button29", "A = A * B", "Multiply", "0x2C00··A·=·A·*·B"},
    {"Button30", "A = A / B", "Divide", "0x2D00··A·=·A·/·B"},
    {"Button31", "A = A And  B", "And", "0x2E00··A·=·A·And·B"},
    {"Button32", "A = A Or B", "Or", "0x2F00··A·=·A·Or·B"},
    {"Button33", "A = A Xor B", "Xor", "0x3000··A·=·A·Xor·B"},
    {"Button34", "A = A Shl 1", "ShiftLeft", "0x3100··A·=·A·Shl·1"},
    {"Button35", "A = A Shr 1", "ShiftRight", "0x3200··A·=·A·Shr·1"},
    {"Button36", "A = Not A", "Not", "0x3300··A·=·Not·A"},
    {"Button37", "B = A", "BFromA", "0x3400··B·=·A"},
    {"Button38", "A = B", "AFromB", "0x3500··A·=·B"},
    {"Button39", "C = A", "CFromA", "0x3600··C·=·A"},
    {"Button40", "A = C", "AFromC", "0x3700··A·=·C"},
    {"Button41", "D = A", "DFromA", "0x3800··D·=·A"},
    {"Button42", "A = D", "AFromD", "0x3900··A·=·D"},
    {"Button43", "A = [B+]", "LoadIndexed", "0x3A00··A·=·[B+]"},
    {"Button44", "[B+] = A", "StoreIndexed", "0x3B00··[B+]·=·A"},
    {"Button45", "A = AD0", "ReadAd0", "0x3C00··A·=·AD0"},
    {"Button46", "A = AD1", "ReadAd1", "0x3D00··A·=·AD1"},
    {"Button47", "A = AD2", "ReadAd2", "0x3E00··A·=·AD2"},
    {"Button48", "A = Pin", "ReadPins", "0x3F00··A·=·Pin"},
    {"Button49", "A = Pin0", "ReadPin0", "0x4000··A·=·Pin0"},
    {"Button50", "Input A", "Input", "0x4100··Input·A"},
    {"Button51", "Print A", "Print", "0x4200··Print·A"},
    {"Button52", "PWM1=A", "Pwm1FromA", "0x4300··PWM1·=·A"},
    {"Button53", "PWM2 = A", "Pwm2FromA", "0x4400··PWM2·=·A"},
    {"Button54", "Pout = A", "PortOutFromA", "0x4500··Pout·=·A"},
    {"Button55", "Return", "Return", "0x4800··Return"},
    {"Button56", "End", "End", "0x4900··End"},
    {"Button57", "Nop", "Nop", "0x4A00··Nop"},
    {"Button58", "Rem", "Rem", "··············Rem·seven"},
};

using window_test::items;

// replace() changes the string in place, so it works on a copy and leaves the caller's text alone.
QString blanks(const QString& dotted) {
    return QString(dotted).replace(u'·', u' ');
}

// Raises from its event handler, as a handler outside guarded() might.
struct ThrowingObject : QObject {
    // sendEvent() on the object ends here, so the exception leaves through the application's event
    // delivery, which is what errorEscapingAHandlerIsShown examines.
    bool event(QEvent*) override { throw std::runtime_error("raised in a handler"); }
};

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row, with init() before and cleanup() after it. The
// fixtures shared by several tests are made in initTestCase(), so a test must not alter `bare` or
// `stored`; those that need changes build their own window.
class TestMainWindow : public QObject {
    Q_OBJECT

    QStringList messages;
    // Owns the widgets that the pointers in `stored` refer to, so it has to live as long as
    // `stored` is used.
    std::unique_ptr<QMainWindow> bare;
    Ui::TForm1 stored;
    // The simulator window the main windows hide; its listing is not theirs, and no test
    // here reads it.
    veltrix::VectorListing simulatorListing;
    veltrix::MemoryTextField simulatorEdit8;
    // Constructed with simulatorListing and simulatorEdit8, which are members and therefore still
    // exist when cleanupTestCase() deletes the window.
    TForm2* Form2 = nullptr;
    // The one shown window that every row of everyButtonComposesItsLine clicks in: a window
    // for each row is slow, and crash-prone under Wine.
    std::unique_ptr<TForm1> composer;

private slots:
    // Runs once before the tests and before their _data slots, which is why
    // everyButtonComposesItsLine_data can already search `bare`.
    void initTestCase() {
        // The stored layout alone, before any handler has touched it.
        bare = std::make_unique<QMainWindow>();
        // Creates the widgets as children of `bare` and fills the pointers in `stored`. No TForm1
        // is involved, so texts and positions are those of the layout itself.
        stored.setupUi(bare.get());
        Form2 = new TForm2(simulatorListing, simulatorEdit8);
    }
    // init() drops the composer only when another test follows. If everyButtonComposesItsLine was
    // the last or the only test to run, its window is still there and goes here, while the
    // application object exists.
    void cleanupTestCase() {
        composer.reset();
        delete Form2;
        Form2 = nullptr;
    }
    // Runs before every data row, not just once per test function. The function name therefore
    // decides whether the composer stays: it survives from row to row and goes as soon as a
    // different test begins.
    void init() {
        if (qstrcmp(QTest::currentTestFunction(), "everyButtonComposesItsLine") != 0)
            composer.reset(); // its rows are done
        messages.clear();
        // Replaces the message box by a recorder, since a modal box would wait for a user and
        // stall the run. Tests compare `messages` with the exact texts expected, or check that it
        // is empty.
        Dialogs::hooks().message = [this](QWidget*, const QString& text) { messages << text; };
    }
    // Also removes the file and question hooks a test has set, so that no answer carries over into
    // the next row. The message hook goes with them and is set again by init().
    void cleanup() { Dialogs::resetHooks(); }

    // Builds one row for each command button from the grid tables, then one for each remaining
    // control, all checked by layout().
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        int number = 0;
        // Rows with four captions leave the fifth pointer null, which ends the inner loop early.
        // Six rows of four, six of five and a last one of four make 58 buttons.
        for (int row = 0; row < 13; ++row)
            for (int column = 0; column < 5 && GridCaptions[row][column]; ++column) {
                // Counts across rows, because the button names run on through the grid: Button24
                // ends the sixth row and Button25 starts the seventh.
                ++number;
                // OffColumn wins over the column's usual left edge. Button30 is in row 7, column
                // 0, and has no exception: left 205, top 13 + 32 * 7 = 237. Button9 in row 2 has
                // one: left 206 instead of 205, top 77.
                const QRect rect(OffColumn.value(number, ColumnLefts[column]), 13 + 32 * row, 94,
                                 26);
                // The captions contain "µ", so they are decoded as UTF-8 explicitly.
                QTest::addRow("Button%d", number) << QString("Button%1").arg(number) << rect
                                                  << QString::fromUtf8(GridCaptions[row][column]);
            }
        // The controls outside the grid follow no formula and are written out. ListBox1 has an
        // empty text because layout() reads a text only from buttons, line edits and combo boxes.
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
            QTest::newRow(o.name) << o.name << o.geometry << o.text;
    }
    // Looks the control up by its object name, so a renamed control fails at QVERIFY before its
    // geometry is read through a null pointer.
    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        auto* widget = bare->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        // Stays empty for a control of another type, which is what the ListBox1 row expects.
        QString shown;
        if (auto* button = qobject_cast<QPushButton*>(widget))
            shown = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            shown = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            shown = combo->currentText();
        QCOMPARE(shown, text);
    }

    void comboBoxes() {
        // Collects the entries in their order, so the comparisons below also fail when entries
        // merely change places.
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
        // A string_view need not end in a null character, so its length is passed along with its
        // data.
        for (const std::string_view board : veltrix::BoardNames)
            known << QString::fromUtf8(board.data(), int(board.size()));
        // Together with the literal list above, this ties the layout to BoardNames: a board added
        // in only one of the two places fails here.
        QCOMPARE(itemsOf(stored.ComboBox1), known);
        QCOMPARE(stored.ComboBox1->currentIndex(), 0);
        QCOMPARE(itemsOf(stored.ComboBox2),
                 (QStringList{"COM1:", "COM2:", "COM3", "COM4:", "COM5:", "COM6", "COM7", "COM8",
                              "COM9", "COM10:", "COM12:", "COM13", "COM14", "COM15:"}));
        // Index 3 is the fourth entry, "COM4:", the text layout_data expects in ComboBox2.
        QCOMPARE(stored.ComboBox2->currentIndex(), 3);
    }

    // An open selector shows its widest entry whole, and the selector keeps its size.
    void selectorListsAreAsWideAsTheirEntries_data() {
        QTest::addColumn<QString>("selector");
        QTest::newRow("board") << "ComboBox1";
        QTest::newRow("port") << "ComboBox2";
    }
    // Uses a complete, shown TForm1 instead of `bare`, because the popup needs a window on the
    // screen and the result may depend on what the form sets up.
    void selectorListsAreAsWideAsTheirEntries() {
        QFETCH(QString, selector);
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* combo = window.findChild<QComboBox*>(selector);
        // Taken before the wide entry goes in, as the reference for the last comparison: a
        // selector that grew with its entries would disturb the fixed layout.
        const QSize size = combo->size();
        const QString wide = "An entry far wider than the selector";
        // Inserted at the front so that it is the entry at row 0, which the checks below measure.
        combo->insertItem(0, wide);
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // The popup may become visible only after some events have been processed, so this polls
        // instead of checking once.
        QTRY_VERIFY(list->isVisible());
        const QRect entry = list->visualRect(list->model()->index(0, 0));
        // Two conditions are needed. An entry at least as wide as its size hint has room for its
        // whole text, and lying inside the viewport means that no part of it is cut off or has to
        // be scrolled to.
        QVERIFY2(
            entry.width() >= list->sizeHintForIndex(list->model()->index(0, 0)).width() &&
                list->viewport()->rect().contains(entry),
            qPrintable(QString("entry %1 wide, list %2").arg(entry.width()).arg(list->width())));
        QCOMPARE(combo->size(), size);
        combo->hidePopup();
    }

    // The expected order is not the numeric one: Edit8 comes after Button65, and Button66 comes
    // last, after both selectors and Edit9.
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

        // The focus chain is a ring, so the walk starts at ListBox1 and ends on coming back to it;
        // a do loop is needed because the start and the end are the same widget. The chain also
        // passes through widgets the layout does not name, such as the line edit inside an
        // editable combo box, and these are skipped by name.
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
        // The native window gets the title with the placeholder removed, as the program is not yet
        // changed. windowTitle() above returns the text as it was set, placeholder included.
        QCOMPARE(window.windowHandle()->title(), "Veltrix 3.0");
        QCOMPARE(window.pos(), QPoint(300, 159));
        // The client area below the menu bar, the status bar below it.
        const int menuBottom = window.menuBar()->geometry().bottom() + 1;
        QVERIFY(window.menuBar()->isVisible());
        // The client area keeps its 722 x 510 pixels whatever the height of the menu bar, which
        // depends on style and font; hence the positions are measured from menuBottom and not from
        // fixed numbers.
        QCOMPARE(window.centralWidget()->geometry(), QRect(0, menuBottom, 722, 510));
        QCOMPARE(window.statusBar()->geometry().top(), menuBottom + 510);
        // The menu bar in use has to be the one from the layout: QMainWindow::menuBar() creates an
        // empty one when none is installed.
        QCOMPARE(window.menuBar(), window.controlsForTests().MainMenu1);
        QCOMPARE(window.controlsForTests().MainMenu1->actions().size(), 6);
        QCOMPARE(window.Timer1->interval(), 10);
        QVERIFY(window.Timer1->isActive());
        QCOMPARE(items(window.controlsForTests().ListBox1),
                 (QStringList{QString(StartMarker.data()), QString(EndMarker.data())}));
        // The selection starts on the end marker, row 1, so the first command goes between the two
        // markers.
        QCOMPARE(window.controlsForTests().ListBox1->currentRow(), 1);
        // The drawing of the installed menu entry, which the desktop finds by the entry's name.
        QVERIFY(!window.windowIcon().pixmap(32, 32).isNull());
        // Read when first asked for, it is scaled once: at twice the pixels, twice the size.
        const QIcon icon = window.windowIcon();
        QCOMPARE(icon.pixmap(QSize(32, 32), 1.0).size(), QSize(32, 32));
        QCOMPARE(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
        QCOMPARE(icon.pixmap(QSize(32, 32), 2.0).devicePixelRatio(), 2.0);
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(128, 128)});
        // The entry's file name is put together from the desktop file name the application has
        // set, so the test fails if that name and the packaged file drift apart.
        QFile entry(QStringLiteral(VELTRIX_PACKAGING_DIR) + '/' +
                    QGuiApplication::desktopFileName() + ".desktop");
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        // On X11 the windows' class is the application name; the entry names it so that the
        // desktop matches the windows to their launcher.
        const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
        // Compares whole lines, so a longer class name that merely begins with the application's
        // name does not pass.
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
        // The right edge would be at 300 + 724 = 1024, past 853, so left becomes 853 - 724 = 129.
        // The bottom would be at 159 + 526 = 685, past 683, so top becomes 683 - 526 = 157.
        QTest::newRow("150 %: left and up")
            << QRect(300, 159, 724, 526) << screen << QPoint(129, 157);
        // A frame of exactly the screen's size has one place where it fits, the corner; this is
        // the border between moving a window and giving up on fitting it.
        QTest::newRow("exactly the screen") << QRect(300, 159, 853, 683) << screen << QPoint(0, 0);
        QTest::newRow("200 %: wider and taller")
            << QRect(300, 159, 724, 526) << QRect(0, 0, 640, 512) << QPoint(0, 0);
        // The two directions are settled separately: 900 is wider than 853, so left goes to the
        // screen's start, while 159 + 300 = 459 fits and top stays.
        QTest::newRow("too wide only") << QRect(300, 159, 900, 300) << screen << QPoint(0, 159);
        QTest::newRow("left of the screen") << QRect(-50, -20, 100, 100) << screen << QPoint(0, 0);
        // The limits count from the available area's own corner, not from zero. Left 300 lies
        // before 1280 and moves there; the area ends at 30 + 653 = 683, so top becomes 683 - 526 =
        // 157.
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

    // Each command button names its command beside its Tag, and both agree with the command
    // table: a Tag left behind by a new row, or a button put in another's place, is found.
    void commandButtonsNameTheirCommand_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value"); // invalid: the property is taken away
        QTest::addColumn<QStringList>("faults");
        // Button57 is "Nop", Button58 "Rem", Button18 "Goto", Button4 "D = ".
        const QString nop = QString::number(tagOf(Opcode::Nop));
        // The numbers in the expected messages come from the command table, so adding a row to the
        // table does not break these texts.
        const QString rem = QString::number(RemarkCommandTag);
        const QString goTo = QString::number(tagOf(Opcode::Goto));
        const QString loadD = QString::number(tagOf(Opcode::LoadD));
        // An empty button name means that nothing is altered: the layout as it stands must give no
        // fault.
        QTest::newRow("as stored") << ""
                                   << "" << QVariant() << QStringList{};
        // One wrong Tag shows up three times: the button disagrees with its name, its own command
        // has lost its button, and the other command now has two.
        QTest::newRow("a button took Rem's Tag")
            << "Button57"
            << "Tag" << QVariant(RemarkCommandTag)
            << QStringList{"Button57 names \"Nop\", whose Tag is " + nop + ", but has Tag " + rem +
                               " (\"Rem\")",
                           "No button has the Tag of \"Nop\" (Tag " + nop + ")",
                           "Button57 and Button58 both have the Tag of \"Rem\" (Tag " + rem + ")"};
        // CommandCount is the first number past the last row, so it tests the exact limit.
        QTest::newRow("a Tag past the table")
            << "Button58"
            << "Tag" << QVariant(CommandCount)
            << QStringList{"Button58 has Tag " + QString::number(CommandCount) +
                               ", which is no row of the " + QString::number(CommandCount) +
                               " commands",
                           "No button has the Tag of \"Rem\" (Tag " + rem + ")"};
        // Setting an invalid QVariant removes a dynamic property. The Tag stays, so the command
        // still has its button and only the absent name is reported.
        QTest::newRow("a button without its name")
            << "Button18"
            << "command" << QVariant()
            << QStringList{"Button18 has Tag " + goTo + " (\"Goto\") but names no command"};
        QTest::newRow("a name the table lacks")
            << "Button57"
            << "command" << QVariant("Halt")
            << QStringList{"Button57 names the command \"Halt\", which the command table does "
                           "not have"};
        // Which button holds a command is judged by Tag, not by name, so Button59 does not count
        // as a second button for "Nop" and there is one fault only.
        QTest::newRow("a file button with a name")
            << "Button59"
            << "command" << QVariant("Nop")
            << QStringList{"Button59 names the command \"Nop\" but has no Tag"};
        QTest::newRow("a file button with a Tag")
            << "Button59"
            << "Tag" << QVariant(tagOf(Opcode::LoadD))
            << QStringList{"Button59 has Tag " + loadD + " (\"LoadD\") but names no command",
                           "Button4 and Button59 both have the Tag of \"LoadD\" (Tag " + loadD +
                               ")"};
    }
    void commandButtonsNameTheirCommand() {
        QFETCH(QString, button);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(QStringList, faults);
        // Each row alters a layout of its own, so `bare` keeps the stored values for the other
        // tests.
        QMainWindow window;
        Ui::TForm1 layout;
        layout.setupUi(&window);
        if (!button.isEmpty())
            window.findChild<QPushButton*>(button)->setProperty(qPrintable(property), value);
        // As one text, so that a failure shows every fault.
        QCOMPARE(layoutCommandFaults(window).join('\n'), faults.join('\n'));
    }

    // The file buttons have no Tag: a click does their own work and composes no command.
    void fileButtonsComposeNothing() {
        // An empty file name is what a cancelled dialog returns, so Open and Save end without
        // touching a file.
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

    // Each command button names the command of its row in ButtonLines and, clicked in an
    // empty program, inserts its line; a command button without a row fails. Its Tag agrees with
    // the name (commandButtonsNameTheirCommand), so the Tag is tested too.
    void everyButtonComposesItsLine_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("line");
        QStringList listed;
        for (const auto& row : ButtonLines) {
            QTest::newRow(row.button) << row.button << QString::fromUtf8(row.caption) << row.command
                                      << QString::fromUtf8(row.line);
            listed << row.button;
        }
        const QString none = "(no row)";
        // Goes the other way, from the layout to the table: a command button absent from
        // ButtonLines gets a row whose caption, "(no row)", cannot match, so it fails under its
        // own name.
        for (const veltrix::CommandButton& button : layoutCommandButtons(*bare))
            if (!listed.contains(QString::fromStdString(button.name)))
                QTest::addRow("%s has no row", button.name.c_str())
                    << QString::fromStdString(button.name) << none << none << none;
    }
    void everyButtonComposesItsLine() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, command);
        QFETCH(QString, line);
        // Made on demand, not in the first row of the table, so that a single row chosen on the
        // command line works too.
        if (!composer) {
            composer = std::make_unique<TForm1>();
            composer->show();
            QVERIFY(QTest::qWaitForWindowExposed(composer.get()));
        }
        TForm1& window = *composer;
        // New, the last row's line thrown away: the program and its counters as at start.
        Dialogs::hooks().question = [](QWidget*, const QString&, QMessageBox::StandardButtons,
                                       QMessageBox::StandardButton) {
            return QMessageBox::Discard;
        };
        QTest::mouseClick(window.findChild<QPushButton*>("Button61"), Qt::LeftButton);
        // Filled after New, so the button reads these texts whatever New or an earlier row left in
        // the fields. Each text is different, so a command that reads the wrong field gives a
        // different line. FieldTexts counts from 0 and the fields from 1: FieldTexts[0], "11",
        // goes into Edit1.
        for (int i = 0; i < 7; ++i)
            window.findChild<QLineEdit*>(QString("Edit%1").arg(i + 1))->setText(FieldTexts[i]);
        auto* pushButton = window.findChild<QPushButton*>(button);
        QVERIFY(pushButton);
        QCOMPARE(pushButton->text(), caption);
        QCOMPARE(pushButton->property(CommandProperty).toString(), command);
        QTest::mouseClick(pushButton, Qt::LeftButton);
        // Comparing the whole list shows that the click inserted exactly one line and left both
        // markers in place.
        QCOMPARE(
            items(window.findChild<QListWidget*>("ListBox1")),
            (QStringList{QString(StartMarker.data()), blanks(line), QString(EndMarker.data())}));
        QVERIFY(messages.isEmpty());
    }

    // A refused command reaches the message box and changes nothing.
    void refusedClickShowsMessage_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The message writes the hex prefix as "$", although the field holds "0x".
        QTest::newRow("bad hex") << "Button1" << 1 << "0xZZ"
                                 << "\"$ZZ\" is an invalid integer";
        // A label takes the number after the one in Edit5, so 255 asks for 256, the first number
        // out of range.
        QTest::newRow("label past 255") << "Button17" << 5 << "255"
                                        << "Label number 256 is outside 0 to 255";
        // A jump takes the number in its field unchanged, so 300 is reported as 300.
        QTest::newRow("jump past 255") << "Button21" << 6 << "300"
                                       << "Label number 300 is outside 0 to 255";
    }
    void refusedClickShowsMessage() {
        QFETCH(QString, button);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TForm1 window;
        auto* edit = window.findChild<QLineEdit*>(QString("Edit%1").arg(field));
        edit->setText(text);
        QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
        // Exactly one message: the refusal must not be reported twice.
        QCOMPARE(messages, QStringList{message});
        QCOMPARE(window.controlsForTests().ListBox1->count(), 2);
        QCOMPARE(window.controlsForTests().ListBox1->currentRow(), 1);
        QCOMPARE(edit->text(), text);
        // Both label fields must come through a refusal unchanged. The field under test still
        // holds the text typed, and the other its stored value, "0" for Edit5 and "1" for Edit6.
        QCOMPARE(window.controlsForTests().Edit5->text(), field == 5 ? text : "0");
        QCOMPARE(window.controlsForTests().Edit6->text(), field == 6 ? text : "1");
        // A refused command must not use up a program address, or the lines after it would be
        // numbered with a gap.
        QCOMPARE(window.editor().NextAddress, 0);
    }

    // The list box keeps the selection on the same line when one is inserted above it, and
    // scrolls its end into view.
    void insertAboveSelectionInTheListBox() {
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Makes the list long, 42 entries with the markers, so that its end can lie outside the
        // view and the scrolling has something to do.
        for (int i = 0; i < 40; ++i)
            QTest::mouseClick(window.controlsForTests().Button57, Qt::LeftButton);
        QListWidget* list = window.controlsForTests().ListBox1;
        // Selects the first Nop. The new line takes row 1 and pushes that Nop to row 2, where the
        // selection has to follow it.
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
        // The form is only told of the simulator window; Form2 stays with the test class and
        // outlives this local window.
        window.setSimulatorWindow(Form2);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidget* list = window.controlsForTests().ListBox1;
        // Leaves the start marker in row 0, A, B and C in rows 1 to 3, and the end marker in row
        // 4.
        for (QPushButton* b : {window.controlsForTests().Button1, window.controlsForTests().Button2,
                               window.controlsForTests().Button3})
            QTest::mouseClick(b, Qt::LeftButton);

        Form2->show();
        list->setCurrentRow(2);
        QTest::keyClick(list, Qt::Key_Up);
        QVERIFY(Form2->isHidden());
        QCOMPARE(list->currentRow(), 1);

        // Deletes "A = 1" in row 1. The lines below move up, and the selection stays on row 1,
        // which is now "B = 1".
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(items(list).mid(1, 2),
                 (QStringList{blanks("0x0201··B·=·1"), blanks("0x0301··C·=·1")}));
        QCOMPARE(list->currentRow(), 1);

        // The start marker cannot be deleted: the two markers and the lines for B and C remain,
        // four entries.
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->count(), 4);

        Form2->show();
        // Row 3 is now the end marker, so the Nop is inserted at the program's end. Composing a
        // command hides the simulator window just as a key in the listing does.
        list->setCurrentRow(3);
        QTest::mouseClick(window.controlsForTests().Button57, Qt::LeftButton);
        QVERIFY(Form2->isHidden());
    }

    // The expected codes are Windows virtual-key codes. Letters and digits have their ASCII
    // values, Q being 81 and 7 being 55; F1 is 112, so F12 is 112 + 11 = 123. Both Enter keys
    // share 13, and a key without a code gives 0.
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
        // Delivery has to return normally with false, the event counting as not handled, instead
        // of letting the exception through to this test.
        QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
        QCOMPARE(messages, QStringList{"raised in a handler"});
    }
};

// The test needs this Application and not a plain QApplication, because
// errorEscapingAHandlerIsShown relies on its handling of exceptions. It is declared before the
// test object and so destroyed after it, as widgets require. The exit code is qExec's result,
// which is nonzero when a test fails.
int main(int argc, char* argv[]) {
    Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
