// The database statement: setting the database and criteria ranges from
// the selection, and finding, extracting or deleting the matching records
// of the current sheet.
#include "sheet/db_query.h"

#include <algorithm>

#include "data/messages.h"
#include "foundation/date_entry.h"
#include "foundation/errors.h"
#include "sheet/cell_copy.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/formula_hooks.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"
#include "sheet/view_hooks.h"
#include "sheet/window_helpers.h"

SheetBounds db_extract_range = {BOUNDS_UNSET, BOUNDS_UNSET, 0, 0};

namespace {

constexpr int CLEAR_SELECTION = MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS;
constexpr int SELECT_RANGE = MOVE_TO | MOVE_NEW_RANGE | MOVE_RANGE_END | MOVE_POINTER;

// What the record pass of an extraction or deletion works with.
struct RecordPass {
  WorksheetDocument *document;
  int sheet;
  SheetBounds database;
  int sub;
  bool copying;  // extraction: the extract area takes cells
  bool moving;   // deletion: records close up
  int done;      // records copied or deleted so far
};

int set_range(SheetView *view, int slot) {
  SheetBounds bounds{};
  if (!sel_list_first_range(&view->sel.head, &bounds)) return 0;
  if (bounds.last_column - bounds.first_column > DB_WIDTH_MAX - 1) {
    report_error(ERR_DB_RANGE_WIDE);
    return 0;
  }
  current_document->stored_ranges[slot] = bounds;
  return 1;
}

bool has_rows_below_names(const SheetBounds &r) {
  return r.first_row != BOUNDS_UNSET && r.first_row < r.last_row;
}

// The protection check over rows first_row..last_row of `r`.
bool unprotected(WorksheetDocument *d, const SheetBounds &r, int first_row) {
  if (first_row > r.last_row) return true;
  const int16_t sheet = d->current_sheet;
  range_iter.range = RangeRef{
      static_cast<int16_t>(first_row), r.last_row, r.first_column, r.last_column, d, sheet, sheet};
  return range_check_unprotected(0) != 0;
}

int record_rows_end(const RecordPass &p) {
  const SheetRecord *record = sheet_record_of(p.document, p.sheet);
  const int allocated = record != nullptr ? record->last_row : -1;
  return p.database.last_row < allocated ? p.database.last_row : allocated;
}

bool has_mark(const RecordPass &p, int row) {
  for (int column = p.database.first_column; column <= p.database.last_column; column++) {
    const CellSlot *slot = cell_slot_find(p.document, p.sheet, row, column);
    if (slot != nullptr && (slot->marks & DB_RECORD_MARK)) return true;
  }
  return false;
}

// Each record that a deletion moves up finds slots for its cells in the
// row it moves to before anything moves, so the moves cannot fail half
// way. 0 (error 21) when memory runs out.
bool make_record_room(const RecordPass &p) {
  const SheetRecord *record = sheet_record_of(p.document, p.sheet);
  const int end = record_rows_end(p);
  int deleted = 0;
  for (int row = p.database.first_row + 1; row <= end; row++) {
    if (has_mark(p, row)) {
      deleted++;
      continue;
    }
    const RowVector *source = record->rows[row];
    if (deleted == 0 || source == nullptr) continue;
    const int first = std::max<int>(source->first, p.database.first_column);
    const int last = std::min<int>(source->last, p.database.last_column);
    if (first <= last && !cell_make_room(p.document, p.sheet, row - deleted, first, last))
      return false;
  }
  return true;
}

// Clears the record marks of the row; whether it had any.
bool take_marks(const RecordPass &p, int row) {
  bool marked = false;
  for (int column = p.database.first_column; column <= p.database.last_column; column++) {
    CellSlot *slot = cell_slot_find(p.document, p.sheet, row, column);
    if (slot == nullptr || !(slot->marks & DB_RECORD_MARK)) continue;
    slot->marks &= static_cast<uint8_t>(~DB_RECORD_MARK);
    marked = true;
  }
  return marked;
}

// Formulas that read the cell are evaluated again.
void note_changed(const RecordPass &p, CellSlot *slot, int row, int column) {
  if (slot != nullptr && formula_hooks->change_needs_recalc(p.document, slot->link_flags,
                                                            slot->dep_link, p.sheet, row, column))
    formula_hooks->mark_dirty(p.document, slot, p.sheet, row, column);
}

void delete_record(const RecordPass &p, int row) {
  for (int column = p.database.first_column; column <= p.database.last_column; column++) {
    cell_clear(p.document, p.sheet, row, column);
    note_changed(p, cell_slot_find(p.document, p.sheet, row, column), row, column);
  }
}

// Moves a cell's content up into the emptied cell `to` rows above; the
// link flags and dependency link stay with the positions, and the moved
// formula's references are registered at its new place.
void move_cell_up(const RecordPass &p, int row, int column, int to) {
  CellSlot *from = cell_slot_find(p.document, p.sheet, row, column);
  CellSlot *into = cell_slot_find(p.document, p.sheet, to, column);
  if (from == nullptr || into == nullptr) return;
  const bool formula = cell_is_formula(from->state);
  if (formula) formula_hooks->unregister_cell(p.document, from, p.sheet, row, column);
  cell_slot_move_content(into, from);
  const CellSlot empty{};
  cell_slot_move_content(from, &empty);
  if (formula) formula_hooks->register_cell(p.document, into, p.sheet, to, column);
  note_changed(p, from, row, column);
  note_changed(p, into, to, column);
}

// Copies the paired fields of record `row` into the next extract row; 0
// stops the copying.
bool extract_record(RecordPass &p, int row) {
  const SheetBounds &e = db_extract_range;
  if (!p.copying || e.first_row + p.done >= e.last_row) return false;
  const int to = e.first_row + p.done + 1;
  if (!cell_make_room(p.document, p.sheet, to, e.first_column, e.last_column)) {
    p.copying = false;
    return false;
  }
  int extract_column = 0, database_column = 0;
  for (int k = 0; p.copying && db_field_pair(k, &extract_column, &database_column); k++) {
    cell_clear(p.document, p.sheet, to, extract_column);
    p.copying = cell_make_room(p.document, p.sheet, to, extract_column, extract_column) &&
                cell_copy(p.document, p.sheet, row, database_column, p.document, p.sheet, to,
                          extract_column, COPY_VALUES);
  }
  row_trim(p.document, p.sheet, to);
  return p.copying;
}

void record_pass(RecordPass &p) {
  const int end = record_rows_end(p);
  for (int row = p.database.first_row + 1; row <= end; row++) {
    if (take_marks(p, row)) {
      if (p.sub == DB_DELETE && p.moving) {
        delete_record(p, row);
        p.done++;
      } else if (p.sub == DB_EXTRACT && extract_record(p, row)) {
        p.done++;
      }
    } else if (p.moving && p.done > 0) {
      for (int column = p.database.first_column; column <= p.database.last_column; column++)
        move_cell_up(p, row, column, row - p.done);
    }
  }
  for (int row = p.database.first_row + 1; row <= end; row++) row_trim(p.document, p.sheet, row);
}

// After the scan: extraction, deletion, or only the marks taken away again.
void act_on_marked(SheetView *view, int sub) {
  WorksheetDocument *d = current_document;
  RecordPass p{d, d->current_sheet, d->stored_ranges[DB_RANGE_SLOT], sub, false, false, 0};
  if (sub == DB_EXTRACT) {
    p.copying = unprotected(d, db_extract_range, db_extract_range.first_row + 1);
    db_match_records(nullptr, DB_MATCH_PAIRS);
  }
  if (sub == DB_DELETE) {
    p.moving = make_record_room(p);
    if (p.moving) {
      double now = 0;
      now_as_serial(&now);
      formula_hooks->note_change(d, now, 0);
    }
  }
  record_pass(p);
  SheetBounds area = p.database;
  if (sub != DB_DELETE) {
    db_extract_range.last_row = static_cast<int16_t>(db_extract_range.first_row + p.done);
    area = db_extract_range;
  }
  if (p.done == 0) return;
  sheet_invalidate_range(d, -2, area.first_row, area.last_row, area.first_column, area.last_column,
                         CHANGE_CELLS, INVALIDATE_CELL_CHANGE);
  view_hooks.move_pointer(view, SELECT_RANGE, MOVEF_KEEP_ENTRY, area.first_row, area.first_column,
                          area.last_row, area.last_column);
}

// Find, extract, delete and unmark: the ranges checked, the records
// marked, then what the sub-command does with them.
int query(SheetView *view, int sub) {
  WorksheetDocument *d = current_document;
  if (sub == DB_EXTRACT) {
    SheetBounds bounds{};
    if (!sel_list_first_range(&view->sel.head, &bounds)) return 0;
    if (bounds.first_row == bounds.last_row) bounds.last_row = SHEET_LAST_ROW;
    db_extract_range = bounds;
  }
  const SheetBounds &database = d->stored_ranges[DB_RANGE_SLOT];
  if (!has_rows_below_names(database)) {
    report_error(ERR_DB_NO_RECORDS);
    return 0;
  }
  if (!has_rows_below_names(d->stored_ranges[DB_CRITERIA_SLOT])) {
    report_error(ERR_DB_NO_CRITERIA);
    return 0;
  }
  // A deletion changes the records and everything below them up to the
  // database's last row: refused before anything is marked.
  if (sub == DB_DELETE && !unprotected(d, database, database.first_row + 1)) return 0;
  view_hooks.move_pointer(view, CLEAR_SELECTION, MOVEF_KEEP_ENTRY, 0, 0, 0, 0);
  db_match_records(nullptr, DB_MATCH_MARK);
  if (sub == DB_FIND) {
    view_hooks.select_marked_cells(view, -1, nullptr);
    return 1;
  }
  act_on_marked(view, sub);
  return 0;
}

}  // namespace

int db_query_command(const uint8_t *block) {
  SheetView *view = nullptr;
  CurrentCellGuard saved_cell;
  WorksheetDocument *d = front_sheet_make_current(&view);
  if (d == nullptr) return 0;
  RangeIterState saved_walk;
  range_iter_save(&saved_walk);
  const int sub = block[0];
  int result = 0;
  if (sub == DB_SET_DATABASE || sub == DB_SET_CRITERIA)
    result = set_range(view, sub == DB_SET_DATABASE ? DB_RANGE_SLOT : DB_CRITERIA_SLOT);
  else
    result = query(view, sub);
  range_iter_restore(&saved_walk);
  doc_mark_changed(d, -1, true);
  return result;
}
