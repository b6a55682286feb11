// The corpus of tests/programs run through the windows: each program opened as Open opens it,
// "simulate" and "start" pressed, its panel inputs set on the panel's own controls, and the
// simulator's tick driven directly with the timers stopped, until the answer that veltrix-cli
// gave and that is stored beside the program says the run ended. The end state must be that
// answer: the same steps, time, printed values, registers, port, bars and data memory.
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "program/opcodes.h"
#include "simulator/simulator.h"
#include "ui_form1.h"
#include "ui_form2.h"

#include <QtTest>

#include <memory>
#include <optional>

using namespace veltrix;

namespace {

// The panel inputs of NAME.args, the options veltrix-cli's run took.
struct RunInputs {
    std::uint64_t stepLimit = 1'000'000;
    std::optional<int> input;
    std::vector<std::pair<int, PanelRow>> pins; // bit, box
    std::array<std::optional<int>, 3> analog;
};

RunInputs readArgs(const QString& path) {
    RunInputs inputs;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return inputs;
    const QStringList words = QString::fromUtf8(file.readAll()).simplified().split(' ');
    for (int i = 0; i + 1 < words.size(); i += 2) {
        const QString& option = words[i];
        const QString& value = words[i + 1];
        if (option == "--steps") {
            inputs.stepLimit = value.toULongLong();
        } else if (option == "--input") {
            inputs.input = value.toInt();
        } else if (option == "--pin") {
            const QStringList pin = value.split('=');
            inputs.pins.emplace_back(pin[0].toInt(),
                                     pin[1] == "high" ? PanelRow::High : PanelRow::Low);
        } else if (option.startsWith("--ad")) {
            inputs.analog.at(option.mid(4).toInt()) = value.toInt();
        } else {
            qFatal("%s: an option the corpus test does not know: %s", qPrintable(path),
                   qPrintable(option));
        }
    }
    return inputs;
}

} // namespace

class TestPrograms : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString startDir;
    QStringList messages;
    // Taken whole before the current directory moves: under Wine a path without a drive is
    // on the current directory's drive.
    const QString programs = QFileInfo(VELTRIX_PROGRAMS_DIR).absoluteFilePath();

    QString corpus(const QString& name) const { return programs + '/' + name; }

private slots:
    void initTestCase() {
        // The main window reads its settings file from the current directory.
        startDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        Dialogs::hooks().message = [this](QWidget*, const QString& text) { messages << text; };
    }
    void cleanupTestCase() {
        Dialogs::resetHooks();
        QDir::setCurrent(startDir);
    }

    void endState_data() {
        QTest::addColumn<QString>("name");
        const QStringList files = QDir(programs).entryList({"*.vtrx"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 30);
        for (const QString& program : files) {
            const QString name = program.chopped(5);
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void endState() {
        QFETCH(QString, name);
        QFile answerFile(corpus(name + ".json"));
        QVERIFY(answerFile.open(QIODevice::ReadOnly));
        const QJsonObject answer = QJsonDocument::fromJson(answerFile.readAll()).object();
        QVERIFY(!answer.isEmpty());
        const RunInputs inputs = readArgs(corpus(name + ".args"));
        messages.clear();

        TForm1 form1;
        TForm2 form2(form1.listing(), form1.edit8());
        form1.setSimulatorWindow(&form2);
        Machine& m = form2.machine();
        form1.openProgramPath(corpus(name + ".vtrx"));
        for (const auto& [bit, row] : inputs.pins)
            form2.checkBox(CheckBoxNumber(row, bit))->setChecked(true);
        if (inputs.input)
            m.InputValue = *inputs.input;
        form1.controlsForTests().Button66->click(); // simulate
        form2.controlsForTests().Button9->click();  // start
        QSlider* sliders[] = {form2.controlsForTests().TrackBar1,
                              form2.controlsForTests().TrackBar2,
                              form2.controlsForTests().TrackBar3};
        for (int i = 0; i < 3; ++i) {
            if (inputs.analog[i])
                sliders[i]->setValue(*inputs.analog[i]);
        }

        // No event loop runs here, so the timers never fire on their own.
        std::uint64_t steps = 0;
        std::uint64_t timeMs = 0;
        QJsonArray printed;
        while (form2.Timer1->isActive() && steps < inputs.stepLimit) {
            const bool prints = m.OpcodeMemory[m.ProgramCounter] == std::uint8_t(Opcode::Print);
            form2.Timer1Timer();
            ++steps;
            timeMs += TickMs;
            if (prints)
                printed.append(form1.controlsForTests().Edit8->text().toInt());
            if (form2.Timer2->isActive()) {
                timeMs += form2.Timer2->interval();
                form2.Timer2Timer();
            }
        }

        const QString end = answer["end"].toString();
        if (end == "program error") {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages[0], answer["message"].toString());
        } else {
            QCOMPARE(messages, QStringList());
            QCOMPARE(form2.Timer1->isActive(), end == "step limit");
        }
        QCOMPARE(QJsonValue(printed), answer["printed"]);
        QCOMPARE(steps, std::uint64_t(answer["steps"].toInteger()));
        QCOMPARE(timeMs, std::uint64_t(answer["time_ms"].toInteger()));
        QCOMPARE(QString::fromStdString(StatusLine(m)), answer["status"].toString());
        if (steps > 0)
            QCOMPARE(form2.controlsForTests().Label8->text(), answer["status"].toString());

        const QJsonObject registers = answer["registers"].toObject();
        QCOMPARE(int(m.RegA), registers["A"].toInt());
        QCOMPARE(int(m.RegB), registers["B"].toInt());
        QCOMPARE(int(m.RegC), registers["C"].toInt());
        QCOMPARE(int(m.RegD), registers["D"].toInt());
        QCOMPARE(int(m.ProgramCounter), registers["PC"].toInt());
        QCOMPARE(int(m.StackPointer), registers["SP"].toInt());

        const QJsonObject port = answer["port"].toObject();
        const PortDisplay display =
            ComputePortDisplay(m, form2.simulator().PanelHigh, form2.simulator().PanelLow);
        QCOMPARE(int(display.input), port["input"].toInt());
        QCOMPARE(int(m.PortOut), port["pout"].toInt());
        QCOMPARE(int(m.PortDir), port["pdir"].toInt());
        QCOMPARE(int(m.PullUp), port["pullup"].toInt());
        QCOMPARE(int(m.PullDown), port["pulldown"].toInt());
        QCOMPARE(int(m.PortPins), port["port"].toInt());
        const QJsonArray pins = answer["pins"].toArray();
        for (int bit = 0; bit < 8; ++bit)
            QCOMPARE((m.PortPins >> bit) & 1, pins[bit].toInt());
        QCOMPARE(form2.controlsForTests().ProgressBar1->value(), answer["pwm1"].toInt());
        QCOMPARE(form2.controlsForTests().ProgressBar2->value(), answer["pwm2"].toInt());
        for (const QJsonValue cell : answer["memory"].toArray())
            QCOMPARE(int(m.DataMemory[cell["address"].toInt()]), cell["value"].toInt());
    }
};

QTEST_MAIN(TestPrograms)
#include "test_programs.moc"
