#pragma once
// The zoom for a projector: every window of the program at one factor of its stored layout,
// each control's place, size and font together. It comes on top of the screen's own scaling
// (QT_SCALE_FACTOR, the desktop's), which Qt applies to all of it alike.
//
// A window joins with Zoom::follow(), right after its layout is set up (setupUi): its
// layout is taken as it stands then and is the 100 % of every later factor.

#include <QList>
#include <QSize>

#include <functional>

class QWidget;

namespace Zoom {

constexpr int MinimumPercent = 50;
constexpr int MaximumPercent = 300;
constexpr int StepPercent = 25;
constexpr int ActualPercent = 100;

// Every child of `window` (and the window's own client size) at `factor` of the layout it
// had when first scaled: the controls the layout places, their fonts and the menus' fonts.
// Controls that a Qt layout places are left to it, fonts scaled.
void scaleWindow(QWidget& window, double factor);

// `window` follows the zoom from now on, at the present zoom at once. `rescaled` runs after
// each scaling: a window whose code sizes controls by their content sizes them again.
void follow(QWidget& window, std::function<void()> rescaled = {});

// `layoutPixels` of a layout at the present zoom: for code that sizes controls itself.
int pixels(int layoutPixels);

// The zoom of every window that follows it, in percent.
int percent();
// Scales every window that follows the zoom.
void setPercent(int percent);

// The steps from MinimumPercent to MaximumPercent.
QList<int> steps();

// The frame of `window` at `percent`: its layout at that factor with what does not scale
// (the window manager's frame), and what the fonts set (menu and status bar) in proportion.
QSize frameSizeAt(const QWidget& window, int percent);
// Whether `window`'s frame at `percent` fits the available area of its screen.
bool fits(const QWidget& window, int percent);
// The largest step, at most `percent`, at which `window` fits; the smallest step when none.
int largestFitting(const QWidget& window, int percent);

// The zoom kept for the next start (the platform's settings), ActualPercent when none or
// when what is kept is no step.
int savedPercent();
void savePercent(int percent);

} // namespace Zoom
