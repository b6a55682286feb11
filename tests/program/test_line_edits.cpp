// Lines as units of editing: copy, paste with the label renumbering, delete a range, move it
// past its neighbour, change an operand in place. Every edit that goes through is one step
// of the history, undone and redone to the exact listing and editor state; every refused one
// changes nothing. Lines are written with · for one blank.
#include "program/command_table.h"
#include "program/dotted_lines.h"
#include "program/edit_history.h"
#include "program/editor.h"
#include "program/errors.h"
#include "program/layout_fields.h"
#include "program/line_edits.h"
#include "program/program_file.h"
#include "program/program_line.h"

#include <QtTest>

using namespace veltrix;

namespace {

// Works on a copy because replace changes the string in place. Unlike L it gives back a QString,
// so a row of badPaste_data can stand beside plain text such as the prose row, and the test
// converts both in the same way.
QString Q(const QString& dotted) {
    return QString(dotted).replace(u'·', u' ');
}

const QString Header = "··blink.vtrx";

// What an edit must leave alone when refused and what Undo and Redo must restore: the lines
// together with the editor state. The size of the history is not part of it, so run() compares
// that separately.
struct Snapshot {
    QStringList lines;
    EditorState state;
    bool operator==(const Snapshot& o) const { return lines == o.lines && state == o.state; }
};

// QCOMPARE finds this by the argument's type and frees the result with delete[], which is why it
// comes from qstrdup. The text shows five values of the state while the comparison covers all of
// it, so two equal texts in a failure mean that another value differs.
char* toString(const Snapshot& s) {
    return qstrdup(qPrintable(QString("%1 | sel %2..%3 next %4 labels %5 Edit5 %6")
                                  .arg(s.lines.join(" / "))
                                  .arg(s.state.anchor)
                                  .arg(s.state.selected)
                                  .arg(s.state.NextAddress)
                                  .arg(s.state.LabelCounter)
                                  .arg(QString::fromStdString(s.state.Edit5))));
}

// An editor over the history's recording listing, as in the window. `run` makes an edit one
// step and checks that Undo and Redo give back exactly the state before and after it.
struct Fixture {
    VectorListing listing;
    // Members are built in the order of their declaration: the history needs the listing, and the
    // editor needs the history's listing. Reordering these three would hand out a reference to an
    // object not yet built.
    EditHistory history{listing};
    Editor editor{history.listing()};
    editor_test::LayoutFields fields;
    // Counts the calls of closeSimulator. The tests expect 1 after an edit that went through, with
    // the undo and redo of run() included, and 0 after a refused one.
    int closes = 0;

    Fixture() {
        // The lambda holds the address of this Fixture, so a copy of it would go on counting in
        // the original. Each test therefore builds its own in place.
        editor.closeSimulator = [this] { ++closes; };
        editor.setUp();
    }
    // The program between the sentinels (after Open, with `header`); label correction run.
    void setProgram(const QStringList& program, int anchor, int selected, bool header = false) {
        // anchor and selected count from the top of this whole list. For three program lines
        // without the header the start marker is 0, the program 1 to 3 and the end marker 4; with
        // the header these are 1, 2 to 4 and 5.
        QStringList all = (header ? QStringList{Header, Start} : QStringList{Start}) + program;
        all << End;
        std::vector<std::string> lines;
        for (const QString& d : all)
            lines.push_back(L(d));
        listing.assign(lines, selected);
        // assign takes a single selected line, so the range is set after it. An anchor greater
        // than selected stands for a selection made upwards.
        listing.setSelection(anchor, selected);
        // Gives the jumps the addresses of their labels before the test starts. Without it a jump
        // written as 0x2000 could change during the edit merely because it had never been
        // corrected, and the expected lines would mix both effects.
        editor.LabelKorrektur();
    }
    // Cuts off one line at each end. With the header in place that removes the header and leaves
    // the start marker first, so tests on an opened file drop one more with mid(1).
    QStringList program() const {
        const QStringList all = dotted(listing.lines());
        return all.mid(1, all.size() - 2);
    }
    Snapshot snapshot() { return {dotted(listing.lines()), editorState(editor, fields, {})}; }

