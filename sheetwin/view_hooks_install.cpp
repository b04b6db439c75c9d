#include "sheetwin/view_hooks_install.h"

#include "sheet/view_hooks.h"
#include "sheetwin/changed_marks.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/show_current_cell.h"

void sheetwin_install_view_hooks() {
  view_hooks = {
      .move_pointer = sheetwin_move_cell_pointer,
      .show_pointer_box = pointer_box_show,
      .select_marked_cells = select_marked_cells,
      .show_current_cell = sheetwin_show_current_cell,
      .entry_line_active = sheetwin_entry_line_active,
  };
}
