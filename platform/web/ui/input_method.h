#pragma once
// Text from input methods in the page: an on-screen keyboard, a composed character. The
// page's platform of Qt takes only key events on its canvas (and input-method text only on
// Android), so a hidden text element of our own holds the browser's focus while a text field
// has Qt's: its composition and input events go into the field as Qt's input-method events,
// its key events go on to the canvas, and a tap on a field brings up the on-screen keyboard.

void takeInputMethodText();
