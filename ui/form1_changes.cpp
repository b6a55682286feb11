// Whether the program in the listing may be replaced or thrown away.
#include "form1.h"

// Nothing records changes yet, so there is nothing to ask about.
bool TForm1::confirmDiscard() {
    return true;
}
