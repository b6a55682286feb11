// Lines as units of editing in the shown main window, with real mouse clicks and keys: a
// range by Shift+click and Shift+arrows, Delete on it, copy and paste through the real
// clipboard (between two windows, and a text editor's text), bad text refused, an operand
// changed by a double-click. Every edit is undone and redone by its keys to exactly the
// listing, the selection and the counters before and after it.
#include "active_window.h"
#include "dialogs.h"
#include "form1.h"
#include "listing_items.h"
#include "program/program_file.h"
#include "ui_form1.h"

#include <QThread>
#include <QtTest>

#include <QClipboard>
#include <QStatusBar>

#include <memory>

namespace {

using window_test::End;
using window_test::Start;

const QString Label1 = "              L1:";
const QString IncA = "0x2800  A = A + 1";
const QString Delay = "0x19FA  Delay ms = 250";
const QString Goto1 = "0x2000  Goto L1:";

// Everything an edit may change, compared as a whole.
struct WindowState {
    QStringList items;
    QList<int> selectedRows;
    int current = -1;
    int NextAddress = 0, LabelCounter = 0;
    QByteArray LabelTable;
    QString Edit5, Edit6;

    bool operator==(const WindowState& o) const {
        return items == o.items && selectedRows == o.selectedRows && current == o.current &&
               NextAddress == o.NextAddress && LabelCounter == o.LabelCounter &&
               LabelTable == o.LabelTable && Edit5 == o.Edit5 && Edit6 == o.Edit6;
    }
};

char* toString(const WindowState& s) {
    QStringList rows;
    for (int r : s.selectedRows)
        rows << QString::number(r);
    return qstrdup(qPrintable(QString("%1 | rows %2 current %3 next %4 labels %5 Edit5 %6 Edit6 %7")
                                  .arg(s.items.join(" / "), rows.join(","))
                                  .arg(s.current)
                                  .arg(s.NextAddress)
                                  .arg(s.LabelCounter)
                                  .arg(s.Edit5, s.Edit6)));
}

// A shown main window, its dialogs answered by the test.
struct Window {
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    Ui::TForm1* ui = &form->controlsForTests();

    Window() {
        form->show();
        form->activateWindow();
    }
    QListWidget* list() const { return ui->ListBox1; }
    QStringList items() const { return window_test::items(ui->ListBox1); }
    WindowState state() const {
        QList<int> rows;
        for (const QModelIndex& index : list()->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        const veltrix::Editor& e = form->editor();
        return {items(),
                rows,
                list()->currentRow(),
                e.NextAddress,
                e.LabelCounter,
                QByteArray(reinterpret_cast<const char*>(e.LabelTable.data()),
                           int(e.LabelTable.size())),
                ui->Edit5->text(),
                ui->Edit6->text()};
    }
    QString status() const { return form->statusBar()->currentMessage(); }

    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QPoint at(int row) const { return list()->visualItemRect(list()->item(row)).center(); }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, at(row));
    }
    void key(int k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(list(), Qt::Key(k), modifiers);
    }
    // Label L1, A = A + 1, Delay ms = 250, Goto L1, composed by their buttons.
    void compose() {
        for (QPushButton* button : {ui->Button17, ui->Button25, ui->Button14, ui->Button18})
            click(button);
        QCOMPARE(items(), (QStringList{Start, Label1, IncA, Delay, Goto1, End}));
    }
};

// Under Wine the clipboard may be held a moment by another of its programs: the test's text
// is put there until it is there.
void setClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (int attempt = 0; attempt < 40; ++attempt) {
        clipboard->setText(text);
        if (clipboard->text().replace("\r\n", "\n") == QString(text).replace("\r\n", "\n"))
            return;
        QThread::msleep(25); // no events: this may run inside a box's answer
    }
    QFAIL("the clipboard takes no text");
}

} // namespace

class TestLineEditing : public QObject {
    Q_OBJECT

