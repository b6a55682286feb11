// Loaded with LD_PRELOAD into the unchanged veltrix program on an X server (run.sh): plays the
// first lesson of docs/first-program.md with mouse and key events that go the way of the
// window system's own, and photographs the windows into the folder named by
// VELTRIX_SCREENSHOTS. The board is the fake board of the device tests, answering under "COM4:";
// every other serial port fails to open as an absent one does, so no real board is touched.
// Any step that does not come about within its time ends the program with exit code 3.
#include "fake_board.h"
#include "quit_after_paint.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- the serial ports -------------------------------------------------------------------

const char BoardTerminal[] = "/dev/ttyS3"; // "COM4:"

FakeBoard& board() {
    static FakeBoard board;
    return board;
}

// The fake board for "COM4:", absent for every other terminal; all other paths as they are.
int redirectedOpen(const char* path, int flags, mode_t mode) {
    using Open = int (*)(const char*, int, ...);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    if (path && std::strcmp(path, BoardTerminal) == 0)
        return real(board().devicePath().c_str(), flags, mode);
    if (path && std::strncmp(path, "/dev/tty", 8) == 0) {
        errno = ENOENT;
        return -1;
    }
    return real(path, flags, mode);
}

// ---- events and pictures ----------------------------------------------------------------

template <typename T = QWidget> T* control(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(name);
    if (!found) {
        std::fprintf(stderr, "lesson_driver: no control %s\n", name);
        std::exit(3);
    }
    return found;
}

QWidget* topLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name)
            return widget;
    return nullptr;
}

// A left click at `point` of `widget`, as the window system delivers it to the window.
void clickAt(QWidget* widget, QPoint point) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, point));
}

void click(QWidget* widget) {
    clickAt(widget, widget->rect().center());
}

void clickRow(QListWidget* list, int row) {
    const QRect rect = list->visualItemRect(list->item(row));
    clickAt(list->viewport(), rect.center());
}

void key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

// Clicks into a field, selects what it holds and types `text` over it.
void type(QWidget* field, const char* text) {
    clickAt(field, {8, field->height() / 2});
    key(field->window(), Qt::Key_A, Qt::ControlModifier);
    for (const char* c = text; *c; ++c)
        QTest::keyClick(field->window()->windowHandle(), *c);
}

bool exposed(QWidget* window) {
    return window && window->isVisible() && window->windowHandle() &&
           window->windowHandle()->isExposed();
}

// The screen where `window` stands, as the X server shows it: tooltips and windows in front
// included. Painted at once, without a turn of the event loop, in which a timer of the
// program could change what is to be seen (the poll clears the trace of a Run).
void shoot(QWidget* window, const char* name) {
    window->repaint();
    const QRect area = window->frameGeometry();
    const QPixmap picture =
        window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString path = qEnvironmentVariable("VELTRIX_SCREENSHOTS") + '/' + name + ".png";
    if (!picture.save(path)) {
        std::fprintf(stderr, "lesson_driver: cannot write %s\n", qPrintable(path));
        QCoreApplication::exit(3);
    }
}

// ---- the lesson ---------------------------------------------------------------------------

// One step: returns false while what it waits for has not come about; it is then tried again.
struct Step {
    const char* what;
    std::function<bool()> run;
};

class Lesson : public QObject {
public:
    Lesson() {
        connect(&ticker_, &QTimer::timeout, this, &Lesson::next);
        ticker_.start(50);
        connect(&watchdog_, &QTimer::timeout, this, [this] {
            std::fprintf(stderr, "lesson_driver: step \"%s\" did not come about\n",
                         index_ < steps_.size() ? steps_[index_].what : "end");
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible())
                    std::fprintf(stderr, "  shown: %s \"%s\"\n", widget->metaObject()->className(),
                                 qPrintable(widget->windowTitle()));
            QCoreApplication::exit(3);
        });
        watchdog_.setSingleShot(true);
        watchdog_.start(StepLimitMs);
        build();
    }

