// The device link through the main window's own controls: start and close with the
// settings file, the two selectors, the device buttons, Edit9 and the receive poll, against
// the fake board under "COM4:".

#include "device/fake_port.h"
#include "device/file_bytes.h"
#include "device/transfer_cases.h"

#include "device/device_link.h"
#include "device/serial_link.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "ui_form1.h"

#include <QClipboard>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The texts a field showed each time it was painted, a text painted twice in a row once.
struct PaintedTexts : QObject {
    explicit PaintedTexts(QLineEdit* field) { field->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QString text = static_cast<QLineEdit*>(watched)->text();
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
        }
        return false;
    }
    QStringList texts;
};

// What the program writes to standard error while it lives.
class CapturedStderr {
public:
    CapturedStderr() : saved_(dup(2)), file_(std::tmpfile()) {
        std::fflush(stderr);
        dup2(fileno(file_), 2);
    }
    ~CapturedStderr() {
        restore();
        std::fclose(file_);
    }
    // Ends the capture; the last line written.
    QString lastLine() {
        restore();
        std::rewind(file_);
        QString last;
        char line[1024];
        while (std::fgets(line, sizeof line, file_))
            last = QString::fromUtf8(line);
        return last;
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    int saved_;
    std::FILE* file_;
};

} // namespace

class TestDeviceWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString startFolder;
    QStringList messages;
    ModemCalls modemCalls;
    std::unique_ptr<FakePort> port;
    // The simulator window the main windows feed; its listing is not theirs, and no
    // test here reads it.
    veltrix::VectorListing simulatorListing;
    veltrix::MemoryTextField simulatorEdit8;
    TForm2* Form2 = nullptr;

    QString settingsPath() const { return dir.filePath("Corvel.ini"); }

    // A main window as start-up makes it, with its poll left to the test.
    std::unique_ptr<TForm1> newWindow() {
        auto window = std::make_unique<TForm1>(port->serial);
        window->Timer1->stop();
        window->setSimulatorWindow(Form2);
        return window;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        startFolder = QDir::currentPath();
        QDir::setCurrent(dir.path()); // the settings file lives in the current folder
        Dialogs::hooks().message = [this](QWidget*, const QString& text) { messages << text; };
        Form2 = new TForm2(simulatorListing, simulatorEdit8);
    }
    void cleanupTestCase() {
        delete Form2;
        Form2 = nullptr;
        Dialogs::resetHooks();
        QDir::setCurrent(startFolder);
    }
    void init() {
        QFile::remove(settingsPath());
        QDir(dir.path()).rmdir("Corvel.ini");
        messages.clear();
        modemCalls.clear();
        port = std::make_unique<FakePort>();
        port->serial.SetModemLineObserver(
            [this](const char* line, bool on) { modemCalls.emplace_back(line, on); });
    }
    void cleanup() { port.reset(); }

    void firstStartWithoutSettingsFile() {
        auto window = newWindow();
        QCOMPARE(window->controlsForTests().ComboBox1->currentText(), QString());
        QCOMPARE(window->controlsForTests().ComboBox2->currentText(), QString());
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM error"));
        QCOMPARE(window->listing().count(), 2);
        QCOMPARE(window->listing().line(0), std::string("        <<<"));
        QCOMPARE(window->listing().line(1), std::string("        >>>"));
        QCOMPARE(window->listing().selectedIndex(), 1);
        QCOMPARE(modemCalls, (ModemCalls{{"DTR", false}}));
        QVERIFY(messages.isEmpty());
    }

    void startOpensTheRememberedPort() {
        writeFile(settingsPath(), "COM4:\r\nPico\r\n");
        auto window = newWindow();
        QCOMPARE(window->controlsForTests().ComboBox2->currentText(), QString("COM4:"));
        QCOMPARE(window->controlsForTests().ComboBox1->currentText(), QString("Pico"));
        QCOMPARE(window->controlsForTests().Edit8->text(), QString()); // no "COM open" at start
        QCOMPARE(window->device().PortOk, true);
        QCOMPARE(modemCalls, afterOpen({{"DTR", true}}));
        // The stored port texts are still offered, first and in their order.
        QVERIFY(window->controlsForTests().ComboBox2->count() >= 14);
        QCOMPARE(window->controlsForTests().ComboBox2->itemText(0), QString("COM1:"));
        QCOMPARE(window->controlsForTests().ComboBox2->itemText(13), QString("COM15:"));
    }

    void offeringPresentPortsKeepsTheChosenPort() {
        writeFile(settingsPath(), "COM4:\r\nPico\r\n");
        auto window = newWindow();
        QCOMPARE(window->controlsForTests().ComboBox2->count(),
                 14); // the scan waits until the list opens
        QSignalSpy changes(window->controlsForTests().ComboBox2, &QComboBox::editTextChanged);
        window->controlsForTests().ComboBox2->offerPresentPorts();
        window->controlsForTests().ComboBox2->offerPresentPorts(); // no port is offered twice
        QCOMPARE(changes.count(), 0);
        QCOMPARE(window->controlsForTests().ComboBox2->currentText(), QString("COM4:"));
        QStringList offered;
        for (int i = 0; i < window->controlsForTests().ComboBox2->count(); ++i)
            offered << window->controlsForTests().ComboBox2->itemText(i);
        QCOMPARE(offered.removeDuplicates(), 0);
        QCOMPARE(window->device().PortOk, true);
    }

    void settingsFileWithOneLine() {
        writeFile(settingsPath(), "COM4:\r\n");
        auto window = newWindow();
        QCOMPARE(window->controlsForTests().ComboBox1->currentText(), QString());
        QCOMPARE(window->device().PortOk, true);
        QCOMPARE(modemCalls, afterOpen({{"DTR", false}}));
    }

    void typingAPortOpensAtEachKeystroke() {
        auto window = newWindow();
        QLineEdit* edit = window->controlsForTests().ComboBox2->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, "COM4");
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM error"));
        QTest::keyClicks(edit, ":");
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM open"));
        QCOMPARE(window->device().PortSpec, std::string("COM4:1000000,N,8,1"));
    }

    // Edit8 keeps the plain "COM error"; the reason is in the tooltips of Edit8 and the port
    // selector and on standard error, and a good open clears it.
    void failedOpenSaysWhyInTheTooltips() {
        auto window = newWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QLineEdit* edit = window->controlsForTests().ComboBox2->lineEdit();
        edit->clear();
        CapturedStderr captured;
        QTest::keyClicks(edit, "COM5:");
        const QString lastLine = captured.lastLine();
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM error"));
        const QString tip = window->controlsForTests().Edit8->toolTip();
        QVERIFY2(
            tip.startsWith(QString::fromStdString(port->folder()) + "/ttyS4: no such device; "),
            qPrintable(tip));
        QCOMPARE(window->controlsForTests().ComboBox2->toolTip(), tip);
        QCOMPARE(lastLine, "veltrix: " + tip + "\n");

        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, "4:");
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM open"));
        QCOMPARE(window->controlsForTests().Edit8->toolTip(), QString());
        QCOMPARE(window->controlsForTests().ComboBox2->toolTip(), QString());
    }

    // Typed into the shown window: the selectors neither complete nor case-fold, and
    // Enter adds no item; picking from the list still does.
    void selectorsTakeTheTextAsTyped() {
        writeFile(settingsPath(), "COM4:\r\nNano\r\n");
        port->link("ttyS0"); // a completed "COM1:" would open
        auto window = newWindow();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QComboBox* board = window->controlsForTests().ComboBox1;
        QComboBox* portSelector = window->controlsForTests().ComboBox2;

        board->lineEdit()->setFocus();
        board->lineEdit()->clear();
        modemCalls.clear();
        QTest::keyClicks(board->lineEdit(), "pico");
        QTest::keyClick(board->lineEdit(), Qt::Key_Return);
        QCOMPARE(board->currentText(), QString("pico"));
        QCOMPARE(window->device().BoardName, std::string("pico"));
        QCOMPARE(board->count(), 3);
        for (const auto& [line, on] : modemCalls)
            QVERIFY2(!on, "DTR raised for a board that is not exactly \"Pico\"");

        portSelector->lineEdit()->setFocus();
        portSelector->lineEdit()->clear();
        const int ports = portSelector->count();
        QTest::keyClicks(portSelector->lineEdit(), "COM1");
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM error"));
        QTest::keyClick(portSelector->lineEdit(), Qt::Key_Return);
        QCOMPARE(portSelector->currentText(), QString("COM1"));
        QCOMPARE(window->device().PortSpec, std::string("COM11000000,N,8,1"));
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM error"));
        QCOMPARE(portSelector->count(), ports);
        QTest::keyClicks(portSelector->lineEdit(), ":");
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM open"));

        // Picked from the open list, "Pico" raises DTR.
        board->showPopup();
        QAbstractItemView* list = board->view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        modemCalls.clear();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(board->currentText(), QString("Pico"));
        QCOMPARE(modemCalls, afterOpen({{"DTR", true}}));
        QVERIFY(board->isEditable() && portSelector->isEditable());

        board->lineEdit()->setFocus();
        board->lineEdit()->clear();
        QTest::keyClicks(board->lineEdit(), "nano");
        window->close();
        QCOMPARE(fileContent(settingsPath()), std::string("COM1:\r\nnano\r\n"));
    }

    void switchingTheBoardSetsDtr() {
        writeFile(settingsPath(), "COM4:\r\nNano\r\n");
        auto window = newWindow();
        modemCalls.clear();
        window->controlsForTests().ComboBox1->setCurrentText("Pico");
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM open"));
        window->controlsForTests().ComboBox1->setCurrentText("Nano");
        ModemCalls expected = afterOpen({{"DTR", true}});
        const ModemCalls second = afterOpen({{"DTR", false}});
        expected.insert(expected.end(), second.begin(), second.end());
        QCOMPARE(modemCalls, expected);
        QCOMPARE(window->device().BoardName, std::string("Nano"));
    }

    void deviceButtonsReachTheBoard() {
        writeFile(settingsPath(), "COM4:\r\nPico\r\n");
        auto window = newWindow();
        window->listing().insertLine(1, "0x0105  A = 5");
        window->controlsForTests().Button62->click(); // Run
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("p1  261 "));
        window->controlsForTests().Button63->click(); // EEPROM
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("e1  261 "));
        window->controlsForTests().Button64->click(); // Stop
        window->controlsForTests().Button65->click(); // Go
        const std::string expected = "p1\r261\re1\r261\rIJ";
        QVERIFY(port->board.waitForBytes(expected.size(), 2s));
        QCOMPARE(port->board.received(), expected);
        QCOMPARE(window->device().FlushPending, true);
    }

    // The board has 256 instruction addresses: a longer program is refused as the simulator
    // refuses it, before the port is touched, and the board hears nothing.
    void programTooLongIsNotSent_data() {
        QTest::addColumn<bool>("eeprom");
        QTest::addColumn<int>("instructions");
        QTest::newRow("Run 300") << false << 300;
        QTest::newRow("EEPROM 300") << true << 300;
        QTest::newRow("Run 257") << false << 257;
        QTest::newRow("Run 256 fits") << false << 256;
    }
    void programTooLongIsNotSent() {
        QFETCH(bool, eeprom);
        QFETCH(int, instructions);
        writeFile(settingsPath(), "COM4:\r\nPico\r\n");
        auto window = newWindow();
        for (int i = 0; i < instructions; ++i)
            window->listing().insertLine(1, "0x0101  A = 1");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        modemCalls.clear();

        QTest::mouseClick(eeprom ? window->controlsForTests().Button63
                                 : window->controlsForTests().Button62,
                          Qt::LeftButton);
        if (instructions <= 256) {
            QVERIFY(messages.isEmpty());
            QVERIFY(port->board.waitForBytes(5, 2s));
            QCOMPARE(port->board.received().substr(0, 5), std::string("p256\r"));
            return;
        }
        QCOMPARE(messages, QStringList{QString("Das Programm hat %1 Befehle; der Simulator fasst "
                                               "höchstens 256. Es wurde nichts geladen.")
                                           .arg(instructions)});
        QVERIFY(!port->board.waitForBytes(1, 300ms));
        QCOMPARE(modemCalls, ModemCalls{});
        QCOMPARE(window->controlsForTests().Edit8->text(), QString());
        QCOMPARE(window->device().FlushPending, false);
    }

    // A board unplugged or not reading, met by a click in the shown window: at the first
    // write that fails, "COM error" in Edit8 with the reason in its tooltip and on standard
    // error; Edit8 keeps it (no flush clears it), and the next transfer opens the port again.
    void failedWriteShowsComErrorWithItsReason_data() { transfer::AddWriteFailureRows(); }
    void failedWriteShowsComErrorWithItsReason() {
        QFETCH(int, failure);
        const transfer::WriteFailure f = transfer::WriteFailures().at(failure);
        writeFile(settingsPath(), "COM4:\r\nNano\r\n");
        auto window = newWindow();
        for (int i = 0; i < 12; ++i)
            window->listing().insertLine(1, "0x0101  A = 1");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        f.apply(port->board);

        CapturedStderr captured;
        if (f.control == "input value") {
            window->controlsForTests().Edit9->setText("7");
            QTest::keyClick(window->controlsForTests().Edit9, Qt::Key_Return);
        } else {
            QTest::mouseClick(f.control == "Run"      ? window->controlsForTests().Button62
                              : f.control == "EEPROM" ? window->controlsForTests().Button63
                              : f.control == "Stop"   ? window->controlsForTests().Button64
                                                      : window->controlsForTests().Button65,
                              Qt::LeftButton);
        }
        const QString lastLine = captured.lastLine();
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM error"));
        const QString tip = window->controlsForTests().Edit8->toolTip();
        QVERIFY2(tip.startsWith(QString::fromStdString(port->folder()) + "/ttyS3: "),
                 qPrintable(tip));
        QVERIFY2(tip.contains(QString::fromStdString(f.reason)), qPrintable(tip));
        QCOMPARE(window->controlsForTests().ComboBox2->toolTip(), tip);
        QCOMPARE(lastLine, "veltrix: " + tip + "\n");
        QCOMPARE(window->device().PortOk, false);
        window->Timer1->start();
        QTest::qWait(50);
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM error"));
        window->Timer1->stop();

        // A board that answers again: the next Run opens the port and sends it all.
        auto next = std::make_unique<FakePort>();
        port->serial.SetDeviceFolder(next->folder());
        QTest::mouseClick(window->controlsForTests().Button62, Qt::LeftButton);
        QVERIFY(next->board.waitForBytes(4 + 12 * 4, 2s));
        QCOMPARE(window->controlsForTests().Edit8->toolTip(), QString());
        QCOMPARE(window->device().PortOk, true);
        port->serial.ClosePort(); // before its board goes
    }

    void enterInEdit9SendsTheInputValue() {
        writeFile(settingsPath(), "COM4:\r\nNano\r\n");
        auto window = newWindow();
        Form2->machine().InputValue = 0;
        window->controlsForTests().Edit9->setText("300");
        QTest::keyClick(window->controlsForTests().Edit9, Qt::Key_Return);
        QCOMPARE(int(Form2->machine().InputValue), 44);
        window->controlsForTests().Edit9->setText("0xGH"); // nothing sent, nothing shown
        QTest::keyClick(window->controlsForTests().Edit9, Qt::Key_Return);
        QTest::keyClick(window->controlsForTests().Edit9, Qt::Key_A); // not Enter: nothing
        QCOMPARE(int(Form2->machine().InputValue), 44);
        QVERIFY(messages.isEmpty());
        window->controlsForTests().Button64->click();
        QVERIFY(port->board.waitForBytes(5, 2s));
        QCOMPARE(port->board.received(), std::string("300\rI"));
    }

    // A pasted value brings its line end along; typed or pasted, blanks and line ends around
    // the number are no part of it.
    void inputValueAroundBlanksAndLineEnds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("typed with a blank") << "12 " << false;
        QTest::newRow("pasted with CR LF") << "12\r\n" << true;
    }
    void inputValueAroundBlanksAndLineEnds() {
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        writeFile(settingsPath(), "COM4:\r\nNano\r\n");
        auto window = newWindow();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QLineEdit* edit9 = window->controlsForTests().Edit9;
        edit9->setFocus();
        edit9->clear();
        Form2->machine().InputValue = 0;
        if (pasted) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(edit9, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(edit9, text);
        }
        QCOMPARE(edit9->text(), text); // the field keeps what was pasted
        QTest::keyClick(edit9, Qt::Key_Return);
        QCOMPARE(int(Form2->machine().InputValue), 12);
        window->controlsForTests().Button64->click(); // marks the end of what was sent
        QVERIFY(port->board.waitForBytes(4, 2s));
        QCOMPARE(port->board.received(), std::string("12\rI"));
    }

    // A double-click on Run or EEPROM: the second click arrives 80 ms after the first, while
    // the transfer holds the window, and is dropped rather than sending the program again.
    // A click after the transfer has ended sends it again.
    void oneClickOneTransfer_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("letter");
        QTest::newRow("Run") << "Button62"
                             << "p";
        QTest::newRow("EEPROM") << "Button63"
                                << "e";
    }
    void oneClickOneTransfer() {
        QFETCH(QString, button);
        QFETCH(QString, letter);
        writeFile(settingsPath(), "COM4:\r\nNano\r\n");
        auto window = newWindow();
        const int words = 40;
        std::string transfer = letter.toStdString() + std::to_string(words) + "\r";
        for (int i = 0; i < words; ++i) {
            window->listing().insertLine(1, "0x4A00  Nop");
            transfer += "18944\r";
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* target = window->findChild<QPushButton*>(button);
        const QPoint centre = target->rect().center();
        const QPoint global = target->mapToGlobal(centre);
        QMouseEvent* const second[] = {
            new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier),
            new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier)};

        // The window's own thread is held by the transfer; the second click comes from outside,
        // as the window system's would.
        std::atomic<std::chrono::steady_clock::time_point> postedAt{};
        std::thread doubleClick([&] {
            std::this_thread::sleep_for(80ms);
            postedAt = std::chrono::steady_clock::now();
            for (QMouseEvent* event : second)
                QCoreApplication::postEvent(target, event);
        });
        QTest::mouseClick(target, Qt::LeftButton, {}, centre);
        const auto transferEnded = std::chrono::steady_clock::now();
        doubleClick.join();
        QVERIFY2(postedAt.load() < transferEnded, "the second click came after the transfer");
        QVERIFY(port->board.waitForBytes(transfer.size(), 3s));
        QTest::qWait(500); // a replayed click would send again meanwhile
        QCOMPARE(port->board.received(), transfer);

        QTest::qWait(80);
        QTest::mouseClick(target, Qt::LeftButton, {}, centre);
        QVERIFY(port->board.waitForBytes(2 * transfer.size(), 3s));
        QCOMPARE(port->board.received(), transfer + transfer);
    }

    void edit9EndingInCrIsMirrored() {
        auto window = newWindow();
        window->controlsForTests().Edit9->setText("12\r");
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("12\r"));
    }

    void pollShowsWhatTheBoardSends() {
        writeFile(settingsPath(), "COM4:\r\nNano\r\n");
        auto window = newWindow();
        port->board.send("42\r\xFF");
        QVERIFY(waitForBytesWaiting(port->serial, 4));
        window->Timer1Timer();
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("42 \r\u00FF"));
        QCOMPARE(window->controlsForTests().Edit8->cursorPosition(),
                 window->controlsForTests().Edit8->text().size());
    }

    // Hours of output: the oldest characters make room, and every byte the board sent
    // last is at the end of the field.
    void longOutputKeepsTheNewestCharacters() {
        writeFile(settingsPath(), "COM4:\r\nNano\r\n");
        auto window = newWindow();
        window->edit8().append(std::string(40000, '.')); // what earlier output left
        std::string sent;
        for (int i = 0; i < 1200; ++i)
            sent += static_cast<char>('A' + i % 26 + (i % 7 == 0 ? 32 : 0));
        port->board.send(sent);
        QVERIFY(waitForBytesWaiting(port->serial, static_cast<std::int32_t>(sent.size())));
        for (std::size_t tick = 0; tick < sent.size() / 4; ++tick)
            window->Timer1Timer();

        const QString shown = window->controlsForTests().Edit8->text();
        QVERIFY(sent.size() > TForm1::AppendedTextKept);
        QCOMPARE(shown, QString::fromStdString(sent).right(TForm1::AppendedTextKept));
        QCOMPARE(window->controlsForTests().Edit8->cursorPosition(), shown.size());
    }

    // A transfer holds the thread, yet the shown window paints its trace word by word.
    void transferTraceIsPaintedAsTheWordsGoOut() {
        writeFile(settingsPath(), "COM4:\r\nNano\r\n");
        auto window = newWindow();
        window->listing().insertLine(1, "0x0105  A = 5");
        window->listing().insertLine(2, "0x0500  x");
        window->listing().insertLine(3, "0x4900  End");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();

        PaintedTexts painted(window->controlsForTests().Edit8);
        QTest::mouseClick(window->controlsForTests().Button63, Qt::LeftButton); // EEPROM
        QCOMPARE(painted.texts,
                 (QStringList{"e3  ", "e3  261 ", "e3  261 1280 ", "e3  261 1280 18688 "}));
        QVERIFY(port->board.waitForBytes(std::string("e3\r261\r1280\r18688\r").size(), 2s));
    }

    void closeClosesThePortAndWritesTheSettings() {
        auto window = newWindow();
        window->controlsForTests().ComboBox2->setCurrentText("COM4:");
        window->controlsForTests().ComboBox1->setCurrentText("Tiny");
        window->controlsForTests().ComboBox2->setCurrentText("COM5:");
        window->close();
        QCOMPARE(fileContent(settingsPath()), std::string("COM5:\r\nTiny\r\n"));
        QVERIFY(!port->serial.SendText("x"));
        QVERIFY(messages.isEmpty());
    }

    // A folder named like the settings file starts like a first start, and only the
    // write at close reports it.
    void settingsFolderStartsEmptyAndFailsAtClose() {
        QVERIFY(QDir(dir.path()).mkdir("Corvel.ini"));
        auto window = newWindow();
        QVERIFY(messages.isEmpty());
        QCOMPARE(window->controlsForTests().ComboBox1->currentText(), QString());
        QCOMPARE(window->controlsForTests().ComboBox2->currentText(), QString());
        QCOMPARE(window->controlsForTests().Edit8->text(), QString("COM error"));
        QCOMPARE(window->listing().count(), 2);
        QCOMPARE(window->listing().selectedIndex(), 1);
        window->close();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains("Corvel.ini"));
    }
};

QTEST_MAIN(TestDeviceWindow)
#include "test_device_window.moc"
