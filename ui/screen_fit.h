#pragma once
// Windows open where their layout puts them, moved only as far as it takes to show them
// whole on the screen: at a large scale factor the layout's position can push a window
// that would fit partly off the screen.

#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

// Where the top-left corner of `frame` goes so that the frame lies inside `available`: where
// it is when it fits there, else moved just enough. Along an axis on which it is larger than
// the area, it starts where the area starts, so its top-left corner stays on the screen.
QPoint fittedPosition(const QRect& frame, const QRect& available);

// Moves the top-level `window` to `position`, or as near it as its screen allows. The window
// manager adds the title bar and border only when the window is first shown; the window is
// fitted once more then, with its frame, after `framed` has run (it may resize the window).
void placeOnScreen(QWidget* window, const QPoint& position, std::function<void()> framed = {});

// Moves the shown top-level `window` just as far as it takes to show its frame whole on its
// screen, after a change of its size.
void keepOnScreen(QWidget* window);

// Shrinks the top-level `window`, whose layout takes any size, as far as it takes for its
// frame to fit the available area of its screen.
void shrinkToScreen(QWidget* window);
