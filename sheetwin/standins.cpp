// The worksheet windows' stand-ins, in one place so that later work finds
// them: worksheet windows with views, a selection, an entry line and a
// cell pointer replace them. Until then a window is only registered (its
// kind and document), nothing is painted or laid out, no window has a
// selection or anything being edited, and a window owns nothing to give
// back.
#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/window_upkeep.h"
#include "shell/window_registry.h"

void sheetwin_restore_layout_values(WindowRecord *) {}

WorksheetDocument *sheetwin_document(WindowRecord *window) { return win_document(window); }
void sheetwin_set_last_sheet(WindowRecord *, int) {}
int sheetwin_layout_stamp(WindowRecord *) { return 0; }
void sheetwin_set_layout_stamp(WindowRecord *, int) {}