    // A failing QCOMPARE in here returns from run() and not from the test that called it. The
    // callers' own checks still follow, so a single fault may be reported there as well.
    template <class Edit> void run(Edit&& edit) {
        const Snapshot before = snapshot();
        const std::size_t steps = history.size();
        history.begin(editorState(editor, fields, {}));
        try {
            edit();
        } catch (...) {
            // The step has to be ended on this path too, or it would still be open when the next
            // run() begins one. The exception is thrown on afterwards so that the caller can check
            // its type and message.
            history.end(editorState(editor, fields, {}));
            QCOMPARE(snapshot(), before); // a refused edit changes nothing
            QCOMPARE(history.size(), steps);
            throw;
        }
        history.end(editorState(editor, fields, {}));
        const Snapshot after = snapshot();
        // An edit may end normally without touching a line, such as a move stopped by a marker.
        // There is then no step to undo, and the checks below would fail.
        if (after.lines == before.lines)
            return;
        QCOMPARE(history.size(), steps + 1);
        // undo() puts back the lines and hands over the editor state that belongs to them;
        // restoreEditorState writes that state into the editor and the fields. Both halves are
        // needed to equal the snapshot. The redo leaves the history at its newest step, so a test
        // can call run() again.
        restoreEditorState(editor, fields, *history.undo());
        QCOMPARE(snapshot(), before);
        restoreEditorState(editor, fields, *history.redo());
        QCOMPARE(snapshot(), after);
    }
};

// The last line gets no line break, so these rows also show that an unfinished last line is
// pasted. The result is a QString because the table column has that type.
QString joined(const QStringList& dottedLines) {
    return QString::fromStdString(L(dottedLines.join("\r\n")));
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data has added. Each
// run builds a new Fixture, so no listing, history or counter carries over from one row to the
// next.
class TestLineEdits : public QObject {
    Q_OBJECT
private slots:
    void copyGivesTheLinesAsTheFileHoldsThem() {
        Fixture f;
        f.setProgram({"··············L1:", "0x4A00··Nop", "0x2000··Goto·L1:"}, 0, 3, true);
        // The header and the start marker are not copied, nor is the end marker.
        QCOMPARE(QString::fromStdString(selectedLinesText(f.listing)),
                 QString::fromStdString(L("··············L1:\r\n0x4A00··Nop\r\n")));
        // The anchor is the end marker and the selection runs upwards to the jump, so the order of
        // the two ends must not matter.
        f.listing.setSelection(5, 4);
        QCOMPARE(QString::fromStdString(selectedLinesText(f.listing)),
                 QString::fromStdString(L("0x2000··Goto·L1:\r\n")));
        // A selection without any program line gives an empty string, not an exception.
        f.listing.setSelection(5, 5);
        QCOMPARE(selectedLinesText(f.listing), std::string());
    }

    // selected is an index in the whole listing, so 1 is the end marker of an empty program.
    // nextAddress equals the number of pasted instructions: labels and remarks take no address and
    // do not count.
    void paste_data() {
        QTest::addColumn<QStringList>("program");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("edit5");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("nextAddress");
        QTest::addColumn<int>("labelCounter"); // and Edit5, Edit6; -1: as before
        QTest::addColumn<QString>("message");

        const QString nop = "0x4A00··Nop";
        // Edit5 holds the last number used, so 0 makes L5 into L1, and the jump pasted with it is
        // renamed to match. No instruction stands before the label, so the jump keeps address 0.
        QTest::newRow("a label with its jumps, into a new program")
            << QStringList{} << 1 << "0"
            << joined({"··············L5:", "0x2800··A·=·A·+·1", "0x2000··Goto·L5:"})
            << QStringList{"··············L1:", "0x2800··A·=·A·+·1", "0x2000··Goto·L1:"} << 2 << 1
            << "3 lines pasted.";
        // The pasted jump must go to the pasted copy, not to the L1 already there. Two
        // instructions stand before the new label, which gives address 2 and the code 0x2002.
        QTest::newRow("the same label again takes the next free number")
            << QStringList{"··············L1:", nop, "0x2000··Goto·L1:"} << 4 << "1"
            << joined({"··············L1:", nop, "0x2000··Goto·L1:"})
            << QStringList{"··············L1:", nop, "0x2000··Goto·L1:",
                           "··············L2:", nop, "0x2002··Goto·L2:"}
            << 2 << 2 << "3 lines pasted.";
        // The new number has to be known before the jump is written, since the label comes after
        // it. A = 1 is at address 0 and the jump at 1, so the label stands for 2.
        QTest::newRow("a jump above its label, both pasted, above the selected line")
            << QStringList{"0x0101··A·=·1", "0x0201··B·=·1"} << 2 << "0"
            << joined({"0x2000··Goto·L7:", "··············L7:", nop})
            << QStringList{"0x0101··A·=·1", "0x2002··Goto·L1:", "··············L1:", nop,
                           "0x0201··B·=·1"}
            << 2 << 1 << "3 lines pasted.";
        // Counting on from 1, number 2 is a label of the program and 3 is named by its jump, so 4
        // is next. Taking 3 would make that old jump, which has no label so far, land on the
        // pasted line.
        QTest::newRow("numbers that the program's labels or jumps name are not taken")
            << QStringList{"··············L2:", "0x2000··Goto·L3:"} << 3 << "1"
            << joined({"··············L2:", "0x2100··Gosub·L2:"})
            << QStringList{"··············L2:", "0x2000··Goto·L3:", "··············L4:",
                           "0x2101··Gosub·L4:"}
            << 1 << 4 << "2 lines pasted.";
        QTest::newRow("past 239 the numbers start again at 1")
            << QStringList{} << 1 << "239" << joined({"··············L9:"})
            << QStringList{"··············L1:"} << 0 << 1 << "1 line pasted.";
        // No label L3 comes with the text, so the jump is not renamed. One Nop precedes the
        // program's L3, and the correction turns 0x2000 into 0x2001. No number is used up, so the
        // counter and the fields stay.
        QTest::newRow("a jump to the program's own label follows it")
            << QStringList{"0x4A00··Nop", "··············L3:", nop} << 4 << "3"
            << joined({"0x2000··Goto·L3:"})
            << QStringList{"0x4A00··Nop", "··············L3:", nop, "0x2001··Goto·L3:"} << 1 << -1
            << "1 line pasted.";
        // The stale address 5 is replaced by 0 since there is no label to take one from. The paste
        // still goes through, and the message names both jumps.
        QTest::newRow("a jump to a missing label keeps its number and is named")
            << QStringList{nop} << 2 << "0" << joined({"0x2005··Goto·L7:", "0x2505··C*Goto·L7:"})
            << QStringList{nop, "0x2000··Goto·L7:", "0x2500··C*Goto·L7:"} << 2 << -1
            << "2 lines pasted. No line of the program defines the labels of \"Goto·L7:\", "
               "\"C*Goto·L7:\".";
        // 243 is 0xF3, the low byte of the code: here the number is the address itself. With no
        // label L243 anywhere the jump is neither corrected to 0 nor reported as missing its
        // label.
        QTest::newRow("a Gosub to a fixed address stays as it is")
            << QStringList{} << 1 << "0" << joined({"0x21F3··Gosub·L243:"})
            << QStringList{"0x21F3··Gosub·L243:"} << 1 << -1 << "1 line pasted.";
        // The same kind of number, but now a label line defines it. The label takes precedence: it
        // is renumbered to L1 at address 0, and the low byte changes from 0xF0 to 0x00.
        QTest::newRow("a Gosub pasted with its label 240 follows it")
            << QStringList{} << 1 << "0"
            << joined({"··············L240:", nop, "0x21F0··Gosub·L240:"})
            << QStringList{"··············L1:", nop, "0x2100··Gosub·L1:"} << 2 << 1
            << "3 lines pasted.";
        // Blank lines, lines of a few blanks and the start marker are passed over without an
        // error; the remark is kept and counts as a line but not as an instruction. The literal is
        // split after \xBF because the escape would otherwise take in the 0 that follows it.
        QTest::newRow("LF, CR, a byte-order mark, blank, short and marker lines, remarks")
            << QStringList{} << 1 << "0"
            << QString::fromStdString(L("\xEF\xBB\xBF"
                                        "0x0105··A·=·5\n\n·\r········<<<\n···\n"
                                        "··············Rem·blink\r\n0x19FA··Delay·ms·=·250"))
            << QStringList{"0x0105··A·=·5", "··············Rem·blink", "0x19FA··Delay·ms·=·250"}
            << 2 << -1 << "3 lines pasted.";
    }
    void paste() {
        QFETCH(QStringList, program);
        QFETCH(int, selected);
        QFETCH(QString, edit5);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(int, nextAddress);
        QFETCH(int, labelCounter);
        QFETCH(QString, message);
        Fixture f;
        f.setProgram(program, selected, selected);
        f.fields.edits[4].setText(edit5.toStdString());
        // A value that no row leads to, so a counter that should have stayed can be told from one
        // that was set to the number in Edit5.
        f.editor.LabelCounter = 77;
        PasteOutcome outcome;
        f.run([&] { outcome = pasteLines(f.editor, f.fields, text.toStdString()); });
        QCOMPARE(f.program(), expected);
        QCOMPARE(f.editor.NextAddress, nextAddress);
        QCOMPARE(f.editor.LabelCounter, labelCounter < 0 ? 77 : labelCounter);
        const QString fieldsAfter = labelCounter < 0 ? edit5 : QString::number(labelCounter);
        QCOMPARE(QString::fromStdString(f.fields.edits[4].text()), fieldsAfter);
        // Edit6 shows 1 from the layout and follows Edit5 when a number is used up.
        QCOMPARE(QString::fromStdString(f.fields.edits[5].text()),
                 labelCounter < 0 ? QString("1") : fieldsAfter);
        // The expected message mixes dots, where it quotes a program line, with plain blanks. Both
        // sides are brought to dots so that the two spellings compare equal.
        QCOMPARE(QString::fromStdString(outcome.message()).replace(u' ', u'·'),
                 QString(message).replace(u' ', u'·'));
        // The pasted lines stand above the line that was selected, which stays selected.
        QCOMPARE(f.listing.selectedIndex(), selected + int(expected.size() - program.size()));
        QCOMPARE(f.closes, 1);
    }

    // Refused with a message naming the first bad line, and nothing changes.
    void badPaste_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("prose") << "Dear pupils,\nplease"
                               << "line 1 of the text is no program line: \"Dear pupils,\"";
        // The blank line in between is skipped but still counted, so the number in the message is
        // the one the pupil sees in the text: 3, not 2.
        QTest::newRow("a good line, then a bad one")
            << Q("0x4A00··Nop\r\n\r\n0x4A00··Nop·and·more") << "line 3 of the text";
        QTest::newRow("no such opcode") << Q("0x0500··A·=·5") << "line 1";
        // The opcode 0x01 belongs to A, while the text says B. The code and the words of a line
        // have to agree before it is accepted.
        QTest::newRow("the word of another command") << Q("0x0105··B·=·5") << "line 1";
        QTest::newRow("a jump without its colon") << Q("0x2000··Goto·L1") << "line 1";
        QTest::newRow("a label outside the table") << Q("··············L300:") << "line 1";
        QTest::newRow("a label that is no number") << Q("··············Labc:") << "line 1";
        QTest::newRow("the header line") << Q("··blink.vtrx") << "line 1";
        QTest::newRow("empty") << ""
                               << "the clipboard holds no program lines";
        QTest::newRow("blank lines only") << "\n   \r\n"
                                          << "the clipboard holds no program lines";
        // Of the 300 characters the message quotes the first 60 followed by three dots.
        QTest::newRow("a long line is shown in part")
            << QString(300, 'x') << "\"" + QString(60, 'x') + "...\"";
    }
    void badPaste() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        Fixture f;
        f.setProgram({"0x4A00··Nop"}, 2, 2);
        try {
            // run() throws the error on after checking that lines, state and history are as
            // before. The simulator is not closed either, so the text must be checked before the
            // editor is touched.
            f.run([&] { pasteLines(f.editor, f.fields, text.toStdString()); });
            QFAIL("the text was pasted");
        } catch (const LineEditError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        QCOMPARE(f.closes, 0);
    }

    void pasteNeedsAPlaceAndAFreeLabel() {
        Fixture f;
        // Index 0 is the start marker. A paste goes above the selected line, and above this one it
        // would fall outside the program.
        f.setProgram({"0x4A00··Nop"}, 0, 0);
        const std::string label = L("··············L1:");
        QVERIFY_THROWS_EXCEPTION(LineEditError,
                                 f.run([&] { pasteLines(f.editor, f.fields, label); }));
        f.listing.setSelectedIndex(-1);
        QVERIFY_THROWS_EXCEPTION(LineEditError,
                                 f.run([&] { pasteLines(f.editor, f.fields, label); }));
        // Edit5 is read as the label command reads it.
        f.listing.setSelectedIndex(2);
        // This comes from converting the field and so has another type than the refusals of the
        // paste itself.
        f.fields.edits[4].setText("0xZZ");
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 f.run([&] { pasteLines(f.editor, f.fields, label); }));

        QStringList all;
        // Labels 1 to 239 use up every number that renumbering hands out. The search from Edit5 =
        // 5 passes 239, starts again at 1 and must end with an error instead of going round for
        // ever.
        for (int k = 1; k < 240; ++k)
            all << QString("··············L%1:").arg(k);
        f.setProgram(all, 240, 240);
        f.fields.edits[4].setText("5");
        QVERIFY_THROWS_EXCEPTION(LineEditError,
                                 f.run([&] { pasteLines(f.editor, f.fields, label); }));
        // Without a label the paste needs no number.
        f.run([&] { pasteLines(f.editor, f.fields, L("0x4A00··Nop")); });
        // 239 labels, the one pasted Nop and the two markers. The refused pastes before it have
        // added nothing.
        QCOMPARE(f.listing.count(), 242);
    }

