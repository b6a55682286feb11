// Start-up: the main window first, then the simulator window, hidden; then the event loop.
#include "application.h"
#include "form1.h"
#include "form2.h"

int main(int argc, char* argv[]) {
    // Qt 6 scales every window to the screen's pixel density by itself; the layouts are in
    // pixels at 96 dpi. Each window builds its controls from its .ui layout.
    Application app(argc, argv);

    // The first window is the main window; its FormCreate runs while it is built.
    Form1 = new TForm1;
    // Closing the simulator window only hides it, and it must not keep the program alive.
    Form2 = new TForm2;
    Form2->setAttribute(Qt::WA_QuitOnClose, false);

    Form1->show();
    const int result = app.exec();

    delete Form2;
    Form2 = nullptr;
    delete Form1;
    return result;
}
