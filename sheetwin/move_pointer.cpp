// Every change of the cell pointer or the cell selection of a worksheet
// window: one routine steered by a movement code and a flag word, which
// also keeps the pointer in view and repaints exactly what changed.
#include <algorithm>
#include <cstring>

#include "graphics/port.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/move_pointer_impl.h"
#include "sheetwin/repaint.h"
#include "sheetwin/show_current_cell.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

constexpr int KEY_ENTER = 10;

// Enter commits the entry, with the port's text settings cleared.
bool commit_entry(WindowRecord *window) {
  Port *port = current_port;
  uint8_t saved[4] = {};
  if (port != nullptr) {
    std::memcpy(saved, port->text_attributes, sizeof saved);
    std::memset(port->text_attributes, 0, sizeof saved);
  }
  const int done = entry_key(window, KEY_ENTER, 0, 0);
  if (port != nullptr) std::memcpy(port->text_attributes, saved, sizeof saved);
  return done != 0 && !entry_in_progress(window);
}

// The window's pointer becomes the shared current cell.
void make_current(WindowRecord *window, WorksheetWindowTail *tail) {
  if (current_sheet_window == window) return;
  sheetwin_make_current(window);
  current_row = tail->view.pointer_row;
  current_column = tail->view.pointer_column;
}

// Code bit 0x80: the move starts at the corner of the range opposite the start.
void start_from_range(MoveState *move) {
  const SelectionItem &w = sel_work_item;
  if (w.kind != SEL_ITEM_CELLS && w.kind != SEL_ITEM_POINTING) return;
  move->start.row = move->start.row == w.first_row ? w.last_row : w.first_row;
  move->start.column = move->start.column == w.first_column ? w.last_column : w.first_column;
}

// The working item goes into the head and becomes a new cell.
void new_range(MoveState *move) {
  SheetSelection &sel = move->tail->sel;
  SelectionItem *next = sel.head.next;
  sel.head = sel_work_item;
  sel.head.next = next;
  const bool pointing = (move->flags & MOVEF_NEW_POINTING) != 0;
  SelectionItem &w = sel_work_item;
  w = SelectionItem{};
  w.kind = pointing ? SEL_ITEM_POINTING : SEL_ITEM_CELLS;
  if (pointing) move->pointing_changed++;
  const bool whole_columns = move->absolute && move->whole_rows_given;
  const bool whole_rows = move->absolute && move->whole_columns_given;
  w.first_row = static_cast<int16_t>(whole_columns ? 0 : move->target.row);
  w.last_row = static_cast<int16_t>(whole_columns ? SHEET_LAST_ROW : move->target.row);
  w.first_column = static_cast<int16_t>(whole_rows ? 0 : move->target.column);
  w.last_column = static_cast<int16_t>(whole_rows ? SHEET_LAST_COLUMN : move->target.column);
  if (!(move->flags & (MOVEF_DROP_POINTING | MOVEF_NEW_POINTING)))
    move_invalidate(move->document, w.first_row, w.last_row, w.first_column, w.last_column);
}

// The anchor of the range, and the pointer when the code moves it.
void place_pointer(MoveState *move) {
  const CellPos t = move->target;
  if (move->code & MOVE_POINTER) {
    sheetwin_set_cell_pointer(move->window, t.row, t.column);
    sel_anchor[0] = static_cast<int16_t>(t.row);
    sel_anchor[1] = static_cast<int16_t>(t.column);
  } else if (move->code & MOVE_NEW_RANGE) {
    sel_anchor[0] = static_cast<int16_t>(t.row);
    sel_anchor[1] = static_cast<int16_t>(t.column);
  } else if (move->flags & MOVEF_FROM_POINT_ANCHOR) {
    sel_anchor[0] = point_anchor[0];
    sel_anchor[1] = point_anchor[1];
  } else if (sel_work_item.kind != SEL_ITEM_POINTING) {
    sheetwin_cell_pointer(move->window, &sel_anchor[0], &sel_anchor[1]);
  }
}

