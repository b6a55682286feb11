// New, Open and Save through the buttons of the offscreen main window, with the file
// dialogs and message boxes answered through the dialog hooks.
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "listing_items.h"
#include "program/program_line.h"
#include "program/test_program_file_bytes.h"
#include "ui_form1.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

#include <memory>

using namespace program_file_test;

namespace {

using window_test::End;
using window_test::Start;

const QStringList Example = {"              L1:", "0x2800  A = A + 1", "0x0102  A = 2",
                             "0x2000  Goto L1:", "0x4900  End"};

// Answers the real modal dialogs as a user would, by keys: the first file dialog gets
// `choice` (empty: what it proposes) and Enter, later file dialogs Escape; every question
// box is recorded and answered with `reply`. Gives up on a dialog after five seconds.
class ModalDriver : public QObject {
public:
    QString choice;
    QMessageBox::StandardButton reply = QMessageBox::No;
    QStringList questions;
    int fileDialogs = 0;

    ModalDriver() {
        connect(&timer, &QTimer::timeout, this, [this] { step(); });
        timer.start(20);
    }

private:
    QTimer timer;
    int ticks = 0;
    int settled = 0;
    int waited = 0;

    // The dialog fills its name field with what it proposes once its folder is read; the
    // choice is made when it has stood in the field for a few ticks. Selecting again on
    // every tick could keep a busy machine's folder reading from ever settling, and after
    // five seconds the dialog is answered anyway: a failing check beats a hung test.
    bool showsChoice(QFileDialog* dialog) {
        if (++waited > 250)
            return true;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name && name->text() != QFileInfo(choice).fileName()) {
            if (waited % 10 == 1)
                dialog->selectFile(choice);
            settled = 0;
            return false;
        }
        return ++settled >= 5;
    }

    void step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("answered").toBool()) {
            if (modal && ++ticks > 250)
                modal->close();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog && fileDialogs == 0 && !choice.isEmpty() && !showsChoice(dialog))
            return;
        ticks = 0;
        modal->setProperty("answered", true);
        // Answered from a timer of its own: the answer may open the next modal dialog, and
        // this timer must stay free to meet it.
        QTimer::singleShot(0, modal, [this, modal] { answer(modal); });
    }

    void answer(QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions << box->text();
            QTest::mouseClick(box->button(reply), Qt::LeftButton);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (++fileDialogs > 1 || !name) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            // Put in again right before the key: a busy machine may let the dialog's own
            // fill-in overwrite the field at any tick before this one.
            if (!choice.isEmpty())
                name->setText(QFileInfo(choice).fileName());
            QTest::keyClick(name, Qt::Key_Return);
        }
    }
};

} // namespace

class TestFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<TForm2> simulatorWindow;
    TForm2* Form2 = nullptr;
    Ui::TForm1* ui = nullptr;

    // What the dialogs were asked and what they answer.
    QStringList messages;
    QStringList openPresets, savePresets;
    QString openAnswer, saveAnswer;

    QString path(const QString& name) const { return dir->filePath(name); }

    QStringList items() const { return window_test::items(ui->ListBox1); }
    QStringList opened(const QString& name, const QStringList& program) const {
        return QStringList{"  " + name, Start} + program + QStringList{End};
    }

    // A simulation running in a visible simulator window.
    void runSimulator() {
        Form2->show();
        Form2->Timer1->start(100);
    }

    void open(const QString& answer) {
        openAnswer = answer;
        ui->Button59->click();
    }
    void save(const QString& answer) {
        saveAnswer = answer;
        ui->Button60->click();
    }

