#pragma once
// The breakpoint of a listing line: kept in the item's data, beside its text, and drawn as
// a dot at the line's right end, so neither the text nor its accessible name changes.

#include <Qt>

class QListWidget;

inline constexpr int BreakpointRole = Qt::UserRole + 1;

// Draws the marks of `list`'s items.
void showBreakpointMarks(QListWidget& list);
