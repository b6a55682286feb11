// Changes of the program in the shown main window, driven by real mouse clicks and keys:
// the question before a changed program is thrown away (close, New, Open), Undo and Redo
// over every kind of edit, the modified mark in the caption and the file shortcuts. The
// question and the file dialogs are answered through the dialog hooks, except where the
// real question box itself is under test.
#include "active_window.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "listing_items.h"
#include "program/program_line.h"
#include "program/test_program_file_bytes.h"
#include "ui_form1.h"

#include <QtTest>

#include <memory>

using namespace program_file_test;

namespace {

using window_test::End;
using window_test::Start;

// Everything an edit may change, compared as a whole.
struct WindowState {
    QStringList items;
    int row = -1;
    int NextAddress = 0, LabelCounter = 0;
    QByteArray LabelTable;
    QString Edit5, Edit6, fileName;

    bool operator==(const WindowState& o) const {
        return items == o.items && row == o.row && NextAddress == o.NextAddress &&
               LabelCounter == o.LabelCounter && LabelTable == o.LabelTable && Edit5 == o.Edit5 &&
               Edit6 == o.Edit6 && fileName == o.fileName;
    }
};

char* toString(const WindowState& s) {
    return qstrdup(qPrintable(QString("%1 | row %2 next %3 labels %4 Edit5 %5 Edit6 %6 file %7 "
                                      "table %8")
                                  .arg(s.items.join(" / "))
                                  .arg(s.row)
                                  .arg(s.NextAddress)
                                  .arg(s.LabelCounter)
                                  .arg(s.Edit5, s.Edit6, s.fileName)
                                  .arg(QString(s.LabelTable.toHex()))));
}

// Answers the first real message box that opens by a key, as a user would, once `look`
// has seen it.
class BoxByKey : public QObject {
public:
    BoxByKey(int key, std::function<void(QMessageBox*)> look) {
        connect(&timer_, &QTimer::timeout, this, [this, key, look] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || answered)
                return;
            answered = true;
            look(box);
            QTest::keyClick(box, Qt::Key(key));
        });
        timer_.start(20);
    }
    bool answered = false;

private:
    QTimer timer_;
};

} // namespace

class TestChanges : public QObject {
    Q_OBJECT

    QString startFolder;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<TForm2> simulatorWindow;
    Ui::TForm1* ui = nullptr;

    QStringList messages, questions, openPresets, savePresets;
    QList<QMessageBox::StandardButton> answers; // the next answers to the question
    QString openAnswer, saveAnswer;

    QString path(const QString& name) const { return dir->filePath(name); }

    QStringList items() const { return window_test::items(ui->ListBox1); }
    WindowState state() const {
        const veltrix::Editor& e = window->editor();
        return {items(),
                ui->ListBox1->currentRow(),
                e.NextAddress,
                e.LabelCounter,
                QByteArray(reinterpret_cast<const char*>(e.LabelTable.data()),
                           int(e.LabelTable.size())),
                ui->Edit5->text(),
                ui->Edit6->text(),
                window->CurrentFileName};
    }

    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void selectRow(int row) {
        QListWidget* list = ui->ListBox1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        QCOMPARE(list->currentRow(), row);
    }
    // A key as the user presses it: into the widget that has the focus.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key(k), modifiers);
    }

    // Opens `name` of the test folder, written with `bytes`, through the Open button.
    void openFile(const QString& name, const QByteArray& bytes) {
        writeBytes(path(name), bytes);
        openAnswer = path(name);
        click(ui->Button59);
    }

    void runSimulator() {
        simulatorWindow->show();
        simulatorWindow->Timer1->start(100);
    }

    QString shownTitle() const { return window->windowHandle()->title(); }

