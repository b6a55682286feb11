// Lines as units of editing: copy, cut, paste, delete and move the selected lines, and
// change an instruction's operand in place.
#include "form1.h"

#include <QStatusBar>

void TForm1::copyLines() {}
void TForm1::cutLines() {}
void TForm1::pasteLines() {}
void TForm1::deleteLines() {}
void TForm1::moveLinesUp() {}
void TForm1::moveLinesDown() {}
void TForm1::changeOperand() {}

void TForm1::showStatus(const QString& message) {
    statusBar()->showMessage(message);
}