    // Text of the largest size a program file may have is read; one byte more is refused
    // before it is read at all.
    void aPasteOfOneMegabyte() {
        Fixture f;
        f.setProgram({}, 1, 1);
        std::string text;
        // A line is 11 characters and CR LF, 13 bytes in all. The loop stops when another would
        // pass the limit, and the rest, fewer than 13 bytes, is filled with blanks that count as a
        // blank line. So the size is met exactly and the number of lines is the limit divided by
        // 13.
        while (text.size() + 13 <= MaxProgramFileBytes)
            text += L("0x4A00··Nop\r\n");
        text.resize(MaxProgramFileBytes, ' ');
        const PasteOutcome outcome = pasteLines(f.editor, f.fields, text);
        QCOMPARE(outcome.inserted, int(MaxProgramFileBytes / 13));
        QVERIFY(QString::fromStdString(outcome.message()).contains("more than the 256"));
        // NextAddress is not cut to 8 bits, unlike the address inside a jump's code.
        QCOMPARE(f.editor.NextAddress, outcome.inserted);

        text.push_back(' ');
        try {
            pastedProgramLines(text);
            QFAIL("1 MB and a byte was read");
        } catch (const LineEditError& e) {
            QVERIFY2(QString(e.what()).contains("larger than 1 MB"), e.what());
        }
    }

