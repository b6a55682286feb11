// The browser as the program's platform, set up once both windows stand. Here: the font the
// Linux build shows, DejaVu Sans at 9 points (Qt's browser platform carries the file), so
// that the captions fit their buttons as there, set before the windows; the main window
// from the page's top left corner; the simulator window as a window of its own size over
// the main window, not over the whole page. Each other part of the page has a file of its
// own:
//   open_and_save.h            Open and Save through the browser
//   handout_download.h         Export PDF and Print as a downloaded PDF
//   port_chooser.h             the port selector's entry that opens the browser's chooser
//   leaving_the_page.h         the settings and recovery files kept while the page goes
//   hold_while_serial_waits.h  events held back while a serial operation waits
//   dialogs_web.h              modal dialogs that wait without Qt's exec()
//   recovery_web.h             the recovery files in the browser's storage
//   page_scroll.h, input_method.h, debugger_keys.h   the page's canvas, text and keys
//   test_view.h                what the page's tests and benchmarks see of the windows

#include "platform/ui/platform.h"

#include "debugger_keys.h"
#include "dialogs_web.h"
#include "form1.h"
#include "form2.h"
#include "handout_download.h"
#include "hold_while_serial_waits.h"
#include "icons_when_drawn.h"
#include "input_method.h"
#include "leaving_the_page.h"
#include "open_and_save.h"
#include "page_scroll.h"
#include "port_chooser.h"
#include "recovery_web.h"
#include "test_view.h"

#include "platform/web/web_serial.h"

#include <QApplication>
#include <QFont>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>

#include <memory>
#include <sys/stat.h>

const bool PaintsDuringWaits = true;
const bool OwnWindowsAsDialogs = true;

// Set before the windows are made: set later, each window would lay out its texts again,
// and repaint once shown.
void setUpPlatformBeforeWindows() {
    // The main window's menu bar would read the pictures of its overflow button at once.
    QApplication::setStyle(
        withOverflowIconsWhenDrawn(QStyleFactory::create(QApplication::style()->name())));
    // Latin text is laid out without the shaper: its first use reads the font's kerning and
    // ligature tables, a wait of the start before any caption is measured. The captions lose
    // only their kerning; scripts that need shaping still get it.
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font);
}

void setUpPlatform(TForm1& form1, TForm2& form2) {
    // The page's C library starts with a mask that takes every permission from a new file:
    // the file of a first Save would be read-only to the next Save of that name.
    ::umask(022);
    holdEventsWhileSerialWaits();
    openAndSaveThroughTheBrowser(form1);
    downloadHandouts();
    // The start-up's offer of an unsaved program cannot wait for its answer before the
    // event loop runs: it comes again once it does, and once the files of tabs that are
    // gone have come from the browser's storage, whichever is later.
    const auto offer = [&form1, waitingFor = std::make_shared<int>(2)] {
        if (--*waitingFor == 0)
            form1.startRecovery();
    };
    useDialogsOfThePage(offer);
    mirrorRecoveryFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), offer);
    if (SerialLink::WebSerialAvailable())
        addPortChooser(form1.platformControls().ComboBox2);
    // The main window fills the page from its top left corner. The page shows every other
    // window full-page too, and the simulator would hide the listing and Edit8 that it
    // writes: as a dialog it is a window of its own size, over the main window, as on the
    // desktop.
    form1.move(0, 0);
    keepReachableByScrolling(form1);
    takeInputMethodText();
    form2.setWindowFlag(Qt::Dialog);
    watchForLeavingThePage(form1);
    keepDebuggerKeysFromTheBrowser();
    offerTestView(form1, form2);
}
