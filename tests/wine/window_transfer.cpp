// Run or EEPROM pressed in the main window of the Windows build, for test_window_wine on the
// Linux side, which holds the board: the window starts as it always does, from Corvel.ini in
// the current folder, takes the listing's lines from a file (one a line, UTF-8), gets one
// click on its button, and writes what Edit8 then shows to standard output.
//   window_transfer.exe run|eeprom LISTING_FILE

#include "form1.h"
#include "ui_form1.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QFile file(args.value(2));
    if (args.size() != 3 || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: window_transfer run|eeprom LISTING_FILE\n");
        return 64;
    }
    TForm1 window;
    window.controlsForTests().ListBox1->clear();
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            window.controlsForTests().ListBox1->addItem(QString::fromUtf8(line));
    window.show();
    QTest::mouseClick(args[1] == "eeprom" ? window.controlsForTests().Button63
                                          : window.controlsForTests().Button62,
                      Qt::LeftButton);
    std::fputs(window.controlsForTests().Edit8->text().toUtf8().constData(), stdout);
    return 0;
}
