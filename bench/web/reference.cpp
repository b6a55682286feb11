// The reference of the browser's start-up figure: a minimal Qt window with as many buttons
// as the main window's grid, built with the same Qt, that tells the page once it is shown.
#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <emscripten.h>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 66; ++i)
        grid->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i + 1)), i / 6, i % 6);
    window.show();
    QTimer::singleShot(0, [] { EM_ASM({ globalThis.referenceShown = true; }); });
    return app.exec();
}
