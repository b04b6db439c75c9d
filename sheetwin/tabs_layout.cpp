// The layout of the sheet tabs in the tab strip. Until the tabs are laid
// out for real a window has none to place: the layout always succeeds.
#include "sheetwin/tabs.h"

int sheetwin_layout_tabs(WindowRecord *window) { return window != nullptr ? 1 : 0; }
