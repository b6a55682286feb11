// Composing lines, inserting and deleting them, and the label correction.
// Lines are written with · for one blank, as they read in the listing.
#include "program/command_table.h"
#include "program/dotted_lines.h"
#include "program/editor.h"
#include "program/errors.h"
#include "program/key_codes.h"
#include "program/layout_fields.h"
#include "program/listing.h"
#include "program/program_line.h"

#include <QtTest>

#include <memory>

using namespace veltrix;

namespace {

// Each row goes through L() by itself, so tests can write listing text in dotted form. dotted() is
// the way back, used before listing text is compared with such rows.
std::vector<std::string> lines(const QStringList& dotted) {
    std::vector<std::string> out;
    for (const QString& d : dotted)
        out.push_back(L(d));
    return out;
}

using Fields = editor_test::LayoutFields;

// An editor after start-up, with a count of how often it hid the simulator.
struct Fixture {
    // Members are initialised in the order they are declared, so the listing must stand before the
    // editor that is constructed on it. Tests change this same listing directly, and the editor
    // sees it.
    VectorListing listing;
    Editor editor{listing};
    Fields fields;
    // Counts calls of the closeSimulator hook. Clicks that insert nothing and keys that delete
    // nothing count too.
    int closes = 0;

    Fixture() {
        // The hook is in place before setUp() runs, and later tests expect exactly 1 after one
        // click, so setUp() must not call it. The lambda holds this, so a Fixture must not be
        // copied or moved.
        editor.closeSimulator = [this] { ++closes; };
        editor.setUp();
    }
    // All clicks of a test share one set of fields, so label numbers advanced by one click are
    // read by the next.
    void click(int tag) { editor.Button1Click(tag, fields); }
    // Replaces the listing only: LabelTable, NextAddress and LabelCounter keep their values. The
    // markers are added here, so selected counts Start as 0, and the first row of program is index
    // 1.
    void setProgram(const QStringList& program, int selected) {
        listing.assign(lines(QStringList{Start} + program + QStringList{End}), selected);
    }
    // Drops the first and the last line, taking them to be the markers. With the two markers alone
    // this is mid(1, 0), an empty list. Row i here is listing index i + 1.
    QStringList program() const {
        const QStringList all = dotted(listing.lines());
        return all.mid(1, all.size() - 2);
    }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot named with _data supplies the rows for the
// slot of the same name without it. Each test builds its own Fixture, so no label entry, counter
// or field text passes from one row to the next.
class TestEditor : public QObject {
    Q_OBJECT
private slots:
    void setUpGivesSentinelsAndPresetLabels() {
        Fixture f;
        QCOMPARE(dotted(f.listing.lines()), (QStringList{Start, End}));
        // Insertions go above the selected line, so the selection has to start on End for the
        // first command to land between the markers.
        QCOMPARE(f.listing.selectedIndex(), 1);
        // Entries from 240 up are preset to their own number, and the rest start at 0: entry 239
        // is 0, entry 240 is 240. Jumps to labels that have no line in the program rely on these
        // values.
        for (int k = 0; k < 256; ++k)
            QCOMPARE(int(f.editor.LabelTable[k]), k >= 240 ? k : 0);
        QCOMPARE(f.editor.NextAddress, 0);
        QCOMPARE(f.editor.LabelCounter, 0);
    }

