// The undo history over the editor: every edit undone and redone step by step, against
// the whole editor state recorded after each edit; its limits; the changed state.
#include "program/command_table.h"
#include "program/edit_history.h"
#include "program/editor.h"
#include "program/errors.h"
#include "program/key_codes.h"
#include "program/layout_fields.h"
#include "program/program_file.h"

#include <QtTest>

#include <sstream>

using namespace veltrix;

namespace {

using Fields = editor_test::LayoutFields;

// The whole state an edit may change, as compared after each step.
struct Snapshot {
    std::vector<std::string> lines;
    EditorState state;
    bool operator==(const Snapshot& o) const { return lines == o.lines && state == o.state; }
};

char* toString(const Snapshot& s) {
    QStringList out;
    for (const std::string& line : s.lines)
        out << QString::fromStdString(line);
    return qstrdup(qPrintable(QString("%1 | sel %2 next %3 labels %4 Edit5 %5 Edit6 %6 file %7")
                                  .arg(out.join(" / "))
                                  .arg(s.state.selected)
                                  .arg(s.state.NextAddress)
                                  .arg(s.state.LabelCounter)
                                  .arg(QString::fromStdString(s.state.Edit5))
                                  .arg(QString::fromStdString(s.state.Edit6))
                                  .arg(QString::fromStdString(s.state.fileName))));
}

// The editor works on the history's recording listing, as in the window.
struct Fixture {
    VectorListing listing;
    EditHistory history{listing};
    Editor editor{history.listing()};
    Fields fields;
    std::string fileName;

    Fixture() { editor.setUp(); }

    Snapshot snapshot() { return {listing.lines(), editorState(editor, fields, fileName)}; }

    // One edit of the little script of the test rows: "press COMMAND" (its name in the
    // command table: "Nop", "Label"), "select I", "delete",
    // "new", "open LINE|LINE|...", "field5 TEXT". Errors end the edit as in the window.
    void edit(const QString& step) {
        const QString verb = step.section(' ', 0, 0);
        const QString arg = step.section(' ', 1);
        if (verb == "select") {
            listing.setSelectedIndex(arg.toInt());
            return;
        }
        if (verb == "field5") {
            fields.edits[4].setText(arg.toStdString());
            return;
        }
        history.begin(editorState(editor, fields, fileName));
        try {
            if (verb == "press") {
                const int tag = tagOfCommand(arg.toStdString());
                QVERIFY2(tag >= 0, qPrintable("no command " + arg));
                editor.Button1Click(tag, fields);
            } else if (verb == "delete")
                editor.ListBox1KeyDown(KeyDelete);
            else if (verb == "new") {
                NewProgram(editor, fields);
                history.markSaved();
            } else if (verb == "open") {
                fileName = "/lesson/" + std::to_string(arg.size()) + ".vtrx";
                std::istringstream in(arg.split('|').join("\r\n").toStdString());
                readProgram(editor, in, fileName);
                history.markSaved();
            } else
                QFAIL(qPrintable("unknown step " + step));
        } catch (const std::runtime_error&) {
        }
        history.end(editorState(editor, fields, fileName));
    }

    void apply(const std::optional<EditHistory::Restored>& restored) {
        QVERIFY(restored);
        restoreEditorState(editor, fields, *restored);
        fileName = restored->state.fileName;
    }
};

} // namespace