private slots:
    // The driver answers Qt's own dialogs; a platform's native one (Windows) is out of its reach.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        messages.clear();
        openPresets.clear();
        savePresets.clear();
        Dialogs::hooks().message = [this](QWidget*, const QString& text) { messages << text; };
        Dialogs::hooks().openFile = [this](QWidget*, const QString& preset) {
            openPresets << preset;
            return openAnswer;
        };
        Dialogs::hooks().saveFile = [this](QWidget*, const QString& preset) {
            savePresets << preset;
            return saveAnswer;
        };
        window = std::make_unique<TForm1>();
        simulatorWindow = std::make_unique<TForm2>(window->listing(), window->edit8());
        Form2 = simulatorWindow.get();
        window->setSimulatorWindow(Form2);
        ui = &window->controlsForTests();
        messages.clear(); // whatever the start-up had to say about the serial port
    }
    void cleanup() {
        Form2 = nullptr;
        simulatorWindow.reset();
        window.reset();
        Dialogs::resetHooks();
    }

    void newEmptiesTheProgramAndResetsTheLabelFields() {
        writeBytes(path("blink.vtrx"), ExampleBytes);
        open(path("blink.vtrx"));
        ui->Edit5->setText("4");
        ui->Edit6->setText("7");
        ui->Edit1->setText("9");
        window->editor().NextAddress = 6;
        window->editor().LabelCounter = 4;
        runSimulator();

        ui->Button61->click();

        QCOMPARE(items(), (QStringList{Start, End}));
        QCOMPARE(ui->ListBox1->currentRow(), 1);
        QCOMPARE(ui->Edit5->text(), QString("0"));
        QCOMPARE(ui->Edit6->text(), QString("1"));
        QCOMPARE(ui->Edit1->text(), QString("9"));
        QCOMPARE(window->editor().NextAddress, 0);
        QCOMPARE(window->editor().LabelCounter, 0);
        QVERIFY(Form2->isHidden());
        // New keeps the file name: the next Save proposes the file opened before.
        QCOMPARE(window->CurrentFileName, path("blink.vtrx"));
        save("");
        QCOMPARE(savePresets, QStringList{path("blink.vtrx")});
        QVERIFY(messages.isEmpty());
    }

    void openShowsTheFileBetweenTheMarkers() {
        writeBytes(path("blink.vtrx"), ExampleBytes);
        ui->Edit1->setText("9");
        runSimulator();

        open(path("blink.vtrx"));

        QCOMPARE(openPresets, QStringList{"*.vtrx"});
        QCOMPARE(items(), opened("blink.vtrx", Example));
        QVERIFY(Form2->isHidden());
        QVERIFY(!Form2->Timer1->isActive());
        QCOMPARE(window->CurrentFileName, path("blink.vtrx"));
        QCOMPARE(ui->Edit1->text(), QString("9"));
        QVERIFY(messages.isEmpty());

        // The end marker is selected, so the next command is appended to the program.
        ui->Button57->click();
        QCOMPARE(items(), opened("blink.vtrx", Example + QStringList{"0x4A00  Nop"}));
    }

    void saveWritesTheProgramAndProposesTheLastName() {
        writeBytes(path("blink.vtrx"), ExampleBytes);
        save(path("empty.vtrx"));
        QCOMPARE(savePresets, QStringList{"*.vtrx"});
        QCOMPARE(readBytes(path("empty.vtrx")), QByteArray());
        QCOMPARE(window->CurrentFileName, path("empty.vtrx"));

        open(path("blink.vtrx"));
        runSimulator();
        ui->ListBox1->setCurrentRow(3);
        save(path("copy.vtrx"));
        QCOMPARE(savePresets.last(), path("blink.vtrx"));
        QCOMPARE(readBytes(path("copy.vtrx")), ExampleBytes);
        // Save leaves the listing, its selection and the simulator alone.
        QCOMPARE(items(), opened("blink.vtrx", Example));
        QCOMPARE(ui->ListBox1->currentRow(), 3);
        QVERIFY(Form2->isVisible());
        QVERIFY(Form2->Timer1->isActive());
        QVERIFY(messages.isEmpty());
    }

    // The list box holds QStrings: the texts must come back as the same UTF-8 bytes.
    void nonAsciiTextsSurviveTheWindow() {
        const QByteArray bytes = "0x18FA  Delay \xc2\xb5s = 250\r\n"
                                 "              Rem Gr\xc3\xb6\xc3\x9f"
                                 "e \xe2\x82\xac\r\n";
        writeBytes(path("micro.vtrx"), bytes);
        open(path("micro.vtrx"));
        QCOMPARE(ui->ListBox1->item(2)->text(), QString::fromUtf8("0x18FA  Delay µs = 250"));
        save(path("again.vtrx"));
        QCOMPARE(readBytes(path("again.vtrx")), bytes);
    }

    void cancelledOpenOnlyStopsTheSimulator() {
        writeBytes(path("blink.vtrx"), ExampleBytes);
        open(path("blink.vtrx"));
        ui->ListBox1->setCurrentRow(3);
        runSimulator();

        open("");

        QCOMPARE(openPresets.size(), 2);
        QVERIFY(Form2->isHidden());
        QVERIFY(!Form2->Timer1->isActive());
        QCOMPARE(items(), opened("blink.vtrx", Example));
        QCOMPARE(ui->ListBox1->currentRow(), 3);
        QCOMPARE(window->CurrentFileName, path("blink.vtrx"));
        QVERIFY(messages.isEmpty());
    }

    void cancelledSaveWritesNothing() {
        window->CurrentFileName = path("kept.vtrx");
        save("");
        QCOMPARE(savePresets, QStringList{path("kept.vtrx")});
        QCOMPARE(window->CurrentFileName, path("kept.vtrx"));
        QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QVERIFY(messages.isEmpty());
    }

    // The user is told, and the name is still taken: the next dialog proposes it.
    void fileThatCannotBeOpenedIsReported() {
        runSimulator();
        const QString missing = path("missing.vtrx");
        open(missing);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(missing), qPrintable(messages[0]));
        QCOMPARE(items(), (QStringList{Start, End}));
        QVERIFY(!Form2->Timer1->isActive());
        QCOMPARE(window->CurrentFileName, missing);
        save("");
        QCOMPARE(savePresets, QStringList{missing});
    }

    void failedSaveKeepsTheOldFileAndIsReported() {
#ifdef Q_OS_UNIX
        writeBytes(path("blink.vtrx"), ExampleBytes);
        open(path("blink.vtrx"));
        ui->Button57->click(); // a Nop the old file does not have

        {
            FileSizeLimit limit(8); // the write breaks half-way
            save(path("blink.vtrx"));
        }

        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(path("blink.vtrx")), qPrintable(messages[0]));
        QCOMPARE(readBytes(path("blink.vtrx")), ExampleBytes);
        QCOMPARE(entries(dir->path()), QStringList{"blink.vtrx"});