    // Every row of the table, with the operand fields at their layout defaults.
    void everyCommandAtDefaults_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("line");
        // Written out, not derived: a command's place in the table may move, its line not.
        const struct {
            // The command's index in CommandTable, also used below to look up its name and to mark
            // it as covered.
            int tag;
            // After 0x come two digits of opcode and two of operand: 0x18FA is opcode 18 with FA,
            // which is 250. A jump carries the label's table entry instead, still 0 for L0 and L1.
            // Label and remark lines have blanks in place of the code.
            const char* line;
        } expected[] = {
            {tagOf(Opcode::LoadA), "0x0101··A·=·1"},
            {tagOf(Opcode::LoadB), "0x0201··B·=·1"},
            {tagOf(Opcode::LoadC), "0x0301··C·=·1"},
            {tagOf(Opcode::LoadD), "0x0401··D·=·1"},
            {tagOf(Opcode::PortOut), "0x08FF··Pout·=·255"},
            {tagOf(Opcode::PortDir), "0x09FF··Pdir·=·255"},
            {tagOf(Opcode::PullUp), "0x0AFF··Pullup·=·255"},
            {tagOf(Opcode::PullDown), "0x0BFF··Pulldown·=·255"},
            {tagOf(Opcode::Pwm1), "0x1001··PWM1·=·1"},
            {tagOf(Opcode::Pwm2), "0x1101··PWM2·=·1"},
            {tagOf(Opcode::AndValue), "0x1201··A·=·A·AND·=·1"},
            {tagOf(Opcode::OrValue), "0x1301··A·=·A·OR·=·1"},
            {tagOf(Opcode::DelayUs), "0x18FA··Delay·µs·=·250"},
            {tagOf(Opcode::DelayMs), "0x19FA··Delay·ms·=·250"},
            {tagOf(Opcode::DelayS), "0x1AFA··Delay·s·=·250"},
            {tagOf(Opcode::DelayMin), "0x1BFA··Delay·min·=·250"},
            {LabelCommandTag, "··············L1:"},
            {tagOf(Opcode::Goto), "0x2000··Goto·L0:"},
            {tagOf(Opcode::Gosub), "0x2100··Gosub·L0:"},
            {tagOf(Opcode::IfEqualGoto), "0x2200··If·A=B·Goto·L0:"},
            {tagOf(Opcode::IfGreaterGoto), "0x2300··If·A>B·Goto·L1:"},
            {tagOf(Opcode::IfLessGoto), "0x2400··If·A<B·Goto·L1:"},
            {tagOf(Opcode::CGoto), "0x2500··C*Goto·L1:"},
            {tagOf(Opcode::DGoto), "0x2600··D*Goto·L1:"},
            {tagOf(Opcode::Increment), "0x2800··A·=·A·+·1"},
            {tagOf(Opcode::Decrement), "0x2900··A·=·A·-·1"},
            {tagOf(Opcode::Add), "0x2A00··A·=·A·+·B"},
            {tagOf(Opcode::Subtract), "0x2B00··A·=·A·-·B"},
            {tagOf(Opcode::Multiply), "0x2C00··A·=·A·*·B"},
            {tagOf(Opcode::Divide), "0x2D00··A·=·A·/·B"},
            {tagOf(Opcode::And), "0x2E00··A·=·A·And·B"},
            {tagOf(Opcode::Or), "0x2F00··A·=·A·Or·B"},
            {tagOf(Opcode::Xor), "0x3000··A·=·A·Xor·B"},
            {tagOf(Opcode::ShiftLeft), "0x3100··A·=·A·Shl·1"},
            {tagOf(Opcode::ShiftRight), "0x3200··A·=·A·Shr·1"},
            {tagOf(Opcode::Not), "0x3300··A·=·Not·A"},
            {tagOf(Opcode::BFromA), "0x3400··B·=·A"},
            {tagOf(Opcode::AFromB), "0x3500··A·=·B"},
            {tagOf(Opcode::CFromA), "0x3600··C·=·A"},
            {tagOf(Opcode::AFromC), "0x3700··A·=·C"},
            {tagOf(Opcode::DFromA), "0x3800··D·=·A"},
            {tagOf(Opcode::AFromD), "0x3900··A·=·D"},
            {tagOf(Opcode::LoadIndexed), "0x3A00··A·=·[B+]"},
            {tagOf(Opcode::StoreIndexed), "0x3B00··[B+]·=·A"},
            {tagOf(Opcode::ReadAd0), "0x3C00··A·=·AD0"},
            {tagOf(Opcode::ReadAd1), "0x3D00··A·=·AD1"},
            {tagOf(Opcode::ReadAd2), "0x3E00··A·=·AD2"},
            {tagOf(Opcode::ReadPins), "0x3F00··A·=·Pin"},
            {tagOf(Opcode::ReadPin0), "0x4000··A·=·Pin0"},
            {tagOf(Opcode::Input), "0x4100··Input·A"},
            {tagOf(Opcode::Print), "0x4200··Print·A"},
            {tagOf(Opcode::Pwm1FromA), "0x4300··PWM1·=·A"},
            {tagOf(Opcode::Pwm2FromA), "0x4400··PWM2·=·A"},
            {tagOf(Opcode::PortOutFromA), "0x4500··Pout·=·A"},
            {tagOf(Opcode::Return), "0x4800··Return"},
            {tagOf(Opcode::End), "0x4900··End"},
            {tagOf(Opcode::Nop), "0x4A00··Nop"},
            {RemarkCommandTag, "··············Rem·Name"},
        };
        // Indexed by tag, so each tag in the rows above must lie from 0 to CommandCount - 1.
        bool hasRow[CommandCount] = {};
        for (const auto& row : expected) {
            hasRow[row.tag] = true;
            // addRow() takes a printf format, so the name is passed as an argument and a percent
            // sign in it would do no harm. Name.data() must end in a null character for %s.
            QTest::addRow("%s", CommandTable[row.tag].Name.data())
                << row.tag << QString::fromUtf8(row.line);
        }
        // A command without a row fails rather than going untested.
        for (int tag = 0; tag < CommandCount; ++tag)
            if (!hasRow[tag])
                QTest::addRow("%s has no row", CommandTable[tag].Name.data()) << tag << "(no row)";
    }
    // One insertion moves the selection from 1 to 2, which is End again, so repeated clicks append
    // in order.
    void everyCommandAtDefaults() {
        QFETCH(int, tag);
        QFETCH(QString, line);
        Fixture f;
        f.click(tag);
        QCOMPARE(f.program(), QStringList{line});
        QCOMPARE(f.listing.selectedIndex(), 2);
        // Labels and remarks take up no program address, so NextAddress stays 0 for them, while
        // every other command counts one.
        const bool labelOrRemark = tag == LabelCommandTag || tag == RemarkCommandTag;
        QCOMPARE(f.editor.NextAddress, labelOrRemark ? 0 : 1);
    }

