#include "sheetwin/entry_window.h"

// Worksheet windows do not exist yet: there is no current window, no
// entry line to show text in and no cell pointer to move.

WindowRecord *current_sheet_window = nullptr;
int16_t screen_updating[2] = {1, 1};

bool sheetwin_entry_line_active(WindowRecord *) { return true; }
ControlRecord *sheetwin_entry_line(WindowRecord *) { return nullptr; }
void entry_set_text(WindowRecord *, const char *, void *) {}
void entry_set_reference_text(WindowRecord *, const LenString *) {}
int16_t sheetwin_swap_pending_entry(WindowRecord *, int16_t) { return 0; }

void sheetwin_cell_pointer(WindowRecord *, int16_t *row, int16_t *column) {
  *row = 0;
  *column = 0;
}
void sheetwin_set_cell_pointer(WindowRecord *, int, int) {}
bool sheetwin_has_saved_selection(WindowRecord *) { return false; }
void sheetwin_restore_saved_selection(WindowRecord *) {}
bool sheetwin_is_shown(WindowRecord *) { return false; }