private slots:
    void initTestCase() {
        startFolder = QDir::currentPath();
        // The main window reads and writes its settings file in the current folder.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(dir->path()));
    }
    void cleanupTestCase() { QDir::setCurrent(startFolder); }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(dir->path()));
        messages.clear();
        questions.clear();
        openPresets.clear();
        savePresets.clear();
        answers.clear();
        openAnswer.clear();
        saveAnswer.clear();
        auto& hooks = Dialogs::hooks();
        hooks.message = [this](QWidget*, const QString& text) { messages << text; };
        hooks.openFile = [this](QWidget*, const QString& preset) {
            openPresets << preset;
            return openAnswer;
        };
        hooks.saveFile = [this](QWidget*, const QString& preset) {
            savePresets << preset;
            return saveAnswer;
        };
        hooks.question = [this](QWidget*, const QString& text, QMessageBox::StandardButtons,
                                QMessageBox::StandardButton) {
            questions << text;
            return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
        };
        window = std::make_unique<TForm1>();
        simulatorWindow = std::make_unique<TForm2>(window->listing(), window->edit8());
        window->setSimulatorWindow(simulatorWindow.get());
        ui = &window->controlsForTests();
        window->show();
        window->activateWindow();
        QVERIFY(makeActive(window.get()));
        ui->ListBox1->setFocus();
        messages.clear(); // whatever the start-up said about the serial port
    }
    void cleanup() {
        simulatorWindow.reset();
        window.reset();
        Dialogs::resetHooks();
    }

    // A changed program, then close, New or Open, answered each way. Cancel, and Save with
    // its dialog cancelled, keep everything as it was: window, listing, simulator, file.
    void questionBeforeTheProgramIsThrownAway_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveChoice");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("written");
        for (const QString action : {"close", "New", "Open", "Ctrl+N"}) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", qPrintable(action), name) << action;
            };
            row("Cancel") << int(QMessageBox::Cancel) << "" << false << false;
            row("Discard") << int(QMessageBox::Discard) << "" << true << false;
            row("Save") << int(QMessageBox::Save) << "blink.vtrx" << true << true;
            row("Save, dialog cancelled") << int(QMessageBox::Save) << "" << false << false;
        }
    }
    void questionBeforeTheProgramIsThrownAway() {
        QFETCH(QString, action);
        QFETCH(int, answer);
        QFETCH(QString, saveChoice);
        QFETCH(bool, goesOn);
        QFETCH(bool, written);
        openFile("blink.vtrx", ExampleBytes);
        click(ui->Button57); // a Nop the file does not have
        selectRow(3);
        runSimulator();
        const WindowState before = state();
        writeBytes(path("other.vtrx"), "0x4900  End\r\n");
        openAnswer = path("other.vtrx");
        saveAnswer = saveChoice.isEmpty() ? QString() : path(saveChoice);
        answers = {QMessageBox::StandardButton(answer)};

        if (action == "close")
            window->close();
        else if (action == "New")
            click(ui->Button61);
        else if (action == "Open")
            click(ui->Button59);
        else {
            // From an operand field: a key in the listing, Ctrl included, hides the simulator.
            ui->Edit1->setFocus();
            key(Qt::Key_N);
        }

        QCOMPARE(questions.size(), 1);
        QVERIFY(answers.isEmpty());
        QCOMPARE(savePresets,
                 answer == QMessageBox::Save ? QStringList{path("blink.vtrx")} : QStringList());
        QCOMPARE(readBytes(path("blink.vtrx")),
                 written ? ExampleBytes + "0x4A00  Nop\r\n" : ExampleBytes);
        QVERIFY(messages.isEmpty());
        // The settings file is written by a close that happens, only.
        QCOMPARE(QFile::exists(path("Corvel.ini")), action == "close" && goesOn);
        if (!goesOn) {
            QCOMPARE(state(), before);
            QVERIFY(window->isVisible());
            QVERIFY(simulatorWindow->isVisible());
            QVERIFY(simulatorWindow->Timer1->isActive());
            QVERIFY(window->isWindowModified());
            return;
        }
        if (action == "close")
            QVERIFY(!window->isVisible());
        else if (action == "Open")
            QCOMPARE(items(), (QStringList{"  other.vtrx", Start, "0x4900  End", End}));
        else
            QCOMPARE(items(), (QStringList{Start, End}));
        // Discarded at the close, the changes are still in the window that goes.
        QCOMPARE(window->isWindowModified(), action == "close" && answer == QMessageBox::Discard);
    }

    // The question is a real message box: Save is its default (Enter), Escape is Cancel.
    void theQuestionBoxAnswersByKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter saves") << int(Qt::Key_Return) << true;
    }
    void theQuestionBoxAnswersByKeys() {
        QFETCH(int, key);
        QFETCH(bool, saved);
        click(ui->Button57);
        Dialogs::hooks().question = nullptr;
        saveAnswer = path("saved.vtrx");
        QMessageBox::StandardButtons shown;
        QPushButton* defaultButton = nullptr;
        const BoxByKey user(key, [&](QMessageBox* box) {
            shown = box->standardButtons();
            defaultButton = box->defaultButton();
            QCOMPARE(defaultButton, box->button(QMessageBox::Save));
        });
        click(ui->Button61);
        QVERIFY(user.answered);
        QCOMPARE(shown, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QVERIFY(defaultButton);
        QCOMPARE(QFile::exists(path("saved.vtrx")), saved);
        QCOMPARE(items(),
                 saved ? (QStringList{Start, End}) : (QStringList{Start, "0x4A00  Nop", End}));
    }

    // The offer of a recovered program: Escape, or a box closed by other means, is no
    // answer (Cancel), so that nothing is forgotten without a No.
    void aYesNoBoxClosedWithoutAnAnswerIsCancel() {
        Dialogs::hooks().question = nullptr;
        bool yesIsDefault = false;
        const BoxByKey user(Qt::Key_Escape, [&](QMessageBox* box) {
            yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        });
        QCOMPARE(Dialogs::question(window.get(), "Restore it?", QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::Yes),
                 QMessageBox::Cancel);
        QVERIFY(user.answered);
        QVERIFY(yesIsDefault);
    }

    // Nothing asks when there is nothing to lose.
    void noQuestionWhenUnchanged_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("at start") << "";
        QTest::newRow("opened") << "open";
        QTest::newRow("edited and undone") << "edit undo";
        QTest::newRow("edited, saved") << "edit save";
        QTest::newRow("New with nothing inserted") << "edit discard-new";
    }
    void noQuestionWhenUnchanged() {
        QFETCH(QString, before);
        for (const QString& step : before.split(' ', Qt::SkipEmptyParts)) {
            if (step == "open")
                openFile("blink.vtrx", ExampleBytes);
            else if (step == "edit")
                click(ui->Button57);
            else if (step == "undo")
                key(Qt::Key_Z);
            else if (step == "save") {
                saveAnswer = path("saved.vtrx");
                click(ui->Button60);
            } else if (step == "discard-new") {
                answers = {QMessageBox::Discard};
                click(ui->Button61);
                questions.clear();
            }
        }
        QVERIFY(!window->isWindowModified());
        click(ui->Button61);
        openFile("other.vtrx", "0x4900  End\r\n");
        QVERIFY(window->close());
        QCOMPARE(questions, QStringList());
    }

    // Each edit, made with the mouse and the Delete key, is undone by Ctrl+Z and redone by
    // Ctrl+Y or Ctrl+Shift+Z, the whole window state compared after every step.
    void undoAndRedoByKeys_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<bool>("shiftRedo");
        const QString opened = "open";
        QTest::newRow("inserts") << QStringList{"Button1", "Button17", "Button25", "Button18"}
                                 << false;
        QTest::newRow("delete an instruction")
            << QStringList{"Button17", "Button57", "Button25", "Button18", "row 2", "Delete"}
            << true;
        QTest::newRow("delete a label with jumps to it")
            << QStringList{opened, "row 2", "Delete", "row 5", "Button57"} << false;
        QTest::newRow("New") << QStringList{"Button17", "Button25", "Button18", "New", "Button57"}
                             << true;
        QTest::newRow("Open over a program")
            << QStringList{"Button17", "Button18", opened, "row 4", "Button1"} << false;
    }
    void undoAndRedoByKeys() {
        QFETCH(QStringList, edits);
        QFETCH(bool, shiftRedo);
        writeBytes(path("blink.vtrx"), ExampleBytes);
        answers = {QMessageBox::Discard, QMessageBox::Discard};
        // The state before and after each edit: Undo goes back to the one before, Redo
        // forward to the one after.
        std::vector<std::pair<WindowState, WindowState>> steps;
        for (const QString& edit : edits) {
            if (edit.startsWith("row ")) {
                selectRow(edit.mid(4).toInt());
                continue;
            }
            const WindowState before = state();
            if (edit == "Delete") {
                QTest::keyClick(ui->ListBox1, Qt::Key_Delete);
            } else if (edit == "New") {
                click(ui->Button61);
            } else if (edit == "open") {
                openAnswer = path("blink.vtrx");
                click(ui->Button59);
            } else {
                click(window->findChild<QPushButton*>(edit));
            }
            steps.emplace_back(before, state());
            QVERIFY(!(steps.back().first == steps.back().second));
        }
        QVERIFY(messages.isEmpty());
        for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
            key(Qt::Key_Z);
            QCOMPARE(state(), s->first);
        }
        const WindowState start = state();
        key(Qt::Key_Z); // nothing left to undo
        QCOMPARE(state(), start);
        QVERIFY(!window->isWindowModified());
        for (const auto& s : steps) {
            if (shiftRedo)
                key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            else
                key(Qt::Key_Y);
            QCOMPARE(state(), s.second);
        }
    }

    // Undo also hides the simulator window, as every edit does.
    void undoHidesTheSimulator() {
        click(ui->Button57);
        runSimulator();
        key(Qt::Key_Z);
        QVERIFY(simulatorWindow->isHidden());
        QCOMPARE(items(), (QStringList{Start, End}));
    }

    // The caption gains the platform's mark while the program is changed.
    void modifiedMarkInTheCaption() {
        QCOMPARE(shownTitle(), QString("Veltrix 3.0"));
        click(ui->Button57);
        QVERIFY(window->isWindowModified());
        QCOMPARE(shownTitle(), QString("Veltrix 3.0*"));
        key(Qt::Key_Z);
        QCOMPARE(shownTitle(), QString("Veltrix 3.0"));
        key(Qt::Key_Y);
        QCOMPARE(shownTitle(), QString("Veltrix 3.0*"));
        saveAnswer = path("saved.vtrx");
        click(ui->Button60);
        QCOMPARE(shownTitle(), QString("Veltrix 3.0"));
        // The history survives Save: undoing past it changes the program again.
        key(Qt::Key_Z);
        QCOMPARE(items(), (QStringList{Start, End}));
        QCOMPARE(shownTitle(), QString("Veltrix 3.0*"));
    }

    // Ctrl+O and Ctrl+S do what Open and Save do; the main menu gets no entries for them.
    void fileShortcuts() {
        writeBytes(path("blink.vtrx"), ExampleBytes);
        openAnswer = path("blink.vtrx");
        key(Qt::Key_O);
        QCOMPARE(openPresets, QStringList{"*.vtrx"});
        QCOMPARE(window->CurrentFileName, path("blink.vtrx"));
        click(ui->Button57);
        ui->Edit1->setFocus(); // the keys work from an operand field too
        saveAnswer = path("copy.vtrx");
        key(Qt::Key_S);
        QCOMPARE(savePresets, QStringList{path("blink.vtrx")});
        QCOMPARE(readBytes(path("copy.vtrx")), ExampleBytes + "0x4A00  Nop\r\n");
        QCOMPARE(questions, QStringList());
    }
};

QTEST_MAIN(TestChanges)
#include "test_changes.moc"