void put_in_order(int16_t *first, int16_t *last) {
  if (*first > *last) std::swap(*first, *last);
}

// Code bit 0x40 in one dimension.
void move_end(int16_t *first, int16_t *last, int start, int target, int anchor, bool to_target) {
  if (to_target) {
    if (*first == start)
      *first = static_cast<int16_t>(target);
    else if (*last == start)
      *last = static_cast<int16_t>(target);
  } else if (*first != start) {
    *first = static_cast<int16_t>(anchor);
  } else if (*last != start) {
    *last = static_cast<int16_t>(anchor);
  }
  put_in_order(first, last);
}

// The range's ends: moved to the target, a single point, extended from the
// anchor, or to the range end.
void shape_range(MoveState *move) {
  SelectionItem &w = sel_work_item;
  const CellPos t = move->target;
  if (move->code & MOVE_ENDS) {
    const bool to_target = (move->code & MOVE_POINTER) != 0;
    move_end(&w.first_row, &w.last_row, move->start.row, t.row, sel_anchor[0], to_target);
    move_end(&w.first_column, &w.last_column, move->start.column, t.column, sel_anchor[1],
             to_target);
  }
  if (move->flags & MOVEF_SINGLE_POINT) {
    w.first_row = w.last_row = static_cast<int16_t>(t.row);
    w.first_column = w.last_column = static_cast<int16_t>(t.column);
    point_anchor[0] = static_cast<int16_t>(t.row);
    point_anchor[1] = static_cast<int16_t>(t.column);
  } else if (move->code & MOVE_EXTEND) {
    if (!sel_whole_columns(w)) {
      w.first_row = static_cast<int16_t>(std::min<int>(sel_anchor[0], t.row));
      w.last_row = static_cast<int16_t>(std::max<int>(sel_anchor[0], t.row));
    }
    if (!sel_whole_rows(w)) {
      w.first_column = static_cast<int16_t>(std::min<int>(sel_anchor[1], t.column));
      w.last_column = static_cast<int16_t>(std::max<int>(sel_anchor[1], t.column));
    }
  } else if (move->code & MOVE_RANGE_END) {
    w.last_row = static_cast<int16_t>(move->end.row);
    w.last_column = static_cast<int16_t>(move->end.column);
  }
}

// The entry line shows the new current cell now, or when the window is next
// brought up to date.
void show_current_cell(MoveState *move) {
  if (move->flags & MOVEF_NO_ENTRY_SHOW) return;
  if (screen_updating[0] != 0) {
    sheetwin_show_current_cell(move->window, 0, nullptr);
    return;
  }
  if (SheetRecord *record = sheet_record_of(move->document, current_sheet))
    record->change_flags |= CHANGE_CURRENT_CELL;
}

// The working item goes back into the selection: added as a new range, or in
// place of the current item.
void store_item(MoveState *move) {
  SheetSelection &sel = move->tail->sel;
  if (move->code & MOVE_NEW_RANGE) {
    // Out of memory the selection keeps its items and the move goes on.
    sel_list_add(sel.current, &sel_work_item);
    sel.current = nullptr;
    sel_list_current(move->window, 0);
    return;
  }
  SelectionItem *next = sel.current->next;
  *sel.current = sel_work_item;
  sel.current->next = next;
}