    // Composing past 256 instructions inserts the line, and so does a paste; it says so.
    void aPastePast256Instructions() {
        Fixture f;
        QStringList nops;
        for (int i = 0; i < 250; ++i)
            nops << "0x4A00··Nop";
        f.setProgram(nops, 251, 251);
        // 250 and 2 make 252 instructions, still within the 256, so the message carries no
        // warning. The selection stays on the end marker, and the next paste goes below these two.
        PasteOutcome outcome = pasteLines(f.editor, f.fields, L("0x4A00··Nop\n0x4A00··Nop"));
        QCOMPARE(outcome.message(), std::string("2 lines pasted."));
        // Ten Nops and the jump bring 252 to 263; the label makes the twelfth line but no
        // instruction. The label stands at 252 + 10 = 262, which is 0x106, and the code keeps the
        // low byte 0x06.
        outcome = pasteLines(f.editor, f.fields,
                             joined(nops.mid(0, 10)).toStdString() +
                                 L("\n··············L1:\n0x2000··Goto·L1:"));
        QCOMPARE(QString::fromStdString(outcome.message()),
                 QString("12 lines pasted. The program now has 263 instructions, more than the "
                         "256 the board and the simulator hold."));
        // The label's address wraps as a composed one does.
        QCOMPARE(f.program().last(), QString("0x2006··Goto·L1:"));
    }

