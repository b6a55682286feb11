// The main menu in the shown main window: every entry with its text, mnemonic and keys, doing
// what its button or key does, chosen with the mouse or by its keys; the entries that cannot
// act now disabled; the zoom of both windows; the recent files; the examples; the handout;
// the command buttons' tooltips.
#include "active_window.h"
#include "application.h"
#include "debugger_menu.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "handout.h"
#include "monitor_window.h"
#include "program/command_help.h"
#include "program/listing.h"
#include "ui_form1.h"
#include "ui_form2.h"
#include "user_settings.h"
#include "zoom.h"

#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolTip>
#include <QtTest>

#include <functional>

namespace {

// Finds an entry by its whole text, mnemonic mark and ellipsis character included: "&Open…"
// matches, "Open" does not. The first match is taken; null when there is none.
QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Opens `menu` from the menu bar with the mouse and clicks `action` in it; false, and the menu
// closed, when the open menu shows the entry disabled.
bool choose(TForm1& window, QMenu* menu, QAction* action) {
    QMenuBar* bar = window.menuBar();
    // actionGeometry() is in the bar's own coordinates, so the click lands on the middle of the
    // menu's title.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }))
        return false;
    // Read only now that the menu is open, so a state that is set as the menu opens is the one
    // tested.
    if (!action->isEnabled()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    // The menu closing is the sign that the entry was taken; a menu still open when the wait runs
    // out counts as not chosen.
    return QTest::qWaitFor([&] { return !menu->isVisible(); });
}

// The file's text as UTF-8, or an empty string when it cannot be opened. It is opened without
// QIODevice::Text, so CR LF line ends stay as they are; exampleAndHandout() splits on them.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The window's rows from first to last, the marks included, as plain strings, so that two states
// of the program can be compared as a whole.
QStringList listing(TForm1& window) {
    QStringList lines;
    for (int i = 0; i < window.listing().count(); ++i)
        lines << QString::fromStdString(window.listing().line(i));
    return lines;
}

} // namespace

using Check = std::function<void(TForm1&, TForm2&)>;
// Lets a Check be held in a QVariant, as the "effect" column of entries_data() needs. The macro
// must stand outside any namespace and before the type's first use as a column.
Q_DECLARE_METATYPE(Check)

class TestMainMenu : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Texts of the message boxes, in the order shown. entries() empties it before its second pass,
    // since its checks ask for exactly one.
    QStringList messages;
    // The names the window put forward in its save dialog, one for each time it asked.
    QStringList saveProposals;
    // The path the save dialog gives back. init() empties it, so a test that wants a file written
    // sets it first.
    QString saveAnswer;
    QList<QUrl> opened;
    int openDialogs = 0;
    // Declared before form2, which is built from its listing and its edit8; members are destroyed
    // in reverse order, so form2 goes first.
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;

    // Puts recording answers in place of the dialogs, so no box waits for a person. The hooks last
    // until Dialogs::resetHooks(), so a test that calls cleanup() in its middle must call this
    // again.
    void answerDialogs() {
        Dialogs::hooks().message = [this](QWidget*, const QString& text) { messages << text; };
        // Discard lets New and Quit go ahead although entries() has just changed the program.
        Dialogs::hooks().question = [](QWidget*, const QString&, QMessageBox::StandardButtons,
                                       QMessageBox::StandardButton) {
            return QMessageBox::Discard;
        };
        // Counts the request and gives back no path, so the program stays as it is.
        Dialogs::hooks().openFile = [this](QWidget*, const QString&) {
            ++openDialogs;
            return QString();
        };
        Dialogs::hooks().saveFile = [this](QWidget*, const QString& preset) {
            saveProposals << preset;
            return saveAnswer;
        };
        // Records the address and reports success, so no viewer is started for the printed
        // handout.
        Dialogs::hooks().openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
    }

