/*
 * Runs the simulator's window: it passes what the pupil does on the controls, and each timer's
 * timeout, on to simulator_, and its set... methods show state on the buttons, labels, boxes, bars
 * and sliders. Changes made from code must not pass for the pupil's: the check boxes block their
 * signals for this, the sliders raise quiet_. What the code has sized carries a mark, by which
 * sizeByContent() sizes it again when the zoom changes. ShowProgram() brings the window up, loads
 * the listing and, if steps were recorded, starts the history afresh.
 */
#include "form2.h"

#include "app_errors.h"
#include "button_looks.h"
#include "dialogs.h"
#include "screen_fit.h"
#include "simulator/loader.h"
#include "ui_form2.h"
#include "zoom.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>

using veltrix::Caption;
using veltrix::SimTimer;

namespace {
void showLook(QPushButton* button, const ButtonLook& look);
// Marks of the controls the code sizes (sizeByContent).
const char* const LookHeight = "veltrixLookHeight";
// A mere flag, since text can be measured again; the other mark holds a height that the button
// itself cannot give back.
const char* const SizedByText = "veltrixSizedByText";
} // namespace

// Only what the code has sized: until then a control has the layout's size.
void TForm2::sizeByContent() {
    // The stored height is unscaled, so each zoom change computes from the same base and rounding
    // does not add up.
    for (QPushButton* button : {ui->Button9, ui->Button10})
        if (const QVariant height = button->property(LookHeight); height.isValid())
            button->resize(button->width(), Zoom::pixels(height.toInt()));
    for (QLabel* label : {ui->Label1, ui->Label4, ui->Label8, ui->Label20, ui->Label21})
        if (label->property(SizedByText).isValid())
            label->adjustSize();
    // Setting the same caption again recomputes the width; CheckBox9 to CheckBox24 must all exist
    // in the layout.
    for (int number = 9; number <= 24; ++number)
        if (checkBox(number)->property(SizedByText).isValid())
            setCheckBoxCaption(number, checkBox(number)->text().toStdString());
}

TForm2::TForm2(veltrix::Listing& listing, veltrix::TextField& edit8, QWidget* parent)
    : QWidget(parent), ui(new Ui::TForm2), listing_(listing), edit8_(edit8) {
    // Has to come first: until it has run, the ui pointers are unset and checkBox() and pinLabel()
    // find nothing.
    ui->setupUi(this);

    // The layout's captions are sized for a window font 11 pixels high.
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);
    QFont lineFont = ui->Label1->font();
    lineFont.setPixelSize(13);
    ui->Label1->setFont(lineFont);
    for (int bit = 0; bit < 8; ++bit) {
        QFont pinFont = pinLabel(bit)->font();
        pinFont.setPixelSize(14);
        pinLabel(bit)->setFont(pinFont);
    }
    // The boxes wear the highlight colour, all but CheckBox16.
    for (const veltrix::CheckBoxPairing& pair : veltrix::CheckBoxPairs) {
        if (pair.number == 16)
            continue;
        QCheckBox* box = checkBox(pair.number);
        QPalette palette = box->palette();
        palette.setColor(box->backgroundRole(), palette.color(QPalette::Highlight));
        box->setPalette(palette);
        // A child widget does not paint its background role by itself; without this the highlight
        // colour would not show.
        box->setAutoFillBackground(true);
    }
    // The fonts above are the layout's: the zoom scales them with the rest.
    Zoom::follow(*this, [this] { sizeByContent(); });
    placeOnScreen(this, {518, 279});

    // The timers are children of the window and are deleted with it. Timer1 and Timer2 have
    // interval 0 until setTimerInterval() gives them one.
    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    Timer3 = new QTimer(this);
    // While Timer3 runs it repeats Button10Click() every 300 ms, about three times a second.
    Timer3->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([&] { tick(); }); });
    connect(Timer2, &QTimer::timeout, this, [this] { guarded([&] { Timer2Timer(); }); });
    connect(Timer3, &QTimer::timeout, this, [this] { guarded([&] { Button10Click(); }); });

    connect(ui->Button9, &QPushButton::clicked, this, [this] { guarded([&] { Button9Click(); }); });
    connect(ui->Button10, &QPushButton::clicked, this,
            [this] { guarded([&] { Button10Click(); }); });
    connect(ui->TrackBar1, &QSlider::valueChanged, this,
            [this] { guarded([&] { TrackBar1Change(); }); });
    connect(ui->TrackBar2, &QSlider::valueChanged, this,
            [this] { guarded([&] { TrackBar2Change(); }); });
    connect(ui->TrackBar3, &QSlider::valueChanged, this,
            [this] { guarded([&] { TrackBar3Change(); }); });
    for (const veltrix::CheckBoxPairing& pair : veltrix::CheckBoxPairs) {
        QCheckBox* box = checkBox(pair.number);
        connect(box, &QCheckBox::toggled, this,
                [this, box] { guarded([&] { CheckBoxChange(box); }); });
    }

    // The recorder and both tags are set before FormCreate() hands over to the simulator, so
    // whatever it does there finds them in place.
    simulator_.recorder = &history_;
    // Only the tag is set, not the height mark, so the button keeps the layout's size until
    // showLook() first runs.
    ui->Button9->setProperty("Tag", StartButtonLook(simulator_.runState).tag);
    ui->Button10->setProperty("Tag", StepButtonLook(simulator_.stepArmed).tag);
    FormCreate();
}

