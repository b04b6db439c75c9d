// What the steps of sheetwin_move_cell_pointer share: one move's state,
// the target's movement table, clearing items and the invalidation of a
// changed range.
#ifndef VORLA_SHEETWIN_MOVE_POINTER_IMPL_H
#define VORLA_SHEETWIN_MOVE_POINTER_IMPL_H

#include <cstdint>

#include "sheet/cell_storage.h"
#include "sheetwin/selection.h"

struct WindowRecord;
struct WorksheetDocument;
struct WorksheetWindowTail;

struct CellPos {
  int row;
  int column;
};

struct MoveState {
  WindowRecord *window;
  WorksheetWindowTail *tail;
  WorksheetDocument *document;
  int code;
  int flags;
  CellPos given;    // the row and column arguments
  CellPos end;      // the range end of code bit 0x800
  CellPos pointer;  // the cell pointer before the move
  CellPos start;
  CellPos target;
  CellPos lower;
  CellPos step;           // target minus start
  bool absolute;          // codes 11 and 15
  bool whole_rows_given;  // an absolute target with row -1: whole columns
  bool whole_columns_given;
  SelectionItem *restore;  // the item that becomes current again
  int pointing_changed;    // pointing ranges dropped or made
  int view_changes;        // layout flags for the view
};

// Whole columns: rows 0 to 0x7fff; whole rows: columns 0 to 0x7fff.
inline bool sel_whole_columns(const SelectionItem &item) {
  return item.first_row == 0 && item.last_row == SHEET_LAST_ROW;
}
inline bool sel_whole_rows(const SelectionItem &item) {
  return item.first_column == 0 && item.last_column == SHEET_LAST_COLUMN;
}

// The target of the low five bits of the code, clamped to the lower
// bounds and the active area.
void move_find_target(MoveState *move);
// Drops the items the clearing bits name; the head takes the first kept.
void move_clear_items(MoveState *move);
// Invalidates the cells and headings whose highlight differs between the
// old and the new cell range.
void move_invalidate_change(WorksheetDocument *document, const SelectionItem &old,
                            const SelectionItem &now);
// Scrolls the target into view or sets the view (step 17).
void move_follow_target(MoveState *move);
// Queues one range of the current sheet for a selection repaint.
void move_invalidate(WorksheetDocument *document, int first_row, int last_row, int first_column,
                     int last_column);

#endif
