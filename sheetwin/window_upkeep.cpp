#include "sheetwin/window_upkeep.h"

// Worksheet windows do not exist yet: nothing is laid out, and a window
// owns nothing to give back.

void sheetwin_restore_layout_values(WindowRecord *) {}
void sheetwin_layout(WindowRecord *, int) {}
void sheetwin_invalidate_area(WindowRecord *) {}
void sheetwin_invalidate_window(WindowRecord *) {}
void sheetwin_update_scrollbars(WindowRecord *) {}

void sheetwin_free_kept_items(WindowRecord *) {}
void sheetwin_free_sheet_views(WindowRecord *, int) {}
void sheetwin_free_entry_textbox(WindowRecord *) {}
void sheetwin_free_record(WindowRecord *) {}
