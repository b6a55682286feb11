// Start-up: the main window first, then the simulator window on its listing, hidden; then
// the event loop.
#include "application.h"
#include "device/serial_link.h"
#include "form1.h"
#include "form2.h"
#include "platform.h"

int main(int argc, char* argv[]) {
    // Qt 6 scales every window to the screen's pixel density by itself; the layouts are in
    // pixels at 96 dpi. Each window builds its controls from its .ui layout.
    Application app(argc, argv);

    // The serial port of the device link; it outlives the windows.
    SerialLink::SerialPort port;
    // The first window is the main window; its FormCreate runs while it is built.
    TForm1 Form1(port);
    // Closing the simulator window only hides it, and it must not keep the program alive.
    // Declared second, it is destroyed first: it works on the main window's listing.
    TForm2 Form2(Form1.listing(), Form1.edit8());
    Form2.setAttribute(Qt::WA_QuitOnClose, false);
    Form1.setSimulatorWindow(&Form2);
    setUpPlatform(app, Form1, Form2);

    Form1.show();
    return app.exec();
}