    void deleteRange_data() {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("selectedAfter");
        const QString a = "0x0101··A·=·1", l = "··············L1:", g = "0x2001··Goto·L1:";
        // The jump stays 0x2001 although its label went with the range: deleting does not reset it
        // to 0, as a paste does with a jump that has no label.
        QTest::newRow("two lines") << false << 1 << 2 << QStringList{g} << 1;
        QTest::newRow("upwards, with the end marker") << false << 4 << 2 << QStringList{a} << 2;
        QTest::newRow("the whole listing") << false << 0 << 4 << QStringList{} << 1;
        QTest::newRow("the end marker alone") << false << 4 << 4 << QStringList{a, l, g} << 4;
        QTest::newRow("nothing selected") << false << -1 << -1 << QStringList{a, l, g} << -1;
        QTest::newRow("header and start marker stay") << true << 0 << 3 << QStringList{g} << 2;
    }
    void deleteRange() {
        QFETCH(bool, opened);
        QFETCH(int, anchor);
        QFETCH(int, selected);
        QFETCH(QStringList, expected);
        QFETCH(int, selectedAfter);
        Fixture f;
        f.setProgram({"0x0101··A·=·1", "··············L1:", "0x2001··Goto·L1:"}, anchor, selected,
                     opened);
        // An arbitrary value, set to show that deleting lines leaves the next address alone.
        f.editor.NextAddress = 9;
        f.run([&] { deleteSelectedLines(f.editor); });
        QCOMPARE(f.program().mid(opened ? 1 : 0), expected);
        QCOMPARE(f.listing.selectedIndex(), selectedAfter);
        QCOMPARE(f.listing.anchorIndex(), selectedAfter);
        QCOMPARE(f.editor.NextAddress, 9);
        // This holds for all rows, even those in which no line is deleted.
        QCOMPARE(f.closes, 1);
    }