    QStringList messages;
    QStringList boxes; // the operand box: its label and text
    std::function<std::optional<QString>()> boxAnswer;
    std::unique_ptr<Window> w;

    // The edit is one step: Ctrl+Z gives back `before` and Ctrl+Y `after`, exactly.
    void undoneAndRedone(const WindowState& before) {
        const WindowState after = w->state();
        QVERIFY(after.items != before.items);
        w->key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->state(), before);
        w->key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w->state(), after);
        QVERIFY(messages.isEmpty());
    }

    QTemporaryDir dir;
    QString startFolder;

private slots:
    // The windows read and write their settings file in the current folder.
    void initTestCase() {
        startFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(startFolder); }

    void init() {
        messages.clear();
        boxes.clear();
        boxAnswer = [] { return std::nullopt; };
        Dialogs::hooks().message = [this](QWidget*, const QString& text) { messages << text; };
        Dialogs::hooks().editText = [this](QWidget*, const QString& label, const QString& text) {
            boxes << label << text;
            return boxAnswer();
        };
        w = std::make_unique<Window>();
        QVERIFY(makeActive(w->form.get()));
        w->list()->setFocus();
    }
    void cleanup() {
        w.reset();
        Dialogs::resetHooks();
    }

    // Shift+click and Shift+arrows select a range; the line reached last is the current one,
    // where the buttons insert. After an edit selects a line, a range begins there.
    void aRangeByShiftClickAndShiftArrows() {
        w->compose();
        w->clickRow(1);
        w->clickRow(3, Qt::ShiftModifier);
        QCOMPARE(w->state().selectedRows, (QList<int>{1, 2, 3}));
        QCOMPARE(w->form->listing().anchorIndex(), 1);
        QCOMPARE(w->form->listing().selectedIndex(), 3);
        w->key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(w->state().selectedRows, (QList<int>{1, 2, 3, 4}));
        w->click(w->ui->Button57); // Nop above the current line, the range stays
        QCOMPARE(w->items().at(4), QString("0x4A00  Nop"));
        QCOMPARE(w->state().current, 5);

        w->list()->setFocus();
        w->key(Qt::Key_Delete);
        QCOMPARE(w->items(), (QStringList{Start, End}));
        w->form->undo();
        QCOMPARE(w->state().selectedRows, (QList<int>{1, 2, 3, 4, 5}));
        // The range the undo gave back is where Shift+arrows go on from.
        w->key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(w->state().selectedRows, (QList<int>{1, 2, 3, 4}));
        w->clickRow(2);
        w->key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(w->state().selectedRows, (QList<int>{1, 2}));
        QCOMPARE(w->form->listing().anchorIndex(), 2);
    }

    // Delete, whatever modifier is held, removes the whole range but the end marker.
    void deleteTakesTheRange_data() {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Delete") << int(Qt::NoModifier);
        QTest::newRow("Shift+Delete") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Delete") << int(Qt::ControlModifier);
    }
    void deleteTakesTheRange() {
        QFETCH(int, modifiers);
        w->compose();
        w->clickRow(5);
        w->clickRow(3, Qt::ShiftModifier);
        const WindowState before = w->state();
        w->key(Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->items(), (QStringList{Start, Label1, IncA, End}));
        QCOMPARE(w->state().selectedRows, QList<int>{3});
        undoneAndRedone(before);
    }

    // Each edit by its key, on the composed program.
    void editsAreOneStepEach_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("move up across the label")
            << "up" << 2 << 2 << QStringList{Start, IncA, Label1, Delay, "0x2001  Goto L1:", End};
        QTest::newRow("move two down past the delay")
            << "down" << 1 << 2 << QStringList{Start, Delay, Label1, IncA, "0x2001  Goto L1:", End};
        QTest::newRow("cut the label with its jump, paste it at the end")
            << "cut 4, paste" << 1 << 4
            << QStringList{Start, "              L2:", IncA, Delay, "0x2000  Goto L2:", End};
        QTest::newRow("copy and paste below: the label takes the next number")
            << "copy, paste" << 1 << 4 << QStringList{Start, Label1, IncA,
                                                      Delay, Goto1,  "              L2:",
                                                      IncA,  Delay,  "0x2003  Goto L2:",
                                                      End};
        QTest::newRow("change a delay")
            << "operand 500" << 3 << 3
            << QStringList{Start, Label1, IncA, "0x19F4  Delay ms = 500", Goto1, End};
        QTest::newRow("change a jump")
            << "operand 240" << 4 << 4
            << QStringList{Start, Label1, IncA, Delay, "0x20F0  Goto L240:", End};
    }
    void editsAreOneStepEach() {
        QFETCH(QString, edit);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, expected);
        w->compose();
        w->clickRow(first);
        w->clickRow(last, Qt::ShiftModifier);
        const WindowState before = w->state();
        // The menu's keys, pressed in the listing.
        if (edit == "up") {
            w->key(Qt::Key_Up, Qt::AltModifier);
        } else if (edit == "down") {
            w->key(Qt::Key_Down, Qt::AltModifier);
        } else if (edit.startsWith("operand")) {
            boxAnswer = [&] { return edit.section(' ', 1); };
            w->key(Qt::Key_F2);
            QCOMPARE(boxes.size(), 2);
        } else {
            w->key(edit.startsWith("cut") ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(),
                     QString(Label1 + "\r\n" + IncA + "\r\n" + Delay + "\r\n" + Goto1 + "\r\n"));
            w->clickRow(w->list()->count() - 1);
            const WindowState beforePaste = w->state();
            w->key(Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(w->items(), expected);
            QCOMPARE(w->status(), QString("4 lines pasted."));
            undoneAndRedone(beforePaste);
            if (edit.startsWith("copy"))
                return;
            w->form->undo();
            w->form->undo();
            QCOMPARE(w->state(), before);
            return;
        }
        QCOMPARE(w->items(), expected);
        undoneAndRedone(before);
    }

    // A double-click opens the box with the operand as its field holds it; a label line and
    // a line without operand open nothing. The clipboard changing meanwhile changes nothing.
    void doubleClickChangesTheOperand() {
        w->compose();
        QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, w->at(1));
        QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, w->at(2));
        QVERIFY(boxes.isEmpty());

        const WindowState before = [&] {
            w->clickRow(3);
            return w->state();
        }();
        boxAnswer = [] {
            setClipboard("0x4A00  Nop\r\n");
            return QString("0x1f4");
        };
        QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, w->at(3));
        QCOMPARE(boxes, (QStringList{"Operand of \"Delay ms =\":", "250"}));
        QCOMPARE(w->items(),
                 (QStringList{Start, Label1, IncA, "0x19F4  Delay ms = 0x1f4", Goto1, End}));
        QCOMPARE(w->state().NextAddress, before.NextAddress);
        QCOMPARE(w->ui->Edit4->text(), QString("250"));
        undoneAndRedone(before);

        // Cancelled, or with a bad number, the box changes nothing.
        const WindowState now = w->state();
        boxAnswer = [] { return std::nullopt; };
        w->form->changeOperand();
        boxAnswer = [] { return QString("0xZZ"); };
        w->form->changeOperand();
        QCOMPARE(w->state(), now);
        QCOMPARE(messages, QStringList{"\"$ZZ\" is an invalid integer"});
        QVERIFY(w->form->history().canUndo());
        w->form->undo();
        QCOMPARE(w->state(), before);
    }

    // Copy in one window, paste in another through the real clipboard: the pasted label
    // takes the next free number there and its jump follows it.
    void betweenTwoWindows() {
        w->compose();
        Window other;
        other.click(other.ui->Button17); // L1 of its own
        other.click(other.ui->Button57);
        w->clickRow(1);
        w->clickRow(4, Qt::ShiftModifier);
        w->form->copyLines();
        QCOMPARE(w->status(), QString("4 lines copied."));
        const WindowState before = other.state();
        other.form->pasteLines();
        QCOMPARE(other.items(), (QStringList{Start, Label1, "0x4A00  Nop", "              L2:",
                                             IncA, Delay, "0x2001  Goto L2:", End}));
        QCOMPARE(other.ui->Edit5->text(), QString("2"));
        QCOMPARE(other.ui->Edit6->text(), QString("2"));
        QCOMPARE(other.form->editor().LabelCounter, 2);
        QCOMPARE(other.form->editor().NextAddress, before.NextAddress + 3);
        QCOMPARE(w->items(), (QStringList{Start, Label1, IncA, Delay, Goto1, End}));
        other.form->undo();
        QCOMPARE(other.state(), before);
    }

    // A text editor's lines (LF ends, no operand digits corrected) paste; a jump to a label
    // the program lacks is named in the status bar.
    void aTextEditorsTextPastes() {
        setClipboard("0x0105  A = 5\n0x2107  Gosub L9:\n\n");
        w->form->pasteLines();
        QCOMPARE(w->items(), (QStringList{Start, "0x0105  A = 5", "0x2100  Gosub L9:", End}));
        QCOMPARE(w->status(), QString("2 lines pasted. No line of the program defines the label "
                                      "of \"Gosub L9:\"."));
    }

    // Text that is not program lines is refused naming its first bad line; nothing changes
    // and no step is left to undo. So is text of more than 1 MB.
    void badTextIsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("prose") << "0x4A00  Nop\nDear pupils,"
                               << "Not pasted: line 2 of the text is no program line: \"Dear "
                                  "pupils,\"";
        QTest::newRow("nothing") << ""
                                 << "Not pasted: the clipboard holds no program lines.";
        QTest::newRow("more than 1 MB")
            << QString(int(veltrix::MaxProgramFileBytes) + 1, 'x')
            << "Not pasted: the text is larger than 1 MB, far more than a program of 256 "
               "instructions.";
    }
    void badTextIsRefused() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        w->compose();
        const WindowState before = w->state();
        setClipboard(text);
        w->form->pasteLines();
        QCOMPARE(messages, QStringList{message});
        QCOMPARE(w->state(), before);
        w->form->undo(); // the last composed line, not a paste
        QCOMPARE(w->items(), (QStringList{Start, Label1, IncA, Delay, End}));
    }

    // 1 MB of program text, the most a program file may hold, goes in as one step and out
    // again by one undo.
    void aPasteOfOneMegabyte() {
        QString text;
        while (text.size() + 13 <= int(veltrix::MaxProgramFileBytes))
            text += "0x4A00  Nop\r\n";
        setClipboard(text);
        w->form->pasteLines();
        QCOMPARE(w->list()->count(), 2 + text.size() / 13);
        QCOMPARE(w->list()->currentRow(), w->list()->count() - 1);
        w->form->undo();
        QCOMPARE(w->items(), (QStringList{Start, End}));
        QVERIFY(messages.isEmpty());
    }

    // Past 256 instructions the lines go in, as composed ones do, and the status bar says so.
    void aPastePast256Instructions() {
        QString nops;
        for (int i = 0; i < 255; ++i)
            nops += "0x4A00  Nop\r\n";
        setClipboard(nops);
        w->form->pasteLines();
        QCOMPARE(w->status(), QString("255 lines pasted."));
        setClipboard("0x4A00  Nop\r\n0x4A00  Nop\r\n");
        w->form->pasteLines();
        QCOMPARE(w->list()->count(), 259);
        QCOMPARE(w->status(), QString("2 lines pasted. The program now has 257 instructions, "
                                      "more than the 256 the board and the simulator hold."));
    }
};

QTEST_MAIN(TestLineEditing)
#include "test_line_editing.moc"