private:
    static constexpr int StepLimitMs = 15000;

    void next() {
        if (index_ >= steps_.size())
            return;
        const std::size_t current = index_++;
        if (!steps_[current].run()) {
            index_ = current;
            return;
        }
        watchdog_.start(StepLimitMs);
    }

    void add(const char* what, std::function<bool()> run) { steps_.push_back({what, run}); }
    void act(const char* what, std::function<void()> run) {
        add(what, [run] {
            run();
            return true;
        });
    }

    QWidget* main() const { return topLevel("Form1"); }
    QWidget* simulator() const { return topLevel("Form2"); }
    QWidget* c(const char* name) const { return control(main(), name); }
    QListWidget* listing() const { return control<QListWidget>(main(), "ListBox1"); }

    // A click on a button that opens a modal dialog returns only when the dialog has closed,
    // and a timer does not fire again while its handler runs: the click comes from a timer of
    // its own, and the steps that fill in the dialog run from the dialog's event loop.
    void clickForDialog(const char* button) {
        act(button,
            [this, button] { QTimer::singleShot(0, this, [this, button] { click(c(button)); }); });
    }

    void answerFileDialog(const char* name) {
        add("the file dialog", [] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return exposed(dialog);
        });
        act("typing the file name", [name] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            type(control(dialog, "fileNameEdit"), name);
            key(dialog, Qt::Key_Return);
        });
    }

    // What a window manager does at a click into a window; there is none on the virtual
    // screen, and tooltips show only in the active window.
    void activate() {
        act("activating", [this] { main()->activateWindow(); });
        add("the main window active", [this] { return main()->isActiveWindow(); });
    }

    void build() {
        add("the main window", [this] { return exposed(main()); });
        // 1. Compose.
        act("composing", [this] {
            type(c("Edit2"), "1");
            click(c("Button6"));  // "Pdir="
            click(c("Button17")); // "Label L"
            click(c("Button5"));  // "Pout ="
            click(c("Button14")); // "Delay ms =  "
            type(c("Edit2"), "0");
            click(c("Button5"));
            click(c("Button14"));
            click(c("Button18")); // "Goto L "
        });
        act("photographing the program", [this] { shoot(main(), "main-window"); });
        // 2. Simulate.
        act("simulate", [this] { click(c("Button66")); });
        add("the simulator window", [this] { return exposed(simulator()); });
        act("start", [this] { click(control(simulator(), "Button9")); });
        // The LED on, while the delay after "Pout = 1" (address 2) waits: the longest state.
        add("the LED on", [this] {
            return control<QLabel>(simulator(), "Label20")->text() == "Output (X) = 1" &&
                   control<QLabel>(simulator(), "Label1")->text() == "Zeile: 2";
        });
        act("photographing the simulator", [this] { shoot(simulator(), "simulator"); });
        // The timeline (Ctrl+L) of the first blinks: the LED's pin, the line run.
        act("the timeline", [this] { key(main(), Qt::Key_L, Qt::ControlModifier); });
        add("the timeline window", [] { return exposed(topLevel("TimelineWindow")); });
        add("two blinks in the timeline", [] {
            const QString text =
                control<QLabel>(topLevel("TimelineWindow"), "cursorValues")->text();
            return text.startsWith("Step 11 of");
        });
        act("photographing the timeline", [] { shoot(topLevel("TimelineWindow"), "timeline"); });
        act("closing the timeline", [] { topLevel("TimelineWindow")->close(); });
        act("Stop", [this] { click(control(simulator(), "Button9")); });
        // 3. The label one line too low, selected to be deleted.
        act("misplacing the label", [this] {
            clickRow(listing(), 2); // L1:
            key(main(), Qt::Key_Delete);
            clickRow(listing(), 3); // Delay ms = 250
            type(c("Edit5"), "0");
            click(c("Button17"));
            clickRow(listing(), 3); // L1:, now below Pout = 1
        });
        act("photographing the misplaced label", [this] { shoot(main(), "label-misplaced"); });
        act("correcting the label", [this] {
            key(main(), Qt::Key_Delete);
            clickRow(listing(), 2); // Pout = 1
            type(c("Edit5"), "0");
            click(c("Button17"));
        });
        // 4. Save, New, Open.
        clickForDialog("Button60"); // "Save"
        answerFileDialog("blink.vtrx");
        add("saved", [this] { return QFileInfo::exists("blink.vtrx"); });
        act("New", [this] { click(c("Button61")); });
        clickForDialog("Button59"); // "Open"
        answerFileDialog("blink.vtrx");
        add("opened", [this] { return listing()->count() == 10; });
        act("photographing the opened file", [this] { shoot(main(), "opened"); });
        // 5. Run on the board. The trace is photographed as its last word comes: the poll
        // clears it a second after the transfer.
        act("Run", [this] {
            board().clearReceived();
            auto* edit8 = control<QLineEdit>(main(), "Edit8");
            const auto shot =
                connect(edit8, &QLineEdit::textChanged, this, [this](const QString& text) {
                    if (text.startsWith("p6 ") && text.contains(" 8193")) // Goto L1, to address 1
                        shoot(main(), "run");
                });
            click(c("Button62"));
            disconnect(shot);
        });
        add("the words on the board",
            [] { return board().received().find("\r8193\r") != std::string::npos; });
        // 6. A port that does not open, with the reason in the tooltip of Edit8. The window
        // stands at the foot of the screen, so that the tooltip opens above the pointer,
        // inside the window's picture.
        act("choosing a port without a board", [this] {
            type(c("ComboBox2"), "USB9:");
            const QRect screen = main()->screen()->geometry();
            main()->move(main()->x(), screen.bottom() + 1 - main()->frameGeometry().height());
        });
        add("COM error", [this] {
            return static_cast<QLineEdit*>(c("Edit8"))->text() == "COM error" &&
                   main()->y() + main()->height() == main()->screen()->geometry().height();
        });
        activate();
        act("pointing at Edit8", [this] {
            QWidget* edit8 = c("Edit8");
            QTest::mouseMove(main()->windowHandle(), edit8->mapTo(main(), QPoint(40, 12)));
        });
        add("the tooltip", [] { return QToolTip::isVisible(); });
        act("photographing the reason", [this] { shoot(main(), "port-error"); });
        act("closing", [this] { main()->close(); });
    }

    std::vector<Step> steps_;
    std::size_t index_ = 0;
    QTimer ticker_;
    QTimer watchdog_;
};

} // namespace

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    return redirectedOpen(path, flags, mode);
}

// The same function under its large-file name, which 64-bit glibc also gives open.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

void beforeEventLoop() {
    new Lesson;
}