    void move_data() {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("expected"); // empty: not moved
        const QString n = "0x4A00··Nop", i = "0x2800··A·=·A·+·1", l = "··············L1:";
        // The program: Nop, L1:, A+1, Goto L1: (label at address 1).
        QTest::newRow("up across the label")
            << false << 3 << 3 << -1 << QStringList{n, i, l, "0x2002··Goto·L1:"};
        QTest::newRow("the label down across an instruction")
            << false << 2 << 2 << 1 << QStringList{n, i, l, "0x2002··Goto·L1:"};
        // The whole range 2 to 3 trades places with the single line below it. The jump ends up
        // above its label, where it takes address 1 and the label 2.
        QTest::newRow("two lines down")
            << false << 2 << 3 << 1 << QStringList{n, "0x2002··Goto·L1:", l, i};
        // The label becomes the first line, so its address falls to 0. An anchor below the
        // selected line must still be below it afterwards.
        QTest::newRow("two lines up, selected upwards")
            << false << 3 << 2 << -1 << QStringList{l, i, n, "0x2000··Goto·L1:"};
        QTest::newRow("not past the start marker") << false << 1 << 1 << -1 << QStringList{};
        QTest::newRow("not past the end marker") << false << 4 << 3 << 1 << QStringList{};
        QTest::newRow("not the end marker") << false << 5 << 5 << -1 << QStringList{};
        QTest::newRow("not past an opened file's start marker")
            << true << 2 << 2 << -1 << QStringList{};
    }
    void move() {
        QFETCH(bool, opened);
        QFETCH(int, anchor);
        QFETCH(int, selected);
        QFETCH(int, direction);
        QFETCH(QStringList, expected);
        Fixture f;
        const QStringList program{"0x4A00··Nop", "··············L1:", "0x2800··A·=·A·+·1",
                                  "0x2001··Goto·L1:"};
        f.setProgram(program, anchor, selected, opened);
        f.editor.NextAddress = 9;
        bool moved = false;
        // A move that is not possible returns false and does not throw, so run() sees unchanged
        // lines and leaves early.
        f.run([&] { moved = moveSelectedLines(f.editor, direction); });
        QCOMPARE(moved, !expected.isEmpty());
        QCOMPARE(f.program().mid(opened ? 1 : 0), moved ? expected : program);
        // The moved lines stay selected.
        QCOMPARE(f.listing.anchorIndex(), anchor + (moved ? direction : 0));
        QCOMPARE(f.listing.selectedIndex(), selected + (moved ? direction : 0));
        QCOMPARE(f.editor.NextAddress, 9);
    }

