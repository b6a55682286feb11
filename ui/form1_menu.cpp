// The main menu's entries: each does what its button or key does, and the entries that
// cannot act now are disabled. Also the zoom, the recent files, the examples, the handout
// and the help.
#include "app_errors.h"
#include "dialogs.h"
#include "form1.h"
#include "form2.h"
#include "handout.h"
#include "program/errors.h"
#include "program/opcodes.h"
#include "program/program_line.h"
#include "screen_fit.h"
#include "ui_form1.h"
#include "user_settings.h"
#include "zoom.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString RecentKey = QStringLiteral("files/recent");

#ifdef Q_OS_WASM
// In the page the browser keeps its zoom keys, and reading the clipboard needs the user's
// permission: Paste is always offered and refuses what is no program.
constexpr bool InThePage = true;
#else
constexpr bool InThePage = false;
#endif

QList<QKeySequence> keys(std::initializer_list<QKeyCombination> combinations) {
    QList<QKeySequence> list;
    for (QKeyCombination c : combinations)
        list << QKeySequence(c);
    return list;
}

// The selected rows of the listing that lie in its program range, in order.
QList<int> selectedProgramRows(const QListWidget& list) {
    QList<int> rows;
    for (const QListWidgetItem* item : list.selectedItems()) {
        const int row = list.row(item);
        const std::string text = item->text().toStdString();
        if (row >= veltrix::Listing::FirstProgramIndex && row <= list.count() - 2 &&
            text != veltrix::StartMarker && text != veltrix::EndMarker)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// An instruction line whose command takes an operand.
bool takesOperand(const std::string& line) {
    if (!veltrix::isInstructionLine(line) || line.size() < veltrix::OpcodeEnd)
        return false;
    bool ok = false;
    const int code = QString::fromStdString(line.substr(2, 2)).toInt(&ok, 16);
    const veltrix::OpcodeRow* row = ok ? veltrix::findOpcode(code) : nullptr;
    return row && row->operand != veltrix::OperandKind::None;
}

// The examples shipped with the program, by their resource paths. Picked by their ending
// rather than by a name filter: a filter compiles a regular expression, which the browser
// build runs slowly, before the window first shows.
QStringList examples() {
    QStringList paths;
    const QDir folder(QStringLiteral(":/examples"));
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.endsWith(QLatin1String(".vtrx"), Qt::CaseInsensitive))
            paths << folder.filePath(name);
    return paths;
}

} // namespace