    // Adds a line as a user would, by clicking the button whose Tag belongs to the opcode. Tag is
    // tested for being there first, because toInt() of an absent property is 0 and would pass for
    // a real tag 0. The opcode must have a button in the window.
    void composeLine(veltrix::Opcode opcode) {
        QPushButton* button = nullptr;
        for (QPushButton* b : form1->findChildren<QPushButton*>())
            if (b->property("Tag").isValid() &&
                b->property("Tag").toInt() == veltrix::tagOf(opcode))
                button = b;
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    // Runs once before the tests. Should the folder change fail here, Qt Test runs none of them.
    void initTestCase() {
        QVERIFY(QDir::setCurrent(dir.path())); // the settings file
        qRegisterMetaType<Check>();
    }

    // Runs before each test and each data row, so every row of entries() starts with new windows,
    // an empty program and empty records. The hooks and the settings are put in place before the
    // windows are made.
    void init() {
        answerDialogs();
        messages.clear();
        saveProposals.clear();
        saveAnswer.clear();
        opened.clear();
        openDialogs = 0;
        // A new TForm1 comes up at the saved zoom, as zoomBothWindows() shows, so the value a
        // former test left must be replaced before form1 is made.
        Zoom::savePercent(Zoom::ActualPercent);
        // The recent files are kept in the settings and outlive the windows; exampleAndHandout()
        // relies on starting with none.
        userSettings()->remove("files/recent");
        form1 = std::make_unique<TForm1>();
        form2 = std::make_unique<TForm2>(form1->listing(), form1->edit8());
        // form1 gets a plain pointer; the fixture goes on owning the simulator window.
        form1->setSimulatorWindow(form2.get());
        form1->show();
        // Shortcuts work only in the active window, so the key presses of the tests need this.
        QVERIFY(makeActive(form1.get()));
    }

    // Besides Qt Test, zoomBothWindows() calls this itself to stand for the end of a session, so
    // it has to cope with being run twice around one test.
    void cleanup() {
        // The lesson is a window of its own that the two forms' release is not relied on to
        // remove; left open, the next row would find it and take it for its own.
        if (lesson())
            delete lesson();
        // The simulator window goes before the main window whose listing it was built from.
        form2.reset();
        form1.reset();
        Dialogs::resetHooks();
        // Sets the zoom in force but not the saved one: after this call in zoomBothWindows() the
        // next TForm1 still comes up at 125 %.
        Zoom::setPercent(Zoom::ActualPercent);
    }

    // Finds the first lesson's window by its object name. Though it stands among the private
    // slots, Qt Test does not run it as a test, since only slots returning void are taken.
    QWidget* lesson() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "FirstProgram")
                return window;
        return nullptr;
    }

    // Each entry: its menu, its text with the mnemonic, its keys, and its effect, chosen
    // with the mouse, then (where it has keys) by its first key, in the shown window.
    void entries_data() {
        // The names and types here must match the QFETCH lines of entries(). "menu" is a key of
        // its map of menus, "keys" the shortcuts in order joined by ", ", and "effect" a check run
        // after the mouse and again after the first key.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<Check>("effect");
        // For rows that entries() checks by their text or by their button's click, and for those
        // with nothing more to check.
        const Check none = [](TForm1&, TForm2&) {};
        QTest::newRow("New") << "file"
                             << "&New"
                             << "Ctrl+N" << Check([](TForm1& f, TForm2&) {
                                    QCOMPARE(f.listing().count(),
                                             2); // the line composed first is gone
                                });
        QTest::newRow("Open") << "file"
                              << "&Open…"
                              << "Ctrl+O" << none;
        QTest::newRow("Save") << "file"
                              << "&Save…"
                              << "Ctrl+S" << none;
        QTest::newRow("Export PDF") << "file"
                                    << "&Export PDF…"
                                    << "" << none;
        QTest::newRow("Print") << "file"
                               << "&Print…"
                               << "Ctrl+P" << none;
        // One line was composed between the start and end marks, so the listing falls from 3 rows
        // to 2.
        QTest::newRow("Undo") << "edit"
                              << "&Undo"
                              << "Ctrl+Z" << Check([](TForm1& f, TForm2&) {
                                     QCOMPARE(f.listing().count(), 2);
                                 });
        // Has no effect of its own here: entries() must undo first and then looks for the 3 rows
        // itself.
        QTest::newRow("Redo") << "edit"
                              << "&Redo"
                              << "Ctrl+Y, Ctrl+Shift+Z" << none;
        QTest::newRow("Cut") << "edit"
                             << "Cu&t"
                             << "Ctrl+X" << none;
        QTest::newRow("Copy") << "edit"
                              << "&Copy"
                              << "Ctrl+C" << none;
        QTest::newRow("Paste") << "edit"
                               << "&Paste"
                               << "Ctrl+V" << none;
        QTest::newRow("Delete") << "edit"
                                << "&Delete"
                                << "Del" << none;
        QTest::newRow("Move Up") << "edit"
                                 << "Mo&ve Up"
                                 << "Alt+Up" << none;
        QTest::newRow("Move Down") << "edit"
                                   << "Move Do&wn"
                                   << "Alt+Down" << none;
        QTest::newRow("Change Operand") << "edit"
                                        << "C&hange Operand…"
                                        << "F2" << none;
        // One step up from 100 %. entries() goes back to 100 before pressing the key, so the same
        // 125 holds for both passes.
        QTest::newRow("Zoom In") << "view"
                                 << "Zoom &In"
                                 << "Ctrl++, Ctrl+=, Ctrl+Num++"
                                 << Check([](TForm1&, TForm2&) { QCOMPARE(Zoom::percent(), 125); });
        QTest::newRow("Zoom Out") << "view"
                                  << "Zoom &Out"
                                  << "Ctrl+-, Ctrl+Num+-"
                                  << Check([](TForm1&, TForm2&) { QCOMPARE(Zoom::percent(), 75); });
        // At 100 % there is nothing to go back to, so entries() accepts this entry being disabled.
        QTest::newRow("Actual Size") << "view"
                                     << "&Actual Size"
                                     << "Ctrl+0, Ctrl+Num+0" << none;
        QTest::newRow("Run") << "board"
                             << "&Run"
                             << "" << none;
        QTest::newRow("EEPROM") << "board"
                                << "&EEPROM"
                                << "" << none;
        QTest::newRow("Stop") << "board"
                              << "&Stop"
                              << "" << none;
        QTest::newRow("Go") << "board"
                            << "&Go"
                            << "" << none;
        QTest::newRow("Simulate") << "simulator"
                                  << "&Simulate"
                                  << ""
                                  << Check([](TForm1&, TForm2& f2) { QVERIFY(f2.isVisible()); });
        // The button's caption is the sign of a running simulation: it reads "Stop" once the
        // program has been started.
        QTest::newRow("Start/Stop")
            << "simulator"
            << "Start/S&top"
            << "" << Check([](TForm1&, TForm2& f2) {
                   QCOMPARE(f2.controlsForTests().Button9->text(), QString("Stop"));
               });
        QTest::newRow("Step") << "simulator"
                              << "Ste&p"
                              << "" << none;
        // Captures the test object to reach lesson(), which is null until the window has been
        // opened.
        QTest::newRow("First Program")
            << "help"
            << "&First Program"
            << "" << Check([this](TForm1&, TForm2&) {
                   QWidget* window = lesson();
                   QVERIFY(window && window->isVisible());
                   const auto* text = window->findChild<QTextBrowser*>();
                   QVERIFY(text->toPlainText().contains("Your first program"));
                   // Its pictures are shipped with it.
                   const QVariant picture = text->document()->resource(
                       QTextDocument::ImageResource, QUrl("images/main-window.png"));
                   QVERIFY(picture.isValid() && !picture.value<QImage>().isNull());
               });
        // The tab between key and name is part of the text looked for.
        QTest::newRow("Keyboard Shortcuts") << "help"
                                            << "&Keyboard Shortcuts"
                                            << "" << Check([this](TForm1&, TForm2&) {
                                                   QCOMPARE(messages.size(), 1);
                                                   QVERIFY(messages[0].contains("Ctrl+Z\tUndo"));
                                                   QVERIFY(messages[0].contains("F2"));
                                               });
        QTest::newRow("About") << "help"
                               << "&About Veltrix"
                               << "" << Check([this](TForm1&, TForm2&) {
                                      QCOMPARE(messages.size(), 1);
                                      QVERIFY(messages[0].contains("Veltrix 3.0"));
                                      QVERIFY(messages[0].contains("MIT"));
                                  });
        // The window being hidden is the effect; entries() ends the row there, with no window left
        // to press keys in.
        QTest::newRow("Quit") << "file"
                              << "&Quit"
                              << "Ctrl+Q"
                              << Check([](TForm1& f, TForm2&) { QVERIFY(!f.isVisible()); });
    }

    // Takes one row through its menu: finds the entry, compares its keys and mnemonic, prepares a
    // state in which it can act, chooses it with the mouse and checks the result, then repeats
    // that with its first key. A QCOMPARE or QVERIFY that fails leaves the function at once.
    void entries() {
        QFETCH(QString, menu);
        QFETCH(QString, text);
        QFETCH(QString, keys);
        QFETCH(Check, effect);
        const MainMenu& m = form1->mainMenu();
        const QMap<QString, QMenu*> menus = {{"file", m.file},           {"edit", m.edit},
                                             {"view", m.view},           {"board", m.board},
                                             {"simulator", m.simulator}, {"help", m.help}};
        QAction* action = entry(menus[menu], text);
        QVERIFY2(action, qPrintable(text));
        QStringList shown;
        for (const QKeySequence& key : action->shortcuts())
            shown << key.toString();
        // toString() gives the portable form unless told otherwise, so the column can hold
        // "Ctrl+Z" whatever the platform's own notation is.
        QCOMPARE(shown.join(", "), keys);
        // A mnemonic of its own in its menu.
        const QChar mnemonic = text.at(text.indexOf('&') + 1).toLower();
        // Compared in lower case, as a mnemonic takes either: "Move Do&wn" has w and "Mo&ve Up"
        // has v. Entries without a mark are passed over here; everyEntryHasItsMnemonic() asks for
        // one.
        for (const QAction* other : menus[menu]->actions())
            if (other != action && other->text().contains('&'))
                QVERIFY2(other->text().at(other->text().indexOf('&') + 1).toLower() != mnemonic,
                         qPrintable(other->text()));

        // What it does: the same as its button.
        const QMap<QString, QPushButton*> buttons = {
            {"&New", form1->controlsForTests().Button61},
            {"&Open…", form1->controlsForTests().Button59},
            {"&Save…", form1->controlsForTests().Button60},
            {"&Run", form1->controlsForTests().Button62},
            {"&EEPROM", form1->controlsForTests().Button63},
            {"&Stop", form1->controlsForTests().Button64},
            {"&Go", form1->controlsForTests().Button65},
            {"&Simulate", form1->controlsForTests().Button66},
            {"Start/S&top", form2->controlsForTests().Button9},
            {"Ste&p", form2->controlsForTests().Button10}};
        composeLine(veltrix::Opcode::Increment);        // a change to undo, a program to throw away
        // Start/Stop is disabled while the simulator window is hidden, so the window is opened
        // first. Simulate is left out because opening the window is its own effect.
        if (menu == "simulator" && text != "&Simulate") // its buttons in the shown window
            QTest::mouseClick(form1->controlsForTests().Button66, Qt::LeftButton);
        if (text == "Ste&p") // a step is offered while the program runs
            QTest::mouseClick(form2->controlsForTests().Button9, Qt::LeftButton);
        // Made after the clicks that prepare the state, so those on Button66 and Button9 are not
        // counted. An entry without a button watches Button1 merely to have a valid sender; its
        // count is never looked at.
        QSignalSpy clicked(buttons.value(text, form1->controlsForTests().Button1),
                           &QPushButton::clicked);
        // Redo needs something undone: the composed line goes from 3 rows to 2 here, and back to 3
        // below.
        if (text == "&Redo")
            form1->undo();
        // With the end mark selected after composing, the entries that work on selected lines may
        // be disabled; Paste depends on the clipboard, and Actual Size on the zoom. For these a
        // refusal ends the row; for others it is a failure.
        if (!choose(*form1, menus[menu], action)) {
            QVERIFY2(text.contains("Cu&t") || text == "&Copy" || text == "&Delete" ||
                         text.startsWith("Mo") || text.startsWith("C&hange") || text == "&Paste" ||
                         text == "&Actual Size",
                     qPrintable(text + " is disabled"));
            return;
        }
        // Exactly one click: the entry goes through its button and does not act a second time
        // beside it.
        if (buttons.contains(text))
            QCOMPARE(clicked.count(), 1);
        if (text == "&Open…")
            QCOMPARE(openDialogs, 1);
        // A program without a name is proposed under the bare pattern.
        if (text == "&Save…")
            QCOMPARE(saveProposals, QStringList{"*.vtrx"});
        if (text == "&Export PDF…")
            QCOMPARE(saveProposals, QStringList{"program.pdf"});
        // Printing goes by way of a PDF handed to the system's viewer, so the file must be on the
        // disk, and not empty, by the time the address is opened.
        if (text == "&Print…") {
            QCOMPARE(opened.size(), 1);
            QVERIFY(opened[0].toLocalFile().endsWith("/program.pdf"));
            QVERIFY(QFileInfo(opened[0].toLocalFile()).size() > 0);
        }
        if (text == "&Redo")
            QCOMPARE(form1->listing().count(), 3);
        effect(*form1, *form2);
        // The second pass is left out where there are no keys, where Quit has hidden the window,
        // and for Move, Delete and Change Operand, whose keys belong to the listing and not to the
        // whole window.
        if (keys.isEmpty() || text == "&Quit" || text.startsWith("Mo") || text == "&Delete" ||
            text.startsWith("C&hange"))
            return;

        // Its first key does the same, in the main window and in the simulator window.
        if (text.startsWith("Zoom"))
            Zoom::setPercent(Zoom::ActualPercent);
        // The first pass took the composed line away; without a new one the key would have nothing
        // to undo or clear, and the check for 2 rows would pass even if it did nothing.
        if (text == "&New" || text == "&Undo")
            composeLine(veltrix::Opcode::Increment);
        // The first pass redid the only undone change, so it is undone again.
        if (text == "&Redo")
            form1->undo();
        // From here the records hold only what the key brings about, so the counts of 1 below
        // cannot come from the mouse pass.
        messages.clear();
        saveProposals.clear();
        opened.clear();
        openDialogs = 0;
        clicked.clear();
        QTest::keySequence(form1.get(), action->shortcuts().first());
        if (buttons.contains(text))
            QCOMPARE(clicked.count(), 1);
        if (text == "&Redo")
            QCOMPARE(form1->listing().count(), 3);
        if (text == "&Print…")
            QCOMPARE(opened.size(), 1);
        if (text == "&Open…")
            QCOMPARE(openDialogs, 1);
        effect(*form1, *form2);
    }

    // The keys of the listing act in the listing only, and once.
    void listingKeysStayTheListings() {
        // Two lines between the marks make 4 rows. Were Delete handled both by the list and by the
        // menu's shortcut, 2 would be left instead of 3.
        composeLine(veltrix::Opcode::Increment);
        composeLine(veltrix::Opcode::Increment);
        form1->controlsForTests().ListBox1->setFocus();
        form1->listing().setSelectedIndex(1);
        QTest::keyClick(form1->controlsForTests().ListBox1, Qt::Key_Delete);
        QCOMPARE(form1->listing().count(), 3); // one line gone, not two
        // Del in an operand field is the field's.
        form1->controlsForTests().Edit1->setFocus();
        form1->controlsForTests().Edit1->setText("12");
        // With the cursor before the 1, Delete turns "12" into "2".
        form1->controlsForTests().Edit1->setCursorPosition(0);
        QTest::keyClick(form1->controlsForTests().Edit1, Qt::Key_Delete);
        QCOMPARE(form1->controlsForTests().Edit1->text(), QString("2"));
        QCOMPARE(form1->listing().count(), 3);
        // Alt+Down still opens a selector's list.
        form1->controlsForTests().ComboBox1->setFocus();
        // Alt+Down is also the key of Move Down, and the focused selector must get it first.
        QTest::keyClick(form1->controlsForTests().ComboBox1, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(form1->controlsForTests().ComboBox1->view()->isVisible());
        form1->controlsForTests().ComboBox1->hidePopup();
        QCOMPARE(form1->listing().count(), 3);
    }

    // One walk through the states, where each step builds on the one before: nothing done, text on
    // the clipboard, two lines composed, the simulator shown, the zoom at its ends.
    void disabledStates() {
        const MainMenu& m = form1->mainMenu();
        // Opens the menu with the mouse, reads the entry and closes the menu again. The entry must
        // be in that menu, as its pointer is used unchecked.
        const auto enabled = [&](QMenu* menu, const QString& text) {
            // As the user sees it: with the menu open.
            QMenuBar* bar = form1->menuBar();
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->actionGeometry(menu->menuAction()).center());
            const bool on = entry(menu, text)->isEnabled();
            // A menu left open would take the next click on the bar as the one that closes it.
            menu->close();
            return on;
        };
        QVERIFY(!enabled(m.edit, "&Undo"));
        QVERIFY(!enabled(m.edit, "&Redo"));
        QVERIFY(!enabled(m.edit, "&Copy")); // the end mark is selected
        QVERIFY(!enabled(m.edit, "&Delete"));
        QVERIFY(!enabled(m.simulator, "Start/S&top")); // the simulator window is hidden
        QVERIFY(!enabled(m.file, "Open &Recent"));     // nothing opened yet
        // The clipboard is shared with other tests and programs, so it is emptied before Paste is
        // expected to be off.
        QGuiApplication::clipboard()->clear();
        QVERIFY(!enabled(m.edit, "&Paste"));
        QGuiApplication::clipboard()->setText("0x2800  A = A + 1");
        QVERIFY(enabled(m.edit, "&Paste"));

        composeLine(veltrix::Opcode::LoadA);     // an operand
        composeLine(veltrix::Opcode::Increment); // none
        // Rows are now 0 the start mark, 1 LoadA, 2 Increment, 3 the end mark. Row 1 has an
        // operand, and nothing but the start mark above it.
        form1->listing().setSelectedIndex(1);
        QVERIFY(enabled(m.edit, "&Undo"));
        QVERIFY(enabled(m.edit, "&Copy"));
        QVERIFY(enabled(m.edit, "C&hange Operand…"));
        QVERIFY(!enabled(m.edit, "Mo&ve Up")); // the first line
        QVERIFY(enabled(m.edit, "Move Do&wn"));
        // Increment has no operand, and below it is only the end mark.
        form1->listing().setSelectedIndex(2);
        QVERIFY(!enabled(m.edit, "C&hange Operand…"));
        QVERIFY(!enabled(m.edit, "Move Do&wn")); // the last line
        QTest::mouseClick(form1->controlsForTests().Button66, Qt::LeftButton);
        QVERIFY(enabled(m.simulator, "Start/S&top"));

        // Zoom steps that do not fit the 1280 x 1024 screen are not offered.
        form1->setZoom(175);
        // The main window's content is 722 wide at 100 % (1083 at 150 %), so about 1264 at 175 %,
        // which fits into 1280; at 200 % it would be 1444.
        QCOMPARE(Zoom::percent(), 175);
        QVERIFY(!enabled(m.view, "Zoom &In"));
        // The shortcut of a disabled entry must do nothing either.
        QTest::keySequence(form1.get(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
        QCOMPARE(Zoom::percent(), 175);
        form1->setZoom(50);
        QVERIFY(!enabled(m.view, "Zoom &Out"));
    }

    // Both windows at once, from their layouts, and the zoom kept for the next start.
    void zoomBothWindows() {
        QTest::mouseClick(form1->controlsForTests().Button66, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(form2.get()));
        // Showing the simulator may have taken the activation, and the zoom keys are to go to the
        // main window first.
        form1->activateWindow();
        QVERIFY(makeActive(form1.get()));
        // The geometry and font at 100 %, taken before any zoom, against which the later sizes are
        // reckoned.
        const QRect button1 = form1->controlsForTests().Button1->geometry();
        const QRect start = form2->controlsForTests().Button9->geometry();
        const qreal font = form1->controlsForTests().Button1->font().pointSizeF();
        QTest::keySequence(form1.get(), QKeySequence(Qt::CTRL | Qt::Key_Equal));
        QTest::keySequence(form1.get(), QKeySequence(Qt::CTRL | Qt::Key_Equal));
        QCOMPARE(Zoom::percent(), 150);
        // 205 x 1.5 = 307.5 and 13 x 1.5 = 19.5, rounded up to 308 and 20. Scaled from the 125 %
        // step instead of the layout, the left edge would be 256 x 1.2 = 307.2, thus 307: rounding
        // must not add up over the steps.
        QCOMPARE(form1->controlsForTests().Button1->geometry(),
                 QRect(308, 20, 141, 39)); // 205, 13, 94 x 26
        QCOMPARE(form1->centralWidget()->size(), QSize(1083, 765));
        QCOMPARE(form2->controlsForTests().Button9->geometry().topLeft(), start.topLeft() * 1.5);
        QCOMPARE(form2->controlsForTests().Button9->width(), qRound(start.width() * 1.5));
        QCOMPARE(form1->controlsForTests().Button1->font().pointSizeF(), font * 1.5);
        // The keys work in the simulator window too.
        form2->activateWindow();
        QVERIFY(makeActive(form2.get()));
        // One step down from the 150 % set in the other window gives 125 %, so the two share one
        // zoom.
        QTest::keySequence(form2.get(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
        QCOMPARE(Zoom::percent(), 125);

        // The next start comes up at the zoom left.
        cleanup();
        // cleanup() has also taken the dialog hooks away.
        answerDialogs();
        TForm1 again;
        QCOMPARE(Zoom::percent(), 125);
        // 722 x 1.25 = 902.5 and 510 x 1.25 = 637.5, both rounded up.
        QCOMPARE(again.centralWidget()->size(), QSize(903, 638));
        // Back at 100 % the button must have exactly its first geometry and font, also in a window
        // that was never shown at that zoom before.
        again.setZoom(100);
        QCOMPARE(again.controlsForTests().Button1->geometry(), button1);
        QCOMPARE(again.controlsForTests().Button1->font().pointSizeF(), font);
        init(); // for cleanup()
    }

    // A window that follows the zoom may lose and gain controls; a dialog over it keeps its
    // own size.
    void zoomOfChangingWindows() {
        QWidget window;
        window.resize(200, 100);
        auto* gone = new QPushButton("gone", &window);
        gone->setGeometry(10, 10, 80, 20);
        // Follows from 100 % on, so the size of 200 x 100 and the button there are taken as the
        // layout's.
        Zoom::follow(window);
        form1->setZoom(150);
        // The next change of zoom must not touch the deleted button.
        delete gone;
        auto* later = new QPushButton("later", &window);
        later->setGeometry(15, 15, 60, 30); // made at 150 %: 10, 10, 40 x 20 of the layout
        // A child of the window yet a window itself: scaled along, it would shrink from 300 x 120
        // to 200 x 80. Declared after its parent, it is destroyed first and leaves the parent's
        // children before the parent deletes them.
        QMessageBox over(QMessageBox::NoIcon, "Veltrix", "over", QMessageBox::Ok, &window);
        over.resize(300, 120);
        form1->setZoom(100);
        QCOMPARE(window.size(), QSize(200, 100));
        QCOMPARE(later->geometry(), QRect(10, 10, 40, 20));
        QCOMPARE(over.size(), QSize(300, 120));
    }

    // Open and Save put the file at the top; at most eight; a file gone is taken off with a
    // message, and the program stays.
    void recentFiles() {
        // Nine files, one more than the list keeps, so p0 must fall off.
        QStringList files;
        for (int i = 0; i < 9; ++i) {
            files << dir.filePath(QString("p%1.vtrx").arg(i));
            QFile file(files.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("0x2800  A = A + 1\r\n");
        }
        for (const QString& file : files)
            form1->openProgramPath(file);
        // Saving under p3, already in the list, moves it to the top and does not enter it twice:
        // p8 down to p1 becomes p3, p8, p7, p6, p5, p4, p2, p1.
        saveAnswer = files[3];
        form1->Button60Click();
        QStringList expected = {files[3], files[8], files[7], files[6],
                                files[5], files[4], files[2], files[1]};
        QCOMPARE(TForm1::recentFiles(), expected);

        QMenu* recent = entry(form1->mainMenu().file, "Open &Recent")->menu();
        // Removed only after the list was checked, so the entry is there and its file is not.
        QVERIFY(QFile::remove(files[5]));
        form1->Button61Click(); // New
        const QStringList before = listing(*form1);
        QMenuBar* bar = form1->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(form1->mainMenu().file->menuAction()).center());
        QMenu* file = form1->mainMenu().file;
        QTRY_VERIFY(file->isVisible());
        // Marks the submenu's entry, so that the Right key opens it as it does for a user at the
        // keyboard.
        file->setActiveAction(recent->menuAction());
        QTest::keyClick(file, Qt::Key_Right);
        QTRY_VERIFY(recent->isVisible());
        QCOMPARE(recent->actions().size(), 8);
        // The digit is the place in the list, not part of the name: p5 happens to stand fifth,
        // after p3, p8, p7 and p6.
        QAction* gone = recent->actions().at(4);
        QCOMPARE(gone->text(), QString("&5 p5.vtrx"));
        QTest::mouseClick(recent, Qt::LeftButton, {}, recent->actionGeometry(gone).center());
        QTRY_COMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains("p5.vtrx"));
        // Only the lost file leaves the list; the others keep their order, and the listing is as
        // it was.
        expected.removeAll(files[5]);
        QCOMPARE(TForm1::recentFiles(), expected);
        QCOMPARE(listing(*form1), before);

        // One that is there opens as Open does: the header line, the name for Save.
        form1->openRecent(files[1]);
        QCOMPARE(listing(*form1).first(), QString("  p1.vtrx"));
        QCOMPARE(form1->CurrentFileName, files[1]);
    }

    // The first lesson's program as shipped, and its handout: every line with its address.
    void exampleAndHandout() {
        QAction* blink = entry(entry(form1->mainMenu().file, "E&xamples")->menu(), "&1 blink.vtrx");
        QVERIFY(blink);
        // trigger() runs the entry without opening the menus.
        blink->trigger();
        // SkipEmptyParts drops the empty piece after the last CR LF, which would otherwise count
        // as a line.
        QStringList lines =
            readAll(QFINDTESTDATA("../../examples/blink.vtrx")).split("\r\n", Qt::SkipEmptyParts);
        // Row 0 holds the file's name, checked next, so the file's own lines are compared from row
        // 2 on.
        QCOMPARE(listing(*form1).mid(2, lines.size()), lines);
        QCOMPARE(listing(*form1).first(), QString("  blink.vtrx"));
        // Save proposes the pupil's documents, not the copy the example was read from.
        QCOMPARE(QFileInfo(form1->CurrentFileName).fileName(), QString("blink.vtrx"));
        QVERIFY(!form1->CurrentFileName.contains("veltrix-examples"));
        // Opening an example is neither a change to save nor an entry among the recent files,
        // which init() emptied.
        QVERIFY(!form1->isProgramChanged());
        QVERIFY(TForm1::recentFiles().isEmpty());

        const QString pdf = dir.filePath("blink.pdf");
        saveAnswer = pdf;
        form1->exportPdf();
        QCOMPARE(saveProposals.size(), 1);
        // The proposal is the program's name with its ending changed to pdf; the folder is left
        // open.
        QVERIFY(saveProposals[0].endsWith("/blink.pdf"));
        QProcess text;
        // "-" sends the text to standard output, and -layout keeps each printed row on one line,
        // which the comparison by lines needs.
        text.start("pdftotext", {"-layout", pdf, "-"});
        if (!text.waitForStarted())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY(text.waitForFinished());
        QStringList got;
        // simplified() turns the runs of blanks between columns into single ones, so the widths of
        // the columns do not matter.
        for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split('\n'))
            got << line.simplified();
        // The label line has no address and uses none up: the instruction after it is 01,
        // following 00.
        const QStringList addressed = {"00 0x0901 Pdir = 1", "L1:",
                                       "01 0x0801 Pout = 1", "02 0x19FA Delay ms = 250",
                                       "03 0x0800 Pout = 0", "04 0x19FA Delay ms = 250",
                                       "05 0x2001 Goto L1:"};
        for (const QString& line : addressed)
            QVERIFY2(got.contains(line), qPrintable(line + " in " + got.join('|')));
        QVERIFY(got.join(' ').contains("blink.vtrx"));
        QVERIFY(got.join(' ').contains("Page 1 of 1"));

        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished());
        // The paper depends on the machine running the test, so the expectation is taken from the
        // same system locale.
        const QString paper = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                                  ? "(letter)"
                                  : "(A4)";
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(paper),
                 qPrintable(paper));
    }

    void paperOfTheLocale_data() {
        QTest::addColumn<QLocale::MeasurementSystem>("system");
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::newRow("metric") << QLocale::MetricSystem << QPageSize::A4;
        QTest::newRow("US") << QLocale::ImperialUSSystem << QPageSize::Letter;
        // Imperial measures alone do not mean Letter: the UK row expects A4.
        QTest::newRow("UK") << QLocale::ImperialUKSystem << QPageSize::A4;
    }
    void paperOfTheLocale() {
        QFETCH(QLocale::MeasurementSystem, system);
        QFETCH(QPageSize::PageSizeId, paper);
        QCOMPARE(handoutPageSize(system).id(), paper);
    }

    // A long program runs over pages, each numbered.
    void handoutPages() {
        // The listing by hand: a start mark, 120 instructions and an end mark, enough for three
        // pages.
        std::vector<std::string> lines = {"        <<<"};
        for (int i = 0; i < 120; ++i)
            lines.push_back("0x2800  A = A + 1");
        lines.push_back("        >>>");
        const veltrix::VectorListing program(lines, 1);
        const QString pdf = dir.filePath("long.pdf");
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The date is passed in, so the handout does not depend on the day the test runs.
        file.write(handoutPdf(program, "long.vtrx", QDate(2027, 1, 3),
                              handoutPageSize(QLocale::MetricSystem)));
        // Closing writes out what is still buffered; pdftotext reads the file from another
        // process.
        file.close();
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        if (!text.waitForStarted())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY(text.waitForFinished());
        const QString out = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY(out.contains("Page 1 of 3") && out.contains("Page 3 of 3"));
        // Addresses count from 0 in hexadecimal: the 120th is 119, or 7 x 16 + 7.
        QVERIFY(out.contains("77 0x2800")); // the 120th instruction, at 0x77
    }

    // Pointing at a command button tells what its command does.
    // Every entry of every menu, the debugger's and the monitor's too, has a mnemonic of its
    // own within its menu, so the whole menu can be worked from the keyboard.
    void everyEntryHasItsMnemonic() {
        // These two add their entries to the menu, so they must run before the walk.
        setUpDebuggerMenu(*form1, *form2);
        setUpMonitor(*form1, *form2);
        // A std::function, so that the lambda can call itself for submenus. A QVERIFY2 that fails
        // inside it leaves only that call: the failure is recorded and the walk goes on with the
        // next menu.
        std::function<void(const QMenu*)> check = [&](const QMenu* menu) {
            // New for each call, so a submenu may use a letter that its parent menu uses too.
            QSet<QChar> taken;
            for (const QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                const QString text = action->text();
                const qsizetype mark = text.indexOf('&');
                // The mark must be there with a character after it, or the at() below would read
                // past the end.
                QVERIFY2(mark >= 0 && mark + 1 < text.size(), qPrintable(text));
                const QChar key = text.at(mark + 1).toLower();
                QVERIFY2(!taken.contains(key), qPrintable(menu->title() + ": " + text));
                taken.insert(key);
                if (action->menu())
                    check(action->menu());
            }
        };
        for (const QAction* top : form1->controlsForTests().MainMenu1->actions())
            check(top->menu());
    }

    void tooltips() {
        for (QPushButton* button : form1->findChildren<QPushButton*>()) {
            if (!button->property("Tag").isValid())
                continue;
            // The tag doubles as the index into CommandHelp, so the table must keep the order of
            // the tags.
            const int tag = button->property("Tag").toInt();
            QCOMPARE(button->toolTip().toStdString(),
                     std::string(veltrix::CommandHelp[static_cast<std::size_t>(tag)]));
        }
        // One text spelled out, since the loop only shows that buttons and table agree, not what
        // they say.
        QCOMPARE(form1->controlsForTests().Button23->toolTip(),
                 QString("C*Goto L: count C down by one; jump to label L while C is not 0"));
        // The event that resting the mouse on it sends.
        QPushButton* button = form1->controlsForTests().Button23;
        const QPoint middle = button->rect().center();
        // Carries the point twice, in the button's coordinates and in the screen's.
        QHelpEvent rest(QEvent::ToolTip, middle, button->mapToGlobal(middle));
        QApplication::sendEvent(button, &rest);
        // Tried again until it holds, as the tip need not be up when sendEvent() returns.
        QTRY_COMPARE(QToolTip::text(), button->toolTip());
    }
};

// Written out in place of QTEST_MAIN because the tests need the program's own Application class
// and another application name before init() first reaches the settings.
int main(int argc, char* argv[]) {
    Application app(argc, argv);
    // The zoom and the recent files this test keeps are its own: the other tests, running
    // beside it, start at the zoom of the layout.
    QCoreApplication::setApplicationName(QStringLiteral("veltrix-test-main-menu"));
    TestMainMenu test;
    // qExec() returns the number of failed tests, so the process ends with 0 only when none
    // failed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_menu.moc"