    void changeOperand_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown"); // in the box; empty: the line has no operand
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("changed");
        // 500 is 0x1F4; the code keeps the low byte 0xF4 while the words show the number as typed.
        QTest::newRow("a delay") << "0x19FA··Delay·ms·=·250"
                                 << "250"
                                 << "500"
                                 << "0x19F4··Delay·ms·=·500";
        QTest::newRow("the number forms stay") << "0x011F··A·=·0x1f"
                                               << "0x1f"
                                               << "0b101"
                                               << "0x0105··A·=·0b101";
        QTest::newRow("cut to 8 bits as composed") << "0x0101··A·=·1"
                                                   << "1"
                                                   << "300"
                                                   << "0x012C··A·=·300";
        // The typed number names a label, and the code gets that label's address. L2 comes after
        // this jump and a Nop, so its address is 2.
        QTest::newRow("a jump: its label's number") << "0x2000··Goto·L1:"
                                                    << "1"
                                                    << "2"
                                                    << "0x2002··Goto·L2:";
        // 245 is 0xF5 and no line defines such a label, so the number goes into the code as the
        // address.
        QTest::newRow("a jump to a fixed address") << "0x2000··Goto·L1:"
                                                   << "1"
                                                   << "245"
                                                   << "0x20F5··Goto·L245:";
        QTest::newRow("a label line") << "··············L2:"
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("no operand") << "0x2800··A·=·A·+·1"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("a remark") << "··············Rem·x"
                                  << ""
                                  << ""
                                  << "";
        // The code belongs to A and the words to B. No operand is offered, since writing the line
        // anew from either half would change the other.
        QTest::newRow("not as composed") << "0x0105··B·=·5"
                                         << ""
                                         << ""
                                         << "";
    }
    void changeOperand() {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, changed);
        Fixture f;
        // The line stands between label 1 (address 0) and label 2 (address 2).
        f.setProgram({"··············L1:", line, "0x4A00··Nop", "··············L2:"}, 2, 2);
        f.editor.NextAddress = 9;
        f.editor.LabelCounter = 2;
        const Snapshot before = f.snapshot();
        const std::optional<LineOperand> operand = lineOperand(f.listing, 2);
        QCOMPARE(operand.has_value(), !shown.isEmpty());
        if (!operand) {
            // The function under test needs its namespace because the slot of the same name hides
            // it in this class. Without an operand it returns false and leaves lines and state
            // untouched.
            QVERIFY(!veltrix::changeOperand(f.editor, 2, "7"));
            QCOMPARE(f.snapshot(), before);
            return;
        }
        QCOMPARE(QString::fromStdString(operand->text), shown);
        f.run([&] { veltrix::changeOperand(f.editor, 2, typed.toStdString()); });
        QCOMPARE(f.program().at(1), changed);
        QCOMPARE(f.editor.NextAddress, 9);
        QCOMPARE(f.editor.LabelCounter, 2);
        // Compared with a new set of fields: the typed text must not pass through the edit fields
        // and stay there.
        QCOMPARE(f.fields.texts(), editor_test::LayoutFields().texts());
    }

    void badOperandChangesNothing_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("typed");
        QTest::newRow("broken hexadecimal") << "0x0101··A·=·1"
                                            << "0xZZ";
        QTest::newRow("a label outside the table") << "0x2000··Goto·L1:"
                                                   << "300";
        // "0x" is 0 to the operand's conversion, but the correction refuses it as a label.
        QTest::newRow("a label that is no number") << "0x2000··Goto·L1:"
                                                   << "0x";
        QTest::newRow("a line break") << "0x0101··A·=·1"
                                      << "5\n6";
    }
    void badOperandChangesNothing() {
        QFETCH(QString, line);
        QFETCH(QString, typed);
        Fixture f;
        f.setProgram({line}, 1, 1);
        // Naming the base class lets the rows fail in different places, in the conversion or in
        // the correction after it. run() checks for both that nothing is left half changed.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.run([&] {
            veltrix::changeOperand(f.editor, 1, typed.toStdString());
        }));
        QCOMPARE(f.closes, 0);
    }

    void sentinelsHaveNoOperand() {
        Fixture f;
        f.setProgram({"0x0101··A·=·1"}, 2, 2, true);
        for (int i : {0, 1, 3})
            QVERIFY(!lineOperand(f.listing, i));
        QVERIFY(lineOperand(f.listing, 2));
    }
};

QTEST_GUILESS_MAIN(TestLineEdits)
#include "test_line_edits.moc"
