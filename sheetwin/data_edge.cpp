// The direction pad's jump: the cell pointer goes to the edge of the
// block of data it is in, or over the gap to the next block, or to the
// active area's edge when no data lies that way.
#include <algorithm>

#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/entry_point_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// The last row of the current sheet's row table, -1 without one.
int sheet_last_row(const WorksheetDocument *document) {
  const SheetRecord *record = sheet_record_of(document, document->current_sheet);
  return record != nullptr ? record->last_row : -1;
}

bool cell_empty(const WorksheetDocument *document, const int16_t cell[2]) {
  cell_lookup(document, -2, cell[0], cell[1]);
  const uint8_t state = cell_lookup_state.image.state;
  const int kind = state & CELL_KIND_MASK;
  return (state & CELL_ERASED) != 0 || kind == CELL_EMPTY || kind == CELL_BLANK;
}

// The step within the row's stored cells: the next column, the first
// stored one when the step comes from before it, -1 past the last.
int row_step(const WorksheetDocument *document, const int16_t cell[2], int delta) {
  cell_lookup(document, -2, cell[0], cell[1]);
  const int first = cell_lookup_state.first, last = cell_lookup_state.last;
  if (first > last) return -1;  // the row stores nothing
  const int next = cell[1] + delta;
  if (delta > 0) return next > last ? -1 : std::max(next, first);
  return next < first ? -1 : std::min(next, last);
}

}  // namespace

int data_edge_step(const WorksheetDocument *document, const int16_t least[2], int direction,
                   int16_t cell[2]) {
  const SheetBounds &area = document->area;
  const bool rows = direction == EDGE_UP || direction == EDGE_DOWN;
  const int axis = rows ? 0 : 1;
  const int low = rows ? area.first_row : area.first_column;
  const int high = rows ? area.last_row : area.last_column;
  const bool forward = direction == EDGE_RIGHT || direction == EDGE_DOWN;
  const int last_row = sheet_last_row(document);
  int next = -1;
  switch (direction) {
    case EDGE_RIGHT:
      next = row_step(document, cell, 1);
      break;
    case EDGE_LEFT:
      next = row_step(document, cell, -1);
      break;
    case EDGE_UP:
      next = last_row >= 0 && cell[0] > last_row ? last_row : cell[0] - 1;
      break;
    case EDGE_DOWN:
      next = cell[0] + 1 > last_row ? -1 : cell[0] + 1;
      break;
    default:
      return 0;
  }
  if (next < 0 && forward) next = high + 1;  // off the data: past the area's end
  if (next < least[axis] || next < 0) {
    cell[axis] = static_cast<int16_t>(low);
    return 0;
  }
  if (next > high) {
    cell[axis] = static_cast<int16_t>(high);
    return 0;
  }
  cell[axis] = static_cast<int16_t>(next);
  return 1;
}

void data_edge_target(const WorksheetDocument *document, const int16_t least[2], int direction,
                      int16_t cell[2]) {
  const bool from_data = !cell_empty(document, cell);
  if (!data_edge_step(document, least, direction, cell)) return;
  if (from_data && !cell_empty(document, cell)) {
    // Inside a block: to its last non-empty cell, also when the block ends
    // with the row's or the sheet's data (the step past it fails).
    for (;;) {
      const int16_t last[2] = {cell[0], cell[1]};
      if (!data_edge_step(document, least, direction, cell) || cell_empty(document, cell)) {
        cell[0] = last[0];
        cell[1] = last[1];
        return;
      }
    }
  }
  // Over the gap: to the first non-empty cell.
  while (cell_empty(document, cell)) {
    if (!data_edge_step(document, least, direction, cell)) return;
  }
}

void sheetwin_jump_to_data_edge(WindowRecord *window, int direction, int modifiers) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  WorksheetDocument *document = win_document(window);
  if (tail == nullptr || document == nullptr) return;
  int16_t cell[2] = {0, 0};
  sheetwin_cell_pointer(window, &cell[0], &cell[1]);
  const int16_t least[2] = {tail->layout.first_scrollable_row,
                            tail->layout.first_scrollable_column};
  data_edge_target(document, least, direction, cell);
  if (entry_pointing_origin.window != nullptr) entry_point_end();
  if ((modifiers & ENTRY_MOD_SHIFT) != 0 && !entry_in_progress(window)) {
    sheetwin_move_cell_pointer(window, MOVE_POINTER | MOVE_ENDS | MOVE_TO, 0, cell[0], cell[1],
                               cell[0], cell[1]);
  } else {
    sheetwin_move_cell_pointer(window,
                               MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS | MOVE_POINTER |
                                   MOVE_RANGE_END | MOVE_NEW_RANGE | MOVE_TO,
                               MOVEF_KEEP_ENTRY, cell[0], cell[1], cell[0], cell[1]);
  }
}