TForm2::~TForm2() {
    // Frees only the struct of pointers; the controls are children of the window and go with it.
    delete ui;
}

// A click() on the returned button runs Button9Click() just as the mouse does, and does nothing
// while the button is disabled.
QAbstractButton* TForm2::startStopButton() const {
    return ui->Button9;
}
QAbstractButton* TForm2::stepButton() const {
    return ui->Button10;
}

// Null when no box has that number; the callers use the result unchecked, so they must pass a
// number the layout has.
QCheckBox* TForm2::checkBox(int number) const {
    return findChild<QCheckBox*>(QString("CheckBox%1").arg(number));
}

// Bit 0 is Label11 and bit 7 is Label18.
QLabel* TForm2::pinLabel(int bit) const {
    return findChild<QLabel*>(QString("Label%1").arg(11 + bit));
}

void TForm2::FormCreate() {
    simulator_.FormCreate();
}
void TForm2::PortCheck() {
    simulator_.PortCheck();
}
void TForm2::Button9Click() {
    simulator_.Button9Click();
}
void TForm2::Button10Click() {
    simulator_.Button10Click();
}
void TForm2::Timer1Timer() {
    // Simulated time, whatever the speed the tick is shown at.
    simulatedMs_ += veltrix::TickMs;
    simulator_.Timer1Timer();
}
void TForm2::Timer2Timer() {
    // Read before the call: an interval set during it counts only from the next timeout.
    simulatedMs_ += Timer2->interval();
    simulator_.Timer2Timer();
}
void TForm2::printed(std::uint8_t value) {
    // Dividing by 1000.0 keeps the fraction: 2500 ms is passed on as 2.5 seconds.
    if (onPrinted)
        onPrinted(value, simulatedMs_ / 1000.0);
}
void TForm2::CheckBoxChange(QObject* sender) {
    auto* box = qobject_cast<QCheckBox*>(sender);
    if (!box)
        return;
    // The number is what follows the prefix: "CheckBox16" gives 16. The object names must keep
    // this form.
    const int number = box->objectName().mid(QString("CheckBox").size()).toInt();
    simulator_.pupilInput(veltrix::PupilInput::Kind::CheckBox, number, box->isChecked());
    simulator_.CheckBoxChange(number, box->isChecked());
}
void TForm2::TrackBar1Change() {
    // During setSliderPosition() quiet_ is true: the move is not reported as the pupil's, yet the
    // new value still reaches the simulator below.
    if (!quiet_)
        simulator_.pupilInput(veltrix::PupilInput::Kind::Slider, 1, ui->TrackBar1->value());
    simulator_.TrackBarChange(1, ui->TrackBar1->value());
}
void TForm2::TrackBar2Change() {
    if (!quiet_)
        simulator_.pupilInput(veltrix::PupilInput::Kind::Slider, 2, ui->TrackBar2->value());
    simulator_.TrackBarChange(2, ui->TrackBar2->value());
}
void TForm2::TrackBar3Change() {
    if (!quiet_)
        simulator_.pupilInput(veltrix::PupilInput::Kind::Slider, 3, ui->TrackBar3->value());
    simulator_.TrackBarChange(3, ui->TrackBar3->value());
}

void TForm2::setCaption(Caption label, const std::string& text) {
    // Each Caption value needs its case below, or target is still null when the text is set.
    QLabel* target = nullptr;
    switch (label) {
    case Caption::Label1:
        target = ui->Label1;
        break;
    case Caption::Label4:
        target = ui->Label4;
        break;
    case Caption::Label8:
        target = ui->Label8;
        break;
    case Caption::Label20:
        target = ui->Label20;
        break;
    case Caption::Label21:
        target = ui->Label21;
        break;
    }
    target->setText(QString::fromStdString(text));
    target->adjustSize(); // the labels grow with their text, like the stored captions
    target->setProperty(SizedByText, true);
}

void TForm2::setPinColour(int bit, veltrix::Rgb colour) {
    QLabel* label = pinLabel(bit);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(colour.r, colour.g, colour.b));
    label->setPalette(palette);
}

