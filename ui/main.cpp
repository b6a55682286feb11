// The program: the application object, then the start-up (start_up.h), then the event loop.
#include "application.h"
#include "start_up.h"

int main(int argc, char* argv[]) {
    // Qt 6 scales every window to the screen's pixel density by itself; the layouts are in
    // pixels at 96 dpi. Each window builds its controls from its .ui layout. Qt takes its
    // own arguments (-platform, -style, ...) here.
    Application app(argc, argv);

    std::unique_ptr<MainWindows> windows;
    if (const std::optional<int> exitCode = startUp(QApplication::arguments(), windows))
        return *exitCode;
    return app.exec();
}
