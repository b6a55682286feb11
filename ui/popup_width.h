#pragma once
// A selector's open list as wide as its widest entry, so that no entry is cut short; the
// selector itself keeps its size. Qt's own widening differs between styles and platforms
// (in the browser the list stays as narrow as the selector), so it is done here alike
// everywhere.

class QComboBox;

void fitPopupToEntries(QComboBox* selector);