void TForm2::setCheckBoxCaption(int number, const std::string& text) {
    QCheckBox* box = checkBox(number);
    box->setText(QString::fromStdString(text));
    // 18 pixels hold the box alone; widen it for its "X" (the boxes stand 32 apart).
    const int alone = Zoom::pixels(18);
    box->resize(text.empty() ? alone : std::max(alone, box->sizeHint().width()), box->height());
    // An empty caption is marked too, as its width also depends on the zoom.
    box->setProperty(SizedByText, true);
}

void TForm2::setCheckBoxChecked(int number, bool checked) {
    // The simulator has already updated its masks for the partner.
    const QSignalBlocker quiet(checkBox(number));
    // Were the signals not blocked, toggled would reach CheckBoxChange(), which would report the
    // pupil's input and apply the change again.
    checkBox(number)->setChecked(checked);
}

void TForm2::setBarRange(int number, int minimum, int maximum) {
    (number == 1 ? ui->ProgressBar1 : ui->ProgressBar2)->setRange(minimum, maximum);
}
// A progress bar ignores a value outside its range, so the range must be set before a position
// that needs it.
void TForm2::setBarPosition(int number, int position) {
    (number == 1 ? ui->ProgressBar1 : ui->ProgressBar2)->setValue(position);
}

static QSlider* trackBar(Ui::TForm2* ui, int number) {
    return number == 1 ? ui->TrackBar1 : number == 2 ? ui->TrackBar2 : ui->TrackBar3;
}
void TForm2::setSliderRange(int number, int minimum, int maximum) {
    trackBar(ui, number)->setRange(minimum, maximum);
}
void TForm2::setSliderPosition(int number, int position) {
    // The earlier value is put back rather than false, so a call nested in another leaves the
    // outer one quiet. setValue() emits valueChanged before it returns, and nothing if the
    // position is the same.
    const bool wasQuiet = quiet_;
    quiet_ = true;
    trackBar(ui, number)->setValue(position);
    quiet_ = wasQuiet;
}

QTimer* TForm2::timer(SimTimer which) const {
    return which == SimTimer::Timer1 ? Timer1 : which == SimTimer::Timer2 ? Timer2 : Timer3;
}
void TForm2::startTimer(SimTimer which) {
    // Starting a timer that already runs begins its interval anew.
    timer(which)->start();
}
void TForm2::stopTimer(SimTimer which) {
    timer(which)->stop();
}
// With speed_ at 50, a request for TickMs on Timer1 sets 50; other values, and the other timers,
// pass unchanged. Simulated time still advances by TickMs a tick.
void TForm2::setTimerInterval(SimTimer which, int milliseconds) {
    // The reset sets the tick: the one chosen in the Speed menu.
    if (which == SimTimer::Timer1 && milliseconds == veltrix::TickMs)
        milliseconds = speed_;
    timer(which)->setInterval(milliseconds);
}

namespace {

void showLook(QPushButton* button, const ButtonLook& look) {
    // A look without a caption leaves the button's text as it is.
    if (look.caption)
        button->setText(QString::fromUtf8(look.caption));
    button->setProperty("Tag", look.tag);
    button->resize(button->width(), Zoom::pixels(look.height));
    // Kept unscaled: sizeByContent() applies the zoom itself.
    button->setProperty(LookHeight, look.height);
}

} // namespace

void TForm2::setRunState(veltrix::RunState state) {
    showLook(ui->Button9, StartButtonLook(state));
}
void TForm2::setStepArmed(bool armed) {
    showLook(ui->Button10, StepButtonLook(armed));
}
void TForm2::setStepButtonEnabled(bool enabled) {
    ui->Button10->setEnabled(enabled);
}

void TForm2::showFault(veltrix::Fault fault) {
    const std::string_view text = veltrix::faultRow(fault).message;
    // The size is passed along because a string_view need not end in a null character.
    Dialogs::showMessage(this, QString::fromUtf8(text.data(), qsizetype(text.size())));
}

veltrix::Listing& TForm2::listing() {
    return listing_;
}
veltrix::TextField& TForm2::edit8() {
    return edit8_;
}

// If the window was hidden, show() calls shownOrHidden before the program is loaded. The history
// restarts after the load, so that it begins from the new program's state; an empty one is left
// alone.
void TForm2::ShowProgram() {
    show();
    raise();
    activateWindow();
    veltrix::LoadProgram(listing_, edit8_, machine());
    // The history's steps belong to the program before: a run goes on recording this one.
    if (!history_.empty())
        history_.start(machine(), simulator_.panelValues(), edit8_.text());
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The callback is optional. Qt also sends this event when a minimized window is restored, so
    // it can run without a call of show().
    if (shownOrHidden)
        shownOrHidden();
}

void TForm2::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (shownOrHidden)
        shownOrHidden();
}

void TForm2::HideAndStop() {
    // Hiding comes first, so shownOrHidden runs before the simulator is told to stop.
    hide();
    simulator_.Stop();
}

bool TForm2::tickRunning() const {
    // Timer3 does not count: it only repeats the step button's action.
    return Timer1->isActive() || Timer2->isActive();
}
