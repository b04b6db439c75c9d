// Sheet controls and their cells. Least form until the cell links are
// built: nothing is written and Tab stays with the control.
#include "objects/control_sheet_link.h"

#include "objects/control.h"
#include "objects/control_link.h"
#include "sheetwin/entry_window.h"

bool sheetctl_is_current(const ControlRecord *control) {
  return (control->link_flags & CONTROL_LINK_CELL) != 0 && current_sheet_window != nullptr &&
         sheetwin_entry_line(current_sheet_window) != control;
}

void sheetctl_write_linked(ControlRecord *control) {
  if (sheetctl_is_current(control)) ctl_store_to_linked_cell(control);
}

int sheetctl_store_value(ControlRecord *) { return 0; }

int ctl_store_to_linked_cell(ControlRecord *) { return 0; }

int sheetctl_tab_focus(ControlRecord *, int, int) { return 0; }

int control_linked_cell(const ControlRecord *control, int16_t *sheet, int16_t *row,
                        int16_t *column) {
  if ((control->link_flags & CONTROL_LINK_CELL) == 0 || control->linked_row < 0) return 0;
  *sheet = control->linked_sheet;
  *row = control->linked_row;
  *column = control->linked_column;
  return 1;
}
