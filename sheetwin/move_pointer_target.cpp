// Where a move goes: the movement table of the code's low five bits, and
// the view following the target.
#include <algorithm>

#include "sheet/document.h"
#include "sheetwin/move_pointer_impl.h"
#include "sheetwin/worksheet_window.h"

namespace {

// A page: the rows (columns) wholly shown in the scrolling part.
int page_of(const SheetAxis &axis) { return axis.last_full - axis.scroll_index + 1; }

// Whole rows or columns aim at the scroll index, one before it when the
// range does not start there: a new range whose index is not -1, or a
// range not yet whole (`new_range_back` for code 11 only).
int whole_start(const SheetAxis &axis, bool new_range, bool new_range_back, bool item_whole) {
  const bool back = new_range ? new_range_back : !item_whole;
  return axis.scroll_index - (back ? 1 : 0);
}

void absolute_target(MoveState *move) {
  const SheetLayout &layout = move->tail->layout;
  const bool new_range = (move->code & MOVE_NEW_RANGE) != 0;
  CellPos &t = move->target;
  t = move->given;
  if (t.row < 0) {
    move->whole_rows_given = t.row == -1;
    t.row = whole_start(layout.rows, new_range, t.row != -1, sel_whole_columns(sel_work_item));
  }
  if (t.column < 0) {
    move->whole_columns_given = t.column == -1;
    t.column =
        whole_start(layout.columns, new_range, t.column != -1, sel_whole_rows(sel_work_item));
  }
}

// Code 15: the dimensions of the flag word's low four bits (bit 2 the
// rows, bit 1 the columns) become whole.
void whole_target(MoveState *move) {
  const SheetLayout &layout = move->tail->layout;
  const bool new_range = (move->code & MOVE_NEW_RANGE) != 0;
  const int dims = move->flags & 0xf;
  if (dims & 2) {
    move->whole_rows_given = true;
    move->target.row = whole_start(layout.rows, new_range, false, sel_whole_columns(sel_work_item));
  }
  if (dims & 1) {
    move->whole_columns_given = true;
    move->target.column =
        whole_start(layout.columns, new_range, false, sel_whole_rows(sel_work_item));
  }
}

// Sets the scroll index of an axis to `index` when it differs.
int set_scroll(SheetAxis *axis, int index, int change) {
  if (axis->scroll_index == index) return 0;
  axis->scroll_index = static_cast<int16_t>(index);
  return change;
}

// One axis of step 17: before the scroll index the scroll index follows;
// past the last shown index the last full index follows.
int follow(SheetAxis *axis, int target, int step, int least, bool absolute, bool built,
           int change_scroll, int change_anchor) {
  if (target < axis->scroll_index) {
    int index = absolute ? target : std::min(axis->scroll_index + step, target);
    return set_scroll(axis, std::max(index, least), change_scroll);
  }
  const int last = built ? axis->last_built : axis->last_full;
  if (target <= last) return 0;
  const int index = absolute ? target : std::max(axis->last_full + step, target);
  axis->last_full = static_cast<int16_t>(index);
  return change_anchor;
}

}  // namespace

void move_find_target(MoveState *move) {
  const SheetLayout &layout = move->tail->layout;
  const SheetBounds &area = move->document->area;
  CellPos &t = move->target;
  t = move->start;
  switch (move->code & 0x1f) {
    case MOVE_UP:
      t.row--;
      break;
    case MOVE_LEFT:
      t.column--;
      break;
    case MOVE_DOWN:
      t.row++;
      break;
    case MOVE_RIGHT:
      t.column++;
      break;
    case MOVE_PAGE_UP:
      t.row -= page_of(layout.rows);
      break;
    case MOVE_PAGE_LEFT:
      t.column -= page_of(layout.columns);
      break;
    case MOVE_PAGE_DOWN:
      t.row += page_of(layout.rows);
      break;
    case MOVE_PAGE_RIGHT:
      t.column += page_of(layout.columns);
      break;
    case MOVE_FIRST_CELL:
      t = CellPos{area.first_row, area.first_column};
      break;
    case MOVE_LAST_CELL:
      t = CellPos{area.last_row, area.last_column};
      break;
    case MOVE_TO:
      move->absolute = true;
      absolute_target(move);
      break;
    case MOVE_ROW_START:
      t.column = area.first_column;
      break;
    case MOVE_BY:
      t = CellPos{t.row + move->given.row, t.column + move->given.column};
      break;
    case MOVE_WHOLE:
      move->absolute = true;
      whole_target(move);
      break;
    default:
      break;
  }
  t.row = std::clamp(t.row, move->lower.row, std::max<int>(move->lower.row, area.last_row));
  t.column =
      std::clamp(t.column, move->lower.column, std::max<int>(move->lower.column, area.last_column));
}

void move_follow_target(MoveState *move) {
  SheetLayout &layout = move->tail->layout;
  const SheetBounds &area = move->document->area;
  if (move->code & MOVE_SET_VIEW) {
    const int row = std::clamp<int>(move->given.row, area.first_row, area.last_row);
    const int column = std::clamp<int>(move->given.column, area.first_column, area.last_column);
    move->view_changes |= set_scroll(&layout.rows, row, LAYOUT_ROWS);
    move->view_changes |= set_scroll(&layout.columns, column, LAYOUT_COLS);
    return;
  }
  if (move->code & MOVE_NO_SCROLL) return;
  if (sel_work_item.kind != SEL_ITEM_CELLS && sel_work_item.kind != SEL_ITEM_POINTING) return;
  // A range spanning a whole axis has nothing to bring into view there:
  // its far corner (row 0x7fff) must not scroll the view to the end.
  if (!sel_whole_columns(sel_work_item))
    move->view_changes |= follow(
        &layout.rows, move->target.row, move->step.row, layout.first_scrollable_row, move->absolute,
        (move->flags & MOVEF_BUILT_ROWS) != 0, LAYOUT_ROWS, LAYOUT_ROWS_ANCHOR);
  if (!sel_whole_rows(sel_work_item))
    move->view_changes |= follow(
        &layout.columns, move->target.column, move->step.column, layout.first_scrollable_column,
        move->absolute, (move->flags & MOVEF_BUILT_COLUMNS) != 0, LAYOUT_COLS, LAYOUT_COLS_ANCHOR);
}