class TestEditHistory : public QObject {
    Q_OBJECT

private slots:
    // The whole state is recorded before and after each edit; undoing walks back through
    // the states before, redoing forward through the states after.
    void undoAndRedoRestoreEveryStep_data() {
        QTest::addColumn<QStringList>("edits");
        const QString jumpy = QString("open 0x2000  Goto L2:|              L1:|0x2800  A = A + 1|"
                                      "              L2:|0x2100  Gosub L1:|0x4900  End");
        QTest::newRow("inserts") << QStringList{"press LoadA", "press Label", "press Increment",
                                                "press Goto", "press Nop"};
        QTest::newRow("insert above a label")
            << QStringList{"press Label", "press Increment", "press Goto", "select 1",
                           "press Nop",   "select 1",        "press Nop"};
        QTest::newRow("delete an instruction") << QStringList{
            "press Label", "press Nop", "press Increment", "press Goto", "select 2", "delete"};
        QTest::newRow("delete a label with jumps to it")
            << QStringList{jumpy, "select 3", "delete", "select 3", "delete"};
        QTest::newRow("label fields advanced")
            << QStringList{"field5 7", "press Label", "press Label", "press Goto"};
        QTest::newRow("new") << QStringList{"press Label", "press Increment", "press Goto", "new",
                                            "press Nop"};
        QTest::newRow("open over a program") << QStringList{
            "press Label", "press Goto", jumpy, "select 4", "press LoadA", "open 0x4900  End"};
        QTest::newRow("open breaks in the correction")
            << QStringList{"press Nop", "open 0x2000  Goto Lxy:|0x4900  End", "select 2", "delete"};
        QTest::newRow("label command fails after its insertion")
            << QStringList{"press Nop", "open               L1:|              Lq:", "press Label"};
    }
    void undoAndRedoRestoreEveryStep() {
        QFETCH(QStringList, edits);
        Fixture f;
        std::vector<std::pair<Snapshot, Snapshot>> steps;
        for (const QString& step : edits) {
            const Snapshot before = f.snapshot();
            const std::size_t held = f.history.size();
            f.edit(step);
            if (step.startsWith("select") || step.startsWith("field"))
                continue;
            QVERIFY2(f.history.size() == held + 1, qPrintable(step + " made no step"));
            steps.emplace_back(before, f.snapshot());
        }
        for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
            f.apply(f.history.undo());
            QCOMPARE(f.snapshot(), s->first);
        }
        QVERIFY(!f.history.undo());
        for (const auto& s : steps) {
            f.apply(f.history.redo());
            QCOMPARE(f.snapshot(), s.second);
        }
        QVERIFY(!f.history.redo());
    }

    // Undo gives the label fields back only when the step changed them.
    void labelFieldsTypedSinceAreKept() {
        Fixture f;
        f.edit("press Increment");
        f.fields.edits[4].setText("9");
        f.apply(f.history.undo());
        QCOMPARE(f.fields.edits[4].text(), std::string("9"));
        f.apply(f.history.redo());
        f.edit("press Label");
        QCOMPARE(f.fields.edits[4].text(), std::string("10"));
        f.apply(f.history.undo());
        QCOMPARE(f.fields.edits[4].text(), std::string("9"));
    }

    void editsThatChangeNoLineAreNoStep() {
        Fixture f;
        f.edit("select 0");
        f.edit("press Nop"); // nothing is inserted above the first line
        f.edit("delete");
        QCOMPARE(f.history.size(), std::size_t(0));
        QVERIFY(!f.history.canUndo());
    }

    void aNewEditDropsTheRedo() {
        Fixture f;
        f.edit("press Nop");
        f.edit("press Increment");
        f.apply(f.history.undo());
        f.edit("press LoadA");
        QVERIFY(!f.history.canRedo());
        QCOMPARE(f.history.size(), std::size_t(2));
        f.apply(f.history.undo());
        QCOMPARE(f.listing.lines().size(), std::size_t(3));
    }

    // The oldest steps go when either limit is passed; the newest always stays.
    void limitsDropTheOldestSteps_data() {
        QTest::addColumn<int>("maxSteps");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<int>("edits");
        QTest::addColumn<int>("kept");
        QTest::newRow("by count") << 5 << (1 << 30) << 12 << 5;
        QTest::newRow("by size") << 1000 << 4 * 1024 << 12 << -1;
        QTest::newRow("one step larger than the limit") << 1000 << 10 << 3 << 1;
        QTest::newRow("the default keeps 1,000 steps")
            << int(EditHistory::MaxSteps) << int(EditHistory::MaxBytes) << 1000 << 1000;
    }
    void limitsDropTheOldestSteps() {
        QFETCH(int, maxSteps);
        QFETCH(int, maxBytes);
        QFETCH(int, edits);
        QFETCH(int, kept);
        Fixture f;
        f.history.setLimits(std::size_t(maxSteps), std::size_t(maxBytes));
        for (int i = 0; i < edits; ++i)
            f.edit(i % 10 == 0 ? "press Label" : "press Goto");
        if (kept >= 0)
            QCOMPARE(f.history.size(), std::size_t(kept));
        QVERIFY(f.history.size() >= 1);
        QVERIFY(f.history.size() == 1 || f.history.bytes() <= std::size_t(maxBytes));
        // What is left undoes to the state it recorded, not to the start.
        std::size_t undone = 0;
        while (f.history.undo())
            ++undone;
        QCOMPARE(undone, f.history.size());
        QCOMPARE(f.listing.count(), 2 + edits - int(undone));
    }

    // A breakpoint is a mark of its line: it goes with a deleted line and comes back with
    // Undo, and a line moved (removed and inserted again in one step) keeps it, also through
    // Undo and Redo.
    void marksFollowTheirLines() {
        VectorListing lines({"<", "0x0101  A = 1", "0x0102  A = 2", "0x0103  A = 3", ">"}, 4);
        EditHistory history(lines);
        Listing& edited = history.listing();
        const EditorState state;
        lines.setLineMark(2, true);
        history.begin(state);
        edited.removeLine(1);
        history.end(state);
        QVERIFY(lines.lineMark(1)); // "A = 2" moved up
        history.begin(state);
        edited.removeLine(1);
        history.end(state);
        QVERIFY(!lines.lineMark(1));
        history.undo();
        QVERIFY(lines.lineMark(1));
        QCOMPARE(lines.line(1), std::string("0x0102  A = 2"));
        history.redo();
        QVERIFY(!lines.lineMark(1));
        history.undo();

        history.begin(state); // "A = 2" down past "A = 3"
        edited.removeLine(1);
        edited.insertLine(2, "0x0102  A = 2");
        history.end(state);
        QVERIFY(lines.lineMark(2) && !lines.lineMark(1));
        history.undo();
        QVERIFY(lines.lineMark(1) && !lines.lineMark(2));
        history.redo();
        QVERIFY(lines.lineMark(2) && !lines.lineMark(1));
        // The listing's own move, as Move Up and Move Down make it.
        history.begin(state);
        edited.moveLine(2, 3);
        history.end(state);
        QVERIFY(lines.lineMark(3) && !lines.lineMark(2));
        history.undo();
        QVERIFY(lines.lineMark(2) && !lines.lineMark(3));
        history.redo();
        QVERIFY(lines.lineMark(3) && !lines.lineMark(2));
        history.undo();
        // Changing the text keeps the mark.
        history.begin(state);
        edited.setLine(2, "0x0109  A = 9");
        history.end(state);
        QVERIFY(lines.lineMark(2));
    }

    void changedComparesWithTheSavedProgram() {
        Fixture f;
        f.history.markSaved();
        QVERIFY(!f.history.changed());
        f.edit("press Nop");
        QVERIFY(f.history.changed());
        f.apply(f.history.undo());
        QVERIFY(!f.history.changed());
        f.apply(f.history.redo());
        f.history.markSaved(); // Save keeps the history
        QVERIFY(!f.history.changed());
        QVERIFY(f.history.canUndo());
        f.apply(f.history.undo());
        QVERIFY(f.history.changed());

        // Open sets the saved state as a step: undone, the program before it and its own
        // saved state come back.
        f.apply(f.history.redo());
        f.edit("open 0x4900  End");
        QVERIFY(!f.history.changed());
        f.edit("press Nop");
        QVERIFY(f.history.changed());
        f.apply(f.history.undo());
        QVERIFY(!f.history.changed());
        f.apply(f.history.undo()); // the Open
        QCOMPARE(f.listing.lines().size(), std::size_t(3));
        QVERIFY(!f.history.changed());
        f.apply(f.history.redo());
        QVERIFY(!f.history.changed());

        // A restored program stays changed until it is saved.
        f.history.markUnsaved();
        QVERIFY(f.history.changed());
    }
};

QTEST_APPLESS_MAIN(TestEditHistory)
#include "test_edit_history.moc"
