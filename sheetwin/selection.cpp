#include "sheetwin/selection.h"

// Worksheet windows do not exist yet: no window has a selection.
SelectionItem *sheetwin_selection(WindowRecord *) { return nullptr; }
