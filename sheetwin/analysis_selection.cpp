// The worksheet window's side of the analysis operations: the transposed
// range becomes the selection.
#include "sheetwin/analysis_selection.h"

#include "script/analysis_hooks.h"
#include "sheet/repaint.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/selection.h"
#include "shell/window_registry.h"

namespace {

// A new range with the pointer at its first cell, the old cell and object
// selection cleared, no scrolling.
constexpr int SELECT_NEW_RANGE = MOVE_TO | MOVE_NO_SCROLL | MOVE_NEW_RANGE | MOVE_RANGE_END |
                                 MOVE_POINTER | MOVE_CLEAR_OBJECTS | MOVE_CLEAR_CELLS;

void select_range(int first_row, int first_column, int last_row, int last_column) {
  WindowRecord *window = find_window(0);
  if (window == nullptr) return;
  const int16_t updating = screen_updating[0];
  screen_updating[0] = 0;
  sheetwin_move_cell_pointer(window, SELECT_NEW_RANGE, MOVEF_KEEP_ENTRY, first_row, first_column,
                             last_row, last_column);
  screen_updating[0] = updating;
}

}  // namespace

void sheetwin_install_analysis_hooks() { analysis_hooks.select_range = select_range; }
