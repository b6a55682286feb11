#pragma once
// Icons whose pictures are read when first drawn, not when the icon is made: a start that
// shows none of them does not wait for their files to be decoded.

#include <QIcon>

#include <functional>

class QStyle;

// An icon that `make` builds when the icon is first drawn or asked for its sizes. It is
// never null, so `make` must give an icon that is not null either.
QIcon iconMadeWhenDrawn(std::function<QIcon()> make);

// `base` (taken over) with the overflow buttons' icons of menu bars and tool bars read when
// drawn: every menu bar makes its overflow button at once, and it shows only on a window
// too narrow for its menus.
QStyle* withOverflowIconsWhenDrawn(QStyle* base);