    // Field numbers start at 1, as Edit() takes them. Each row shows both halves of the line: the
    // code holds the converted value, while the text after it repeats what was typed.
    void operandText_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        // 300 is 0x12C and only the low byte 2C is kept. The 01 in front is the opcode of LoadA,
        // not a carry, even though 0x012C also happens to equal 300.
        QTest::newRow("wraps above 255") << tagOf(Opcode::LoadA) << 1 << "300"
                                         << "0x012C··A·=·300";
        // The low byte of 256 is 00. Operands wrap like this without an error, whereas a label
        // number of 256 is refused.
        QTest::newRow("256 gives 00") << tagOf(Opcode::LoadA) << 1 << "256"
                                      << "0x0100··A·=·256";
        // The low byte of -1 in two's complement is FF.
        QTest::newRow("negative") << tagOf(Opcode::LoadA) << 1 << "-1"
                                  << "0x01FF··A·=·-1";
        QTest::newRow("hex as typed") << tagOf(Opcode::LoadA) << 1 << "0x1f"
                                      << "0x011F··A·=·0x1f";
        QTest::newRow("binary") << tagOf(Opcode::LoadA) << 1 << "0b101"
                                << "0x0105··A·=·0b101";
        // Text that is no number counts as 0 and is still inserted. Only malformed hex such as
        // 0xZZ is refused, as refusedCommandChangesNothing() checks.
        QTest::newRow("not a number") << tagOf(Opcode::LoadA) << 1 << "abc"
                                      << "0x0100··A·=·abc";
        QTest::newRow("empty") << tagOf(Opcode::LoadA) << 1 << ""
                               << "0x0100··A·=·";
        // The blank spoils the whole number: the value is 0, not the leading 1.
        QTest::newRow("inner blank") << tagOf(Opcode::LoadA) << 1 << "1 2"
                                     << "0x0100··A·=·1·2";
        QTest::newRow("port field") << tagOf(Opcode::PortOut) << 2 << "0b1111"
                                    << "0x080F··Pout·=·0b1111";
        QTest::newRow("pwm field") << tagOf(Opcode::Pwm1) << 3 << "128"
                                   << "0x1080··PWM1·=·128";
        QTest::newRow("delay field") << tagOf(Opcode::DelayUs) << 4 << "10"
                                     << "0x180A··Delay·µs·=·10";
        // The text keeps the leading zero as L02, while the low byte is the entry of label 2,
        // which is 0 in a new editor.
        QTest::newRow("label number as typed") << tagOf(Opcode::Goto) << 5 << "02"
                                               << "0x2000··Goto·L02:";
        // F0 is 240, the preset entry of that label; no label line is needed for it.
        QTest::newRow("preset label 240") << tagOf(Opcode::Gosub) << 5 << "240"
                                          << "0x21F0··Gosub·L240:";
        QTest::newRow("preset label 255, other jump") << tagOf(Opcode::IfGreaterGoto) << 6 << "255"
                                                      << "0x23FF··If·A>B·Goto·L255:";
        // The same text makes LoadA fail, so this row shows that a command without an operand does
        // not convert the field at all.
        QTest::newRow("no operand ignores fields") << tagOf(Opcode::Increment) << 1 << "0xZZ"
                                                   << "0x2800··A·=·A·+·1";
        // The text ends in an unfinished hex number, which must pass because a remark is copied
        // and not converted.
        QTest::newRow("remark text") << RemarkCommandTag << 7 << "blink 0x"
                                     << "··············Rem·blink·0x";
    }
    void operandText() {
        QFETCH(int, tag);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, line);
        Fixture f;
        // The other fields keep their layout defaults, so the expected line depends on this one
        // text alone.
        f.fields.Edit(field).setText(text.toStdString());
        f.click(tag);
        QCOMPARE(f.program(), QStringList{line});
    }

    // The Overview's example, end to end through the editor.
    void composesTheExampleProgram() {
        Fixture f;
        f.fields.Edit(1).setText("5");
        f.click(tagOf(Opcode::LoadA));
        f.click(tagOf(Opcode::End));
        QCOMPARE(dotted(f.listing.lines()),
                 (QStringList{Start, "0x0105··A·=·5", "0x4900··End", End}));
        // Two insertions have moved the selection from 1 to 3, still on End.
        QCOMPARE(f.listing.selectedIndex(), 3);
    }

    void labelCommandAdvancesTheLabelFields() {
        Fixture f;
        f.click(LabelCommandTag);
        // Positions 4 and 5 of texts() are Edit(5) and Edit(6), the two fields that jumps take
        // their label from. Both get the new number, so a jump composed next goes to the label
        // just made.
        QCOMPARE(f.fields.texts().mid(4, 2), (QStringList{"1", "1"}));
        f.click(LabelCommandTag);
        QCOMPARE(f.program(), (QStringList{"··············L1:", "··············L2:"}));
        QCOMPARE(f.fields.texts().mid(4, 2), (QStringList{"2", "2"}));
        QCOMPARE(f.editor.LabelCounter, 2);
        // Two labels were made, but no instruction, so the address has not moved.
        QCOMPARE(f.editor.NextAddress, 0);
    }

    // A new label's entry is NextAddress until the next edit puts it where the label stands.
    void labelCommandSetsAProvisionalAddress() {
        Fixture f;
        f.click(tagOf(Opcode::Nop));
        f.click(tagOf(Opcode::Nop));
        f.listing.setSelectedIndex(1);
        // The label command adds one to the field, so 6 makes L7.
        f.fields.Edit(5).setText("6");
        f.click(LabelCommandTag);
        QCOMPARE(f.program().at(0), "··············L7:");
        // L7 stands above both Nops, where its address is 0, but the entry is 2, the value of
        // NextAddress after two instructions.
        QCOMPARE(int(f.editor.LabelTable[7]), 2);
        // This Nop goes in below the label, because the selection moved down with the insertion.
        // The correction that follows counts no instruction above L7 and sets its entry to 0.
        f.click(tagOf(Opcode::Nop));
        QCOMPARE(int(f.editor.LabelTable[7]), 0);
    }

    // Nothing is inserted above the first line or without a selection, but the counters
    // move as for any click, and the label fields still advance.
    void clickWithoutInsertionPoint_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("nextAddress");
        QTest::newRow("first line, ordinary") << 0 << tagOf(Opcode::Increment) << 8;
        QTest::newRow("nothing selected, ordinary") << -1 << tagOf(Opcode::Increment) << 8;
        QTest::newRow("first line, label") << 0 << LabelCommandTag << 7;
        QTest::newRow("first line, remark") << 0 << RemarkCommandTag << 7;
    }
    void clickWithoutInsertionPoint() {
        QFETCH(int, selected);
        QFETCH(int, tag);
        QFETCH(int, nextAddress);
        Fixture f;
        // A start value other than 0 tells a counter that was left alone from one that was reset,
        // and gives the label entry below a value to be recognised by.
        f.editor.NextAddress = 7;
        f.listing.setSelectedIndex(selected);
        f.click(tag);
        QCOMPARE(dotted(f.listing.lines()), (QStringList{Start, End}));
        QCOMPARE(f.listing.selectedIndex(), selected);
        QCOMPARE(f.editor.NextAddress, nextAddress);
        QCOMPARE(f.closes, 1);
        if (tag == LabelCommandTag) {
            QCOMPARE(f.fields.texts().mid(4, 2), (QStringList{"1", "1"}));
            // The entry is set from NextAddress even though no label line went into the listing.
            QCOMPARE(int(f.editor.LabelTable[1]), 7);
        }
    }

    // A refused command inserts nothing and changes no counter, field or table entry.
    void refusedCommandChangesNothing_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The message writes the hex prefix as $ and the digits in capitals, so the row that types
        // 0xzz expects this same text.
        const QString zz = "\"$ZZ\" is an invalid integer";
        QTest::newRow("bad hex operand") << tagOf(Opcode::LoadA) << 1 << "0xZZ" << zz;
        QTest::newRow("bad hex delay") << tagOf(Opcode::DelayMin) << 4 << "0x1G"
                                       << "\"$1G\" is an invalid integer";
        QTest::newRow("bad hex label") << LabelCommandTag << 5 << "0xZZ" << zz;
        QTest::newRow("bad hex jump") << tagOf(Opcode::Goto) << 5 << "0xzz" << zz;
        QTest::newRow("bad hex jump Edit6") << tagOf(Opcode::DGoto) << 6 << "0xZZ" << zz;
        // The label command makes the field's number plus one, so 255 is the first value it must
        // refuse, although a jump may still go to 255.
        QTest::newRow("label would be 256") << LabelCommandTag << 5 << "255"
                                            << "Label number 256 is outside 0 to 255";
        // As an unsigned 16-bit number -1 is 65535, and one more gives the 65536 in the message. A
        // jump adds nothing and reports -1 as it is, as the last row shows.
        QTest::newRow("label from -1") << LabelCommandTag << 5 << "-1"
                                       << "Label number 65536 is outside 0 to 255";
        QTest::newRow("jump to 256") << tagOf(Opcode::Goto) << 5 << "256"
                                     << "Label number 256 is outside 0 to 255";
        // The range is checked on the converted value, so hex gives the same message as the
        // decimal 256.
        QTest::newRow("jump to 0x100") << tagOf(Opcode::IfEqualGoto) << 5 << "0x100"
                                       << "Label number 256 is outside 0 to 255";
        QTest::newRow("jump to -1") << tagOf(Opcode::IfLessGoto) << 6 << "-1"
                                    << "Label number -1 is outside 0 to 255";
    }
    void refusedCommandChangesNothing() {
        QFETCH(int, tag);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Fixture f;
        // One accepted command first, so that the listing, the selection and NextAddress differ
        // from their start values and a reset would be noticed.
        f.click(tagOf(Opcode::Increment));
        f.fields.Edit(field).setText(text.toStdString());
        // These are copies taken before the click, to compare the state after it with.
        const auto listingBefore = f.listing.lines();
        const auto fieldsBefore = f.fields.texts();
        const auto tableBefore = f.editor.LabelTable;
        try {
            f.click(tag);
            // QFAIL leaves the test function here, so the comparisons below are reached only after
            // a refusal.
            QFAIL("the command was not refused");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromStdString(e.what()), message);
        }
        QCOMPARE(f.listing.lines(), listingBefore);
        QCOMPARE(f.listing.selectedIndex(), 2);
        QCOMPARE(f.fields.texts(), fieldsBefore);
        QVERIFY(f.editor.LabelTable == tableBefore);
        // 1 comes from the Increment above; the refused command must not have counted.
        QCOMPARE(f.editor.NextAddress, 1);
        QCOMPARE(f.editor.LabelCounter, 0);
    }

    // The editing walk-through: insert in the middle, above a label, and delete again.
    void insertAndDeleteKeepJumpsOnTheirLabel() {
        // The label command also sets the jump field to 1, so the Goto aims at L1 without the
        // field being filled in.
        Fixture f;
        f.click(LabelCommandTag);
        f.click(tagOf(Opcode::Increment));
        f.click(tagOf(Opcode::Goto));
        QCOMPARE(f.program(),
                 (QStringList{"··············L1:", "0x2800··A·=·A·+·1", "0x2000··Goto·L1:"}));

        // Index 2 is the Increment, so the Nop goes in below the label. L1 stays at address 0 and
        // the jump keeps 00.
        f.listing.setSelectedIndex(2);
        f.click(tagOf(Opcode::Nop));
        QCOMPARE(f.program(), (QStringList{"··············L1:", "0x4A00··Nop", "0x2800··A·=·A·+·1",
                                           "0x2000··Goto·L1:"}));
        // The selection stays on the Increment, which the insertion moved from 2 to 3.
        QCOMPARE(f.listing.selectedIndex(), 3);
        // The listing now has six lines, so 5 is the index of End, although the insertion was made
        // at 2.
        QCOMPARE(f.listing.topIndex(), 5);

        // Index 1 is the label itself: the Nop above it pushes L1 to address 1, and the jump has
        // to become 0x2001.
        f.listing.setSelectedIndex(1);
        f.click(tagOf(Opcode::Nop));
        QCOMPARE(f.program().at(0), "0x4A00··Nop");
        QCOMPARE(f.program().at(4), "0x2001··Goto·L1:");

        f.listing.setSelectedIndex(1);
        f.editor.ListBox1KeyDown(KeyDelete);
        QCOMPARE(f.program().at(3), "0x2000··Goto·L1:");
        // The index does not change on deletion, so it now points at the line that moved up, here
        // the label.
        QCOMPARE(f.listing.selectedIndex(), 1);
        QCOMPARE(f.program().at(0), "··············L1:");
    }

    // Pass 1 records every label, then pass 2 rewrites every jump, wherever it stands.
    void labelKorrektur_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("error");
        const QString label2 = "··············L2:";
        // The Goto is at 0 and the Nop at 1, so L2 gets 2, the address of the instruction after
        // it.
        QTest::newRow("jump above its label")
            << QStringList{"0x2077··Goto·L2:", "0x4A00··Nop", label2, "0x4A00··Nop"}
            << QStringList{"0x2002··Goto·L2:", "0x4A00··Nop", label2, "0x4A00··Nop"} << "";
        QTest::newRow("label after the last instruction")
            << QStringList{"0x4A00··Nop", label2, "0x2200··If·A=B·Goto·L2:"}
            << QStringList{"0x4A00··Nop", label2, "0x2201··If·A=B·Goto·L2:"} << "";
        QTest::newRow("labels in a row share the address")
            << QStringList{"0x4A00··Nop", "··············L1:", label2,
                           "0x2500··C*Goto·L1:", "0x2600··D*Goto·L2:"}
            << QStringList{"0x4A00··Nop", "··············L1:", label2,
                           "0x2501··C*Goto·L1:", "0x2601··D*Goto·L2:"}
            << "";
        // The first L2 records 0 and the second overwrites it with 1, before any jump is written.
        QTest::newRow("the lower of two equal labels wins")
            << QStringList{label2, "0x4A00··Nop", label2, "0x2400··If·A<B·Goto·L2:"}
            << QStringList{label2, "0x4A00··Nop", label2, "0x2401··If·A<B·Goto·L2:"} << "";
        // L240 stands after one Nop, so its entry becomes 1. Only the Gosub that already carries
        // F0 keeps its code; a Goto with F0 and a Gosub with 00 are both rewritten to 01.
        QTest::newRow("gosub to a fixed address is never rewritten")
            << QStringList{"0x4A00··Nop", "··············L240:", "0x21F0··Gosub·L240:",
                           "0x20F0··Goto·L240:", "0x2100··Gosub·L240:"}
            << QStringList{"0x4A00··Nop", "··············L240:", "0x21F0··Gosub·L240:",
                           "0x2001··Goto·L240:", "0x2101··Gosub·L240:"}
            << "";
        // With no label lines to record, the entries are those of setUp(): 250, which is FA, for
        // L250, and 0 for L3.
        QTest::newRow("label without a line keeps its entry")
            << QStringList{"0x2000··Goto·L250:", "0x2099··Goto·L3:"}
            << QStringList{"0x20FA··Goto·L250:", "0x2000··Goto·L3:"} << "";
        QTest::newRow("non-jumps and remarks stay")
            << QStringList{"0x0105··A·=·5", "··············Rem·Goto·L1:", "0x2700··x·L1:"}
            << QStringList{"0x0105··A·=·5", "··············Rem·Goto·L1:", "0x2700··x·L1:"} << "";
        // The error comes in pass 1, so even the first jump, whose label is fine, keeps its 77.
        QTest::newRow("bad label line stops before pass 2")
            << QStringList{"0x2077··Goto·L2:", label2, "··············Labc:", "0x2066··Goto·L2:"}
            << QStringList{"0x2077··Goto·L2:", label2, "··············Labc:", "0x2066··Goto·L2:"}
            << "\"abc\" is an invalid integer";
        // Pass 2 works downwards and does not take back what it has written: the jump above the
        // bad line has its new address, the one below still has 66.
        QTest::newRow("bad jump stops at that line")
            << QStringList{"0x2077··Goto·L2:", "0x2000··Goto·Labc:", label2, "0x2066··Goto·L2:"}
            << QStringList{"0x2002··Goto·L2:", "0x2000··Goto·Labc:", label2, "0x2066··Goto·L2:"}
            << "\"abc\" is an invalid integer";
        // Without an L to cut at, the whole line up to the colon is taken for the label number, as
        // the message shows.
        QTest::newRow("jump without L")
            << QStringList{"0x2000··Goto·2:"} << QStringList{"0x2000··Goto·2:"}
            << "\"0x2000  Goto 2\" is an invalid integer";
        // The opcode is only read in pass 2, so the jump above is already corrected. Pass 1 counts
        // the unreadable line as an instruction, which puts L2 at 2.
        QTest::newRow("bad opcode from a file")
            << QStringList{"0x2077··Goto·L2:", "0xZZ00··Nop", label2}
            << QStringList{"0x2002··Goto·L2:", "0xZZ00··Nop", label2}
            << "\"$ZZ\" is an invalid integer";
        // A label number out of range stops pass 1, so no jump is rewritten.
        QTest::newRow("label line above 255")
            << QStringList{"0x2077··Goto·L2:", "··············L256:"}
            << QStringList{"0x2077··Goto·L2:", "··············L256:"}
            << "Label number 256 is outside 0 to 255";
        QTest::newRow("jump to a negative label")
            << QStringList{"0x2077··Goto·L2:", "0x2000··Goto·L-1:", label2}
            << QStringList{"0x2002··Goto·L2:", "0x2000··Goto·L-1:", label2}
            << "Label number -1 is outside 0 to 255";
    }
    void labelKorrektur() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, error);
        Fixture f;
        f.setProgram(before, 1);
        QString message;
        try {
            f.editor.LabelKorrektur();
        } catch (const std::runtime_error& e) {
            message = QString::fromStdString(e.what());
        }
        QCOMPARE(message, error);
        // The listing is compared after errors too, since a correction that fails part of the way
        // leaves its finished lines in place.
        QCOMPARE(f.program(), after);
        // Jumps are rewritten in place, which must not move the selection.
        QCOMPARE(f.listing.selectedIndex(), 1);
    }

    void labelAddressWrapsAfter256Instructions() {
        Fixture f;
        // The Nops take addresses 0 to 299, so the label's address is 300. An entry holds 300 -
        // 256 = 44, and the jump shows it as 2C.
        QStringList program(300, "0x4A00··Nop");
        program << "··············L5:"
                << "0x2000··Goto·L5:";
        f.setProgram(program, 1);
        f.editor.LabelKorrektur();
        QCOMPARE(int(f.editor.LabelTable[5]), 300 % 256);
        QCOMPARE(f.program().last(), "0x202C··Goto·L5:");
    }

    // An insertion keeps its line even when the correction fails; deleting the line that
    // fails is the way out, because the deletion comes first.
    void badLineInListingCanBeDeleted() {
        Fixture f;
        // Index 2 is End, so the new label goes in below the bad line.
        f.setProgram({"··············Labc:"}, 2);
        QVERIFY_THROWS_EXCEPTION(ConversionError, f.click(LabelCommandTag));
        QCOMPARE(f.program(), (QStringList{"··············Labc:", "··············L1:"}));
        // A label click that completes leaves this at 0. Here the correction's error cuts the
        // click short, and the counter stays one higher.
        QCOMPARE(f.editor.NextAddress, 1);
        // The bad line is the first program line. Once it is gone, the correction that follows
        // finds only L1 and does not throw.
        f.listing.setSelectedIndex(1);
        f.editor.ListBox1KeyDown(KeyDelete);
        QCOMPARE(f.program(), QStringList{"··············L1:"});
    }

    // The selection counts Start as 0, so 1 to 3 are the rows a, b and c, and 4 is End. Key 46
    // deletes; the other two keys must leave the listing as it is.
    void keyDown_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("selectedAfter");
        const QString a = "0x0101··A·=·1", b = "0x0201··B·=·1", c = "0x0301··C·=·1";
        QTest::newRow("delete in the middle") << 2 << 46 << QStringList{a, c} << 2;
        // After the deletion index 3 is End, so a second press would remove nothing.
        QTest::newRow("delete the last program line") << 3 << 46 << QStringList{a, b} << 3;
        QTest::newRow("delete the start marker") << 0 << 46 << QStringList{a, b, c} << 0;
        QTest::newRow("delete the end marker") << 4 << 46 << QStringList{a, b, c} << 4;
        QTest::newRow("delete without selection") << -1 << 46 << QStringList{a, b, c} << -1;
        QTest::newRow("arrow key") << 2 << 40 << QStringList{a, b, c} << 2;
        QTest::newRow("backspace") << 2 << 8 << QStringList{a, b, c} << 2;
    }
    void keyDown() {
        QFETCH(int, selected);
        QFETCH(int, key);
        QFETCH(QStringList, remaining);
        QFETCH(int, selectedAfter);
        Fixture f;
        f.setProgram({"0x0101··A·=·1", "0x0201··B·=·1", "0x0301··C·=·1"}, selected);
        f.editor.ListBox1KeyDown(key);
        QCOMPARE(f.program(), remaining);
        QCOMPARE(f.listing.selectedIndex(), selectedAfter);
        // Every row expects the hook to have run once, also where the key or the selection deletes
        // nothing.
        QCOMPARE(f.closes, 1);
        // setProgram() leaves NextAddress at 0, and a deletion does not count it down.
        QCOMPARE(f.editor.NextAddress, 0);
    }

    void deletedLabelKeepsItsEntry() {
        Fixture f;
        f.setProgram({"0x4A00··Nop", "··············L3:", "0x2000··Goto·L3:"}, 2);
        // Records 1 for L3, which stands after one Nop, and writes it into the jump.
        f.editor.LabelKorrektur();
        f.editor.ListBox1KeyDown(KeyDelete);
        // The correction after the deletion finds no line for L3 and uses the entry left from
        // before, so the jump keeps 01.
        QCOMPARE(f.program(), (QStringList{"0x4A00··Nop", "0x2001··Goto·L3:"}));
        QCOMPARE(int(f.editor.LabelTable[3]), 1);
    }

    void simulatorIsHiddenBeforeTheEdit() {
        Fixture f;
        // -1 cannot be a line count, so it would show that the hook was not called at all.
        int countSeen = -1;
        // Takes the place of the fixture's counting hook, so closes stays 0 in this test.
        f.editor.closeSimulator = [&] { countSeen = f.listing.count(); };
        f.click(tagOf(Opcode::Nop));
        // The two markers alone: the hook ran before the Nop was inserted.
        QCOMPARE(countSeen, 2);
    }
};

// Supplies main() without creating an application object. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestEditor)
#include "test_editor.moc"