void TForm1::setUpMenu() {
    MainMenu& m = mainMenu_;
    QWidget& w = *this;
    const auto click = [](QPushButton* button) { return [button] { button->click(); }; };

    addMenuAction(*m.file, w, tr("&New"), keys({Qt::CTRL | Qt::Key_N}), click(ui->Button61));
    addMenuAction(*m.file, w, tr("&Open…"), keys({Qt::CTRL | Qt::Key_O}), click(ui->Button59));
    actions_.recent = m.file->addMenu(tr("Open &Recent"));
    connect(m.file, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
    fillRecentMenu();
    QMenu* shipped = m.file->addMenu(tr("E&xamples"));
    const QStringList shippedFiles = examples();
    for (int i = 0; i < shippedFiles.size(); ++i) {
        const QString example = shippedFiles[i];
        addMenuAction(*shipped, w,
                      QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(example).fileName()), {},
                      [this, example] { openExample(example); });
    }
    addMenuAction(*m.file, w, tr("&Save…"), keys({Qt::CTRL | Qt::Key_S}), click(ui->Button60));
    m.file->addSeparator();
    addMenuAction(*m.file, w, tr("&Export PDF…"), {}, [this] { exportPdf(); });
    addMenuAction(*m.file, w, tr("&Print…"), keys({Qt::CTRL | Qt::Key_P}),
                  [this] { printProgram(); });
    if (!InThePage) { // a page is closed by its tab
        m.file->addSeparator();
        addMenuAction(*m.file, w, tr("&Quit"), keys({Qt::CTRL | Qt::Key_Q}), [this] { close(); });
    }

    actions_.undo =
        addMenuAction(*m.edit, w, tr("&Undo"), keys({Qt::CTRL | Qt::Key_Z}), [this] { undo(); });
    actions_.redo = addMenuAction(*m.edit, w, tr("&Redo"),
                                  keys({Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}),
                                  [this] { redo(); });
    m.edit->addSeparator();
    actions_.cut =
        addMenuAction(*m.edit, w, tr("Cu&t"), keys({Qt::CTRL | Qt::Key_X}), [this] { cutLines(); });
    actions_.copy = addMenuAction(*m.edit, w, tr("&Copy"), keys({Qt::CTRL | Qt::Key_C}),
                                  [this] { copyLines(); });
    actions_.paste = addMenuAction(*m.edit, w, tr("&Paste"), keys({Qt::CTRL | Qt::Key_V}),
                                   [this] { pasteLines(); });
    // The listing's own keys: the listing takes them (eventFilter, ListBox1KeyDown), so the
    // entries show them but do not take them from the other controls.
    const auto listingKey = [this](QAction* action) {
        removeAction(action);
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    actions_.remove =
        listingKey(addMenuAction(*m.edit, w, tr("&Delete"), keys({QKeyCombination(Qt::Key_Delete)}),
                                 [this] { deleteLines(); }));
    actions_.moveUp = listingKey(addMenuAction(
        *m.edit, w, tr("Mo&ve Up"), keys({Qt::ALT | Qt::Key_Up}), [this] { moveLinesUp(); }));
    actions_.moveDown = listingKey(addMenuAction(
        *m.edit, w, tr("Move Do&wn"), keys({Qt::ALT | Qt::Key_Down}), [this] { moveLinesDown(); }));
    m.edit->addSeparator();
    actions_.changeOperand =
        listingKey(addMenuAction(*m.edit, w, tr("C&hange Operand…"),
                                 keys({QKeyCombination(Qt::Key_F2)}), [this] { changeOperand(); }));

    const auto inPage = [](QList<QKeySequence> desktopKeys) {
        return InThePage ? QList<QKeySequence>() : desktopKeys;
    };
    actions_.zoomIn =
        addMenuAction(*m.view, w, tr("Zoom &In"),
                      inPage(keys({Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal,
                                   (Qt::ControlModifier | Qt::KeypadModifier) | Qt::Key_Plus})),
                      [this] { zoomIn(); });
    actions_.zoomOut =
        addMenuAction(*m.view, w, tr("Zoom &Out"),
                      inPage(keys({Qt::CTRL | Qt::Key_Minus,
                                   (Qt::ControlModifier | Qt::KeypadModifier) | Qt::Key_Minus})),
                      [this] { zoomOut(); });
    actions_.actualSize =
        addMenuAction(*m.view, w, tr("&Actual Size"),
                      inPage(keys({Qt::CTRL | Qt::Key_0,
                                   (Qt::ControlModifier | Qt::KeypadModifier) | Qt::Key_0})),
                      [this] { setZoom(Zoom::ActualPercent); });

    addMenuAction(*m.board, w, tr("&Run"), {}, click(ui->Button62));
    addMenuAction(*m.board, w, tr("&EEPROM"), {}, click(ui->Button63));
    addMenuAction(*m.board, w, tr("&Stop"), {}, click(ui->Button64));
    addMenuAction(*m.board, w, tr("&Go"), {}, click(ui->Button65));

    addMenuAction(*m.simulator, w, tr("&Simulate"), {}, click(ui->Button66));
    actions_.startStop = addMenuAction(*m.simulator, w, tr("Start/S&top"), {}, [this] {
        if (simulatorWindow_)
            simulatorWindow_->startStopButton()->click();
    });
    actions_.step = addMenuAction(*m.simulator, w, tr("Ste&p"), {}, [this] {
        if (simulatorWindow_)
            simulatorWindow_->stepButton()->click();
    });

    addMenuAction(*m.help, w, tr("&First Program"), {}, [this] { showFirstProgram(); });
    addMenuAction(*m.help, w, tr("&Keyboard Shortcuts"), {}, [this] {
        QString text = tr("Keys of the main menu (they work in every Veltrix window):\n\n");
        for (QMenu* menu : {mainMenu_.file, mainMenu_.edit, mainMenu_.view, mainMenu_.board,
                            mainMenu_.simulator, mainMenu_.help})
            for (const QAction* action : menu->actions())
                if (!action->shortcuts().isEmpty())
                    text += QStringLiteral("%1\t%2\n")
                                .arg(action->shortcuts().first().toString(QKeySequence::NativeText),
                                     action->text().remove(QLatin1Char('&')));
        text += tr("\nDel (with any modifier), Alt+Up, Alt+Down and F2 act while the listing "
                   "has the focus.");
        Dialogs::showMessage(this, text);
    });
    addMenuAction(*m.help, w, tr("&About Veltrix"), {}, [this] {
        Dialogs::showMessage(
            this, tr("Veltrix %1\n\nCompose, simulate and send programs for the board.\n\n"
                     "Free software under the MIT licence.")
                      .arg(QStringLiteral(VELTRIX_VERSION)));
    });

    // The states follow what the entries act on; the shortcuts see them too.
    for (QMenu* menu :
         {mainMenu_.file, mainMenu_.edit, mainMenu_.view, mainMenu_.board, mainMenu_.simulator})
        connect(menu, &QMenu::aboutToShow, this, [this] {
            updateMenuStates();
            updatePasteState();
        });
    connect(ui->ListBox1, &QListWidget::itemSelectionChanged, this, [this] { updateMenuStates(); });
    // Every window of the program hears each change of the clipboard; were they all to read
    // it then, Windows would refuse the next program's write while they do. A change mostly
    // brings text: Paste is offered, and the open menu reads what is there.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { actions_.paste->setEnabled(true); });
    // Nor is it read at start: an owner slow to render its text would hold the window back.
    actions_.paste->setEnabled(true);
    updateMenuStates();
}

void TForm1::updatePasteState() {
    actions_.paste->setEnabled(InThePage || !QGuiApplication::clipboard()->text().isEmpty());
}

void TForm1::updateMenuStates() {
    if (!actions_.undo)
        return; // before the menu stands
    actions_.undo->setEnabled(history_->canUndo());
    actions_.redo->setEnabled(history_->canRedo());
    const QList<int> rows = selectedProgramRows(*ui->ListBox1);
    const int last = ui->ListBox1->count() - 2;
    actions_.cut->setEnabled(!rows.isEmpty());
    actions_.copy->setEnabled(!rows.isEmpty());
    actions_.remove->setEnabled(!rows.isEmpty());
    actions_.moveUp->setEnabled(!rows.isEmpty() &&
                                rows.first() > veltrix::Listing::FirstProgramIndex);
    actions_.moveDown->setEnabled(!rows.isEmpty() && rows.last() < last);
    actions_.changeOperand->setEnabled(
        rows.size() == 1 && takesOperand(ui->ListBox1->item(rows.first())->text().toStdString()));

    const int zoom = Zoom::percent();
    actions_.zoomIn->setEnabled(zoom + Zoom::StepPercent <= Zoom::MaximumPercent &&
                                Zoom::fits(*this, zoom + Zoom::StepPercent));
    actions_.zoomOut->setEnabled(zoom - Zoom::StepPercent >= Zoom::MinimumPercent);
    actions_.actualSize->setEnabled(zoom != Zoom::ActualPercent &&
                                    Zoom::fits(*this, Zoom::ActualPercent));

    const bool simulating = simulatorWindow_ && simulatorWindow_->isVisible();
    actions_.startStop->setEnabled(simulating && simulatorWindow_->startStopButton()->isEnabled());
    actions_.step->setEnabled(simulating && simulatorWindow_->stepButton()->isEnabled());
}

// --- Zoom -----------------------------------------------------------------------------------

void TForm1::setZoom(int percent) {
    if (!Zoom::steps().contains(percent) || !Zoom::fits(*this, percent))
        return;
    Zoom::setPercent(percent);
    Zoom::savePercent(percent);
    for (QWidget* window : {static_cast<QWidget*>(this), static_cast<QWidget*>(simulatorWindow_)})
        if (window && window->isVisible())
            keepOnScreen(window);
    showStatus(tr("Zoom %1 %").arg(percent));
    updateMenuStates();
}

void TForm1::zoomIn() {
    setZoom(Zoom::percent() + Zoom::StepPercent);
}

void TForm1::zoomOut() {
    setZoom(Zoom::percent() - Zoom::StepPercent);
}

void TForm1::fitZoomToScreen() {
    const int saved = Zoom::savedPercent();
    // A page scrolls to what the tab does not show, and its tab's size is the browser's
    // zoom, which the pupil chose: the zoom kept stays.
    const int fitting = InThePage ? saved : Zoom::largestFitting(*this, saved);
    if (fitting != Zoom::percent())
        Zoom::setPercent(fitting);
    // What is kept stays: on a larger screen the next start is at the zoom chosen.
    if (fitting < saved)
        showStatus(tr("The windows are shown at %1 %: at %2 % they would not fit the screen.")
                       .arg(fitting)
                       .arg(saved));
    updateMenuStates();
}

// --- Recent files and examples --------------------------------------------------------------

QStringList TForm1::recentFiles() {
    return userSettings()->value(RecentKey).toStringList().mid(0, RecentFilesKept);
}

void TForm1::rememberRecent(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(file);
    files.prepend(file);
    userSettings()->setValue(RecentKey, files.mid(0, RecentFilesKept));
}

void TForm1::fillRecentMenu() {
    actions_.recent->clear();
    const QStringList files = recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        QAction* entry = actions_.recent->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
        entry->setToolTip(files[i]);
        const QString path = files[i];
        connect(entry, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    actions_.recent->setEnabled(!files.isEmpty());
}

void TForm1::openRecent(const QString& path) {
    guarded([&] {
        if (!QFileInfo(path).isFile()) {
            QStringList files = recentFiles();
            files.removeAll(path);
            userSettings()->setValue(RecentKey, files);
            fillRecentMenu();
            Dialogs::showMessage(this, tr("\"%1\" is no longer there; it was taken off the list "
                                          "of recent files.")
                                           .arg(QDir::toNativeSeparators(path)));
            return;
        }
        if (!confirmDiscard())
            return;
        openProgramPath(path);
    });
}

void TForm1::openExample(const QString& resource) {
    guarded([&] {
        if (!confirmDiscard())
            return;
        // The program's own reader opens files: the example is read from a copy, and Save
        // proposes the pupil's documents folder, never the copy.
        const QString name = QFileInfo(resource).fileName();
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/veltrix-examples";
        QDir().mkpath(folder);
        const QString copy = folder + '/' + name;
        QFile::remove(copy);
        if (!QFile::copy(resource, copy))
            throw veltrix::FileError(tr("The example %1 cannot be copied to %2")
                                         .arg(name, QDir::toNativeSeparators(folder))
                                         .toStdString());
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        openProgramPath(copy,
                        QDir(documents.isEmpty() ? QDir::homePath() : documents).filePath(name));
    });
}

// --- The handout ----------------------------------------------------------------------------

QByteArray TForm1::handout() {
    const QString title = CurrentFileName.isEmpty() || CurrentFileName.startsWith('*')
                              ? tr("Program")
                              : QFileInfo(CurrentFileName).fileName();
    return handoutPdf(listing(), title, QDate::currentDate(),
                      handoutPageSize(QLocale::system().measurementSystem()));
}

namespace {
// blink.vtrx gives blink.pdf beside it.
QString pdfName(const QString& programFile) {
    if (programFile.isEmpty() || programFile.startsWith('*'))
        return QStringLiteral("program.pdf");
    const QFileInfo file(programFile);
    return file.dir().filePath(file.completeBaseName() + ".pdf");
}
} // namespace

void TForm1::exportPdf() {
    if (Dialogs::exportFile(this, handout(), pdfName(CurrentFileName)))
        showStatus(tr("The handout was written."));
}

void TForm1::printProgram() {
    // No print support in every build: the system's viewer prints the PDF.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/veltrix-print";
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QFileInfo(pdfName(CurrentFileName)).fileName());
    QFile file(path);
    const QByteArray pdf = handout();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pdf) != pdf.size())
        throw veltrix::FileError(
            tr("%1 cannot be written: %2").arg(path, file.errorString()).toStdString());
    file.close();
    if (!Dialogs::openUrl(QUrl::fromLocalFile(path)))
        Dialogs::showMessage(this, tr("No program to show PDF files was found; the handout is "
                                      "in %1.")
                                       .arg(QDir::toNativeSeparators(path)));
}

// --- Help -----------------------------------------------------------------------------------

void TForm1::showFirstProgram() {
    // A window of the program's own, in every build: the lesson and its pictures are
    // shipped inside it.
    if (!lesson_) {
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setObjectName(QStringLiteral("FirstProgram"));
        window->setWindowTitle(tr("First Program"));
        auto* text = new QTextBrowser(window);
        text->setObjectName(QStringLiteral("lesson"));
        text->setOpenExternalLinks(true);
        text->setSource(QUrl(QStringLiteral("qrc:/docs/first-program.md")),
                        QTextDocument::MarkdownResource);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(text);
        window->resize(640, 600);
        // At a projector's zoom the lesson would be larger than the screen; its text reflows.
        Zoom::follow(*window, [window] { shrinkToScreen(window); });
        const QRect area = screen()->availableGeometry();
        placeOnScreen(window, area.center() - window->rect().center(),
                      [window] { shrinkToScreen(window); });
        connect(this, &QObject::destroyed, window, &QObject::deleteLater);
        lesson_ = window;
    }
    lesson_->show();
    lesson_->raise();
    lesson_->activateWindow();
}