#endif

        // A file that cannot be created at all is reported too.
        const int before = messages.size();
        writeBytes(path("plain"), "a file, not a folder");
        save(path("plain/blink.vtrx"));
        QCOMPARE(messages.size(), before + 1);
        QVERIFY2(messages.back().contains(path("plain/blink.vtrx")), qPrintable(messages.back()));
        QCOMPARE(window->CurrentFileName, path("plain/blink.vtrx"));
    }

    // Re-saving the file that Save proposes asks nothing; another existing file is asked
    // about, and "No" keeps it and shows the dialog again.
    void saveDialogAsksOnlyAboutAnotherFile_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("written");
        QTest::newRow("the proposed file") << "" << int(QMessageBox::No) << 0 << "blink.vtrx";
        QTest::newRow("another file, replaced")
            << "other.vtrx" << int(QMessageBox::Yes) << 1 << "other.vtrx";
        QTest::newRow("another file, kept") << "other.vtrx" << int(QMessageBox::No) << 1 << "";
    }
    void saveDialogAsksOnlyAboutAnotherFile() {
        QFETCH(QString, choice);
        QFETCH(int, answer);
        QFETCH(int, questions);
        QFETCH(QString, written);
        writeBytes(path("blink.vtrx"), ExampleBytes);
        writeBytes(path("other.vtrx"), ExampleBytes);
        open(path("blink.vtrx"));
        ui->Button57->click();               // a Nop, so a written file shows
        Dialogs::hooks().saveFile = nullptr; // the real dialog

        ModalDriver driver;
        driver.choice = choice.isEmpty() ? QString() : path(choice);
        driver.reply = QMessageBox::StandardButton(answer);
        ui->Button60->click();

        QCOMPARE(driver.questions.size(), questions);
        if (questions)
            QVERIFY2(driver.questions[0].contains("other.vtrx"), qPrintable(driver.questions[0]));
        QCOMPARE(driver.fileDialogs, written.isEmpty() ? 2 : 1);
        const QByteArray saved = ExampleBytes + "0x4A00  Nop\r\n";
        for (const QString& name : QStringList{"blink.vtrx", "other.vtrx"})
            QCOMPARE(readBytes(path(name)), name == written ? saved : ExampleBytes);
        QCOMPARE(window->CurrentFileName, path(written.isEmpty() ? "blink.vtrx" : written));
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(TestFiles)
#include "test_files.moc"
