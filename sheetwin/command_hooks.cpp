#include "sheetwin/command_hooks.h"

int16_t sheetwin_selection_changed;
int32_t sheetwin_pointing;

// Worksheet windows have no entry line, cell pointer, recorder or tab bars
// yet: nothing is being edited and there is nothing to move or redraw.
bool sheetwin_editing_formula(WindowRecord *) { return false; }
uint16_t sheetwin_display_flags(WindowRecord *) { return 0; }
void *sheetwin_entry_text(WindowRecord *) { return nullptr; }
int sheetwin_move_cell_pointer(WindowRecord *, int, int, int, int, int, int) { return 1; }
void sheetwin_record_selection() {}
void sheetwin_redraw_tab_bars(int) {}
void win_sync_scrollbars(WindowRecord *) {}
