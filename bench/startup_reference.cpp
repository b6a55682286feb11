// The reference for the start-up benchmark: a minimal Qt Widgets program with the controls
// of Veltrix's two windows (ui/form1.ui and ui/form2.ui), made in code, without any logic.
// A main window with 66 buttons, 9 edit fields, a list, two combo boxes and an empty menu;
// a second window, hidden, with 16 check boxes, 21 labels, 2 progress bars, 2 buttons and
// 3 sliders.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    QMainWindow main;
    main.setGeometry(300, 159, 722, 510);
    main.menuBar()->hide();
    auto* client = new QWidget;
    main.setCentralWidget(client);
    auto* list = new QListWidget(client);
    list->setGeometry(13, 11, 180, 440);
    list->addItems({"        <<<", "        >>>"});
    for (int i = 0; i < 66; ++i) {
        auto* button = new QPushButton(QStringLiteral("Button%1").arg(i + 1), client);
        button->setGeometry(205 + (i % 5) * 103, 11 + (i / 5) * 32, 97, 25);
    }
    for (int i = 0; i < 9; ++i)
        (new QLineEdit(QString::number(i), client))->setGeometry(620, 11 + i * 32, 90, 23);
    for (int i = 0; i < 2; ++i) {
        auto* combo = new QComboBox(client);
        combo->setEditable(true);
        combo->addItems({"COM1:", "COM2:", "COM3:", "COM4:"});
        combo->setGeometry(620, 320 + i * 32, 90, 23);
    }

    QWidget second;
    second.setGeometry(400, 200, 480, 320);
    for (int i = 0; i < 16; ++i)
        (new QCheckBox(&second))->setGeometry(20 + (i % 8) * 40, 40 + (i / 8) * 30, 30, 20);
    for (int i = 0; i < 21; ++i)
        (new QLabel(QStringLiteral("Label%1").arg(i + 1), &second))
            ->setGeometry(20 + (i % 7) * 60, 110 + (i / 7) * 24, 56, 20);
    for (int i = 0; i < 2; ++i) {
        auto* bar = new QProgressBar(&second);
        bar->setRange(0, 255);
        bar->setGeometry(20, 190 + i * 28, 200, 20);
    }
    for (int i = 0; i < 2; ++i)
        (new QPushButton(QStringLiteral("Button%1").arg(i + 9), &second))
            ->setGeometry(240 + i * 100, 190, 90, 25);
    for (int i = 0; i < 3; ++i) {
        auto* slider = new QSlider(Qt::Horizontal, &second);
        slider->setRange(0, 255);
        slider->setGeometry(20, 250 + i * 22, 200, 20);
    }

    main.show();
    return app.exec();
}