// The move, in this order:
// 1. The current item is remembered; the window's port is current.
// 2. A running entry is committed unless the flags keep it.
// 3. A pointing item becomes the current item.
// 4. The window's pointer becomes the shared current cell.
// 5. Clearing or a new range starts from the head; titles do not move.
// 6. The working copy of the current item.
// 7. The start: the pointer, the pointing anchor or the range's corner.
// 8. The lower bound: the first scrollable cell, or the sheet's first.
// 9. The target.
// 10. Clearing drops the items.
// 11. A new range.
// 12. The anchor, and the pointer.
// 13. The step from the start to the target.
// 14, 15. The range's ends.
// 16. The range's change is repainted.
// 17. The view follows the target.
// 18. The pointer's old and new cell are repainted.
// 19. The entry line shows the new current cell.
// 20. The working item goes back into the selection.
// 21. The view's change, the update and the pointer's shape.
// 22. A pointing move gives the current item back.
int run_move(MoveState *move) {
  WindowRecord *window = move->window;
  WorksheetWindowTail *tail = move->tail;
  SheetSelection &sel = tail->sel;
  // 1.
  move->restore = sel_list_current(window, 0);
  device_set_port(window);
  // 2.
  if (!(move->flags & MOVEF_KEEP_ENTRY) && !commit_entry(window)) return 0;
  // 3.
  for (SelectionItem *i = sel_list_current(window, 0); i != nullptr; i = i->next) {
    if (i->kind != SEL_ITEM_POINTING) continue;
    sel.current = i;
    break;
  }
  // 4.
  make_current(window, tail);
  // 5.
  if ((move->code & (MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS | MOVE_NEW_RANGE)) ||
      (move->flags & MOVEF_DROP_POINTING)) {
    sel.current = move->restore = &sel.head;
  } else if (sel.current->kind == SEL_ITEM_TITLES) {
    return 0;
  }
  // 6.
  sel_work_item = *sel.current;
  // 7.
  int16_t pointer_row = 0, pointer_column = 0;
  sheetwin_cell_pointer(window, &pointer_row, &pointer_column);
  move->pointer = CellPos{pointer_row, pointer_column};
  move->start = (move->flags & MOVEF_FROM_POINT_ANCHOR) ? CellPos{point_anchor[0], point_anchor[1]}
                                                        : move->pointer;
  if (move->code & MOVE_FROM_RANGE) start_from_range(move);
  // 8.
  move->lower = (move->code & MOVE_RANGE_END) ? CellPos{0, 0}
                                              : CellPos{tail->layout.first_scrollable_row,
                                                        tail->layout.first_scrollable_column};
  // 9.
  move_find_target(move);
  // 10.
  if ((move->code & (MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS)) || (move->flags & MOVEF_DROP_POINTING))
    move_clear_items(move);
  // 11.
  if (move->code & MOVE_NEW_RANGE) new_range(move);
  // 12.
  place_pointer(move);
  // 13.
  move->step =
      CellPos{move->target.row - move->start.row, move->target.column - move->start.column};
  const SelectionItem before = sel_work_item;
  // 14, 15.
  shape_range(move);
  // 16.
  if (sel_work_item.kind == SEL_ITEM_CELLS)
    move_invalidate_change(move->document, before, sel_work_item);
  // 17.
  move_follow_target(move);
  // 18. The start may be a corner of the range or the pointing anchor,
  // whose cells keep their look.
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(window, &row, &column);
  if (!(move->code & MOVE_NEW_RANGE) &&
      (row != move->pointer.row || column != move->pointer.column)) {
    move_invalidate(move->document, move->pointer.row, move->pointer.row, move->pointer.column,
                    move->pointer.column);
    move_invalidate(move->document, row, row, column, column);
  }
  // 19.
  show_current_cell(move);
  // 20.
  store_item(move);
  // 21.
  if (move->view_changes != 0) sheetwin_apply_view_change(window, move->view_changes);
  sheetwin_update(window, 0);
  pointer_update(1, 0);
  // 22.
  if (move->pointing_changed > 0 || sel.current->kind == SEL_ITEM_POINTING)
    sel.current = move->restore;
  return 1;
}

}  // namespace

int sheetwin_move_cell_pointer(WindowRecord *window, int code, int flags, int row, int column,
                               int row2, int column2) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || win_document(window) == nullptr) return 0;
  MoveState move{};
  move.window = window;
  move.tail = tail;
  move.document = win_document(window);
  move.code = code;
  move.flags = flags;
  move.given = CellPos{row, column};
  move.end = CellPos{row2, column2};
  return run_move(&move);
}

void sheetwin_clear_selection(WindowRecord *window) {
  sheetwin_move_cell_pointer(window, MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS, 0, 0, 0, 0, 0);
}
