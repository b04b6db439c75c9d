// Inserting and deleting whole rows, whole columns and blocks of cells on
// the current sheet: the room checks, the referrers registered and the
// storage reserved before anything moves, the move of the cells and size
// lists, and the reference adjustment of this and the referring documents.
#include "sheet/insert_delete.h"

#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "foundation/date_entry.h"
#include "foundation/errors.h"
#include "sheet/addin_events.h"
#include "sheet/adjust_impl.h"
#include "sheet/cell_storage.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/formula_hooks.h"
#include "sheet/links.h"
#include "sheet/listeners.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheet/ref_adjust.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/row_vector_stamp.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/size_runs.h"
#include "sheet/undo.h"

InsertDeleteRecord insdel_edit;
InsertDeleteEdit insert_delete_last;

namespace {

constexpr int LAST = SHEET_LAST_ROW;

enum Shape { SHAPE_ROWS, SHAPE_COLUMNS, SHAPE_BLOCK_ROWS, SHAPE_BLOCK_COLUMNS };

// The edit as the moving steps see it.
struct MoveState {
  WorksheetDocument *document;
  int sheet;
  int rows[2];
  int columns[2];
  int n;  // rows or columns in the band
  bool insert;
};
MoveState edit;

bool rows_shift(Shape shape) { return shape == SHAPE_ROWS || shape == SHAPE_BLOCK_ROWS; }

Shape shape_of(const int16_t rows[2], const int16_t columns[2], int shift_down) {
  if (columns[0] == 0 && columns[1] == LAST) return SHAPE_ROWS;
  if (rows[0] == 0 && rows[1] == LAST) return SHAPE_COLUMNS;
  return shift_down ? SHAPE_BLOCK_ROWS : SHAPE_BLOCK_COLUMNS;
}

SheetRecord *edited_record() { return sheet_record_of(edit.document, edit.sheet); }

int last_row_with_cells() {
  const SheetRecord *record = edited_record();
  return record != nullptr ? record->last_row : -1;
}

void post_no_room(int count) { report_error_number(count, count, ERR_NO_ROOM_TO_INSERT); }

// Fills the edit record with the conventions the adjustment steps read.
void fill_edit_record(Shape shape, const int16_t rows[2], const int16_t columns[2]) {
  InsertDeleteRecord &r = insdel_edit;
  r.sheet = static_cast<int16_t>(edit.sheet);
  std::copy(rows, rows + 2, r.rows);
  std::copy(columns, columns + 2, r.columns);
  r.insert = edit.insert ? 1 : 0;
  r.block = shape == SHAPE_BLOCK_ROWS || shape == SHAPE_BLOCK_COLUMNS;
  const int n = edit.n;
  r.row_shift = 0;
  r.column_shift = 0;
  if (shape == SHAPE_ROWS) r.row_shift = edit.insert ? -n : n;
  if (shape == SHAPE_BLOCK_ROWS) r.row_shift = edit.insert ? n : -n;
  if (!rows_shift(shape)) r.column_shift = edit.insert ? n : -n;
}

// Room checks (insertion)

// A non-empty cell of the block's columns in rows that an insertion of n
// rows would push past the last row, on any sheet: how many rows would
// pass, or 0.
int block_rows_past() {
  RangeIterState saved;
  range_iter_save(&saved);
  int past = 0;
  for (int row = LAST; past == 0 && row > LAST - edit.n; row--) {
    range_iter.range = RangeRef{
        static_cast<int16_t>(row),
        static_cast<int16_t>(row),
        static_cast<int16_t>(edit.columns[0]),
        static_cast<int16_t>(edit.columns[1]),
        edit.document,
        static_cast<int16_t>(sheet_at_position(edit.document, 0)),
        static_cast<int16_t>(sheet_at_position(edit.document, doc_sheet_count(edit.document) - 1))};
    range_iter.mode = WALK_NON_EMPTY;
    range_iter.cell_fn = walk_step_stop;
    if (range_walk() == 0) past = row + edit.n - LAST;
  }
  range_iter_restore(&saved);
  return past;
}

// How many rows (columns) an insertion would push past the last one.
int rows_past(Shape shape) {
  int past = 0;
  if (shape == SHAPE_ROWS) {
    past = last_row_with_cells() + edit.n - LAST;
  } else if (shape == SHAPE_BLOCK_ROWS) {
    if (last_row_with_cells() + edit.n > LAST) past = block_rows_past();
  } else {
    RangeIterState saved;
    range_iter_save(&saved);
    range_iter.range = RangeRef{static_cast<int16_t>(edit.rows[0]),
                                static_cast<int16_t>(edit.rows[1]),
                                0,
                                LAST,
                                edit.document,
                                static_cast<int16_t>(edit.sheet),
                                static_cast<int16_t>(edit.sheet)};
    used_last_col = -1;
    sheet_used_range(0);
    past = used_last_col + edit.n - LAST;
    range_iter_restore(&saved);
  }
  return past;
}

// 1 when the insertion has room; else 0 with error 1010 posted. A full
// rebuild of the dependencies follows the edit, so empty slots that only
// held dependency links are dropped rather than counted as cells.
int check_room(Shape shape) {
  if (rows_past(shape) <= 0) return 1;
  sheet_trim_rows(edit.document, edit.sheet);
  const int past = rows_past(shape);
  if (past <= 0) return 1;
  post_no_room(past);
  return 0;
}

// Referrers (before anything moves)

// The table the documents that link here are registered in: the undo
// document's (with shadows for the pre-edit forms) for a deletion, else
// this document's.
WorksheetDocument *referrer_owner() {
  WorksheetDocument *undo = operation_record.undo_document;
  return !edit.insert && undo != nullptr ? undo : edit.document;
}

// Registers `other` in `owner`'s referrer table; 0 when the table is full
// (counted in *full) or memory is short.
int register_referrer(WorksheetDocument *owner, WorksheetDocument *other, int *full) {
  if (!doc_add_referrer(owner, other)) {
    if (owner->referrer_count >= DOC_LINKS_MAX) ++*full;
    return 0;
  }
  DocLink &entry = owner->referrers[doc_current_link];
  if (owner == edit.document || entry.shadow != nullptr) return 1;
  entry.shadow = doc_new_record(other, doc_name(other));
  return entry.shadow != nullptr;
}

bool links_to(const WorksheetDocument *other, const WorksheetDocument *document) {
  for (int i = other->link_count - 1; other->links != nullptr && i >= 0; i--) {
    if (other->links[i].name != nullptr && other->links[i].document == document) return true;
  }
  return false;
}

// Every open document that links to the edited one, registered before the
// cells move. 0 with error 1010 (the count that did not fit) when the
// table is full, or error 21.
int register_referrers() {
  if (undo_in_progress) return 1;
  WorksheetDocument *owner = referrer_owner();
  int full = 0;
  bool memory = true;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d == edit.document || !links_to(d, edit.document)) continue;
    if (!register_referrer(owner, d, &full) && full == 0) memory = false;
  }
  if (full != 0) post_no_room(full);
  return full == 0 && memory;
}

// Moving rows

void exchange_rows(RowVector **rows, int a, int b) {
  std::swap(rows[a], rows[b]);
  row_vector_stamp++;
}

// Reserves room in the destination rows of a block move of rows, so that
// the move itself allocates nothing. 0 (rows trimmed again) on failure.
int reserve_block_rows(int last_row) {
  SheetRecord *record = edited_record();
  const int c1 = edit.columns[0], c2 = edit.columns[1];
  const int from = edit.insert ? edit.rows[0] : edit.rows[1] + 1;
  const int to = edit.insert ? std::min(last_row, LAST - edit.n) : last_row + edit.n;
  for (int source = from; source <= std::min(to, LAST); source++) {
    const RowVector *v = source <= record->last_row ? record->rows[source] : nullptr;
    if (v == nullptr || v->last < c1 || v->first > c2) continue;
    const int dest = edit.insert ? source + edit.n : source - edit.n;
    if (!cell_make_room(edit.document, edit.sheet, dest, std::max<int>(v->first, c1),
                        std::min<int>(v->last, c2))) {
      sheet_trim_rows(edit.document, edit.sheet);
      return 0;
    }
    record = edited_record();
  }
  return 1;
}

// Moves the block's columns of row `source` to row `dest` (room made).
void move_block_row(int source, int dest) {
  SheetRecord *record = edited_record();
  if (source > record->last_row || dest > record->last_row) return;
  RowVector *from = record->rows[source];
  RowVector *to = record->rows[dest];
  if (from == nullptr || to == nullptr) return;
  const int first = std::max<int>(from->first, edit.columns[0]);
  const int last = std::min<int>(from->last, edit.columns[1]);
  for (int column = first; column <= last; column++) {
    if (column < to->first || column > to->last) continue;
    *row_slot(to, column) = *row_slot(from, column);
    *row_slot(from, column) = CellSlot{};
  }
}

// Moving columns

// A row that an insertion cuts (cells left of and at or right of the band)
// grows first, so that the move allocates nothing.
int reserve_column_room() {
  SheetRecord *record = edited_record();
  const int c1 = edit.columns[0];
  for (int row = edit.rows[0]; row <= std::min<int>(edit.rows[1], record->last_row); row++) {
    const RowVector *v = record->rows[row];
    if (v == nullptr || v->first >= c1 || v->last < c1) continue;
    if (!cell_make_room(edit.document, edit.sheet, row, v->first, v->last + edit.n)) {
      sheet_trim_rows(edit.document, edit.sheet);
      return 0;
    }
    record = edited_record();
  }
  return 1;
}

// Moves `count` slots of a row vector from column `from` to column
// `to_column` within it (the ranges may overlap); clear_slots empties
// what they leave.
void slide_slots(RowVector *v, int from, int to_column, int count) {
  if (count <= 0) return;
  std::memmove(row_slot(v, to_column), row_slot(v, from),
               static_cast<size_t>(count) * sizeof(CellSlot));
}

void clear_slots(RowVector *v, int from, int count) {
  if (count > 0) std::memset(row_slot(v, from), 0, static_cast<size_t>(count) * sizeof(CellSlot));
}

}  // namespace

int walk_step_stop() { return 0; }

int sheet_shift_row_table(int last_row) {
  const int first = edit.rows[0];
  const int n = edit.n;
  if (edit.insert) {
    if (last_row < first) return 1;
    if (!sheet_reserve_rows(edit.document, edit.sheet, last_row + n)) return 0;
    RowVector **rows = edited_record()->rows;
    for (int r = last_row + n; r >= first + n; r--) exchange_rows(rows, r, r - n);
  } else {
    if (last_row - n < first) return 1;
    RowVector **rows = edited_record()->rows;
    for (int r = first; r <= last_row - n; r++) exchange_rows(rows, r, r + n);
  }
  return 1;
}

int sheet_shift_block_rows(int last_row) {
  if (edit.insert && last_row < edit.rows[0]) return 1;
  if (!edit.insert && edit.rows[1] == LAST) return 1;
  if (!reserve_block_rows(last_row)) return 0;
  if (edit.insert) {
    for (int source = std::min(last_row, LAST - edit.n); source >= edit.rows[0]; source--) {
      move_block_row(source, source + edit.n);
    }
  } else {
    for (int source = edit.rows[1] + 1; source <= std::min(last_row + edit.n, LAST); source++) {
      move_block_row(source, source - edit.n);
    }
  }
  sheet_trim_rows(edit.document, edit.sheet);
  return 1;
}

int row_shift_columns() {
  RowVector *v = range_iter.row_vector;
  const int c1 = edit.columns[0], c2 = edit.columns[1], n = edit.n;
  if (v == nullptr || v->last < c1) return 1;
  const int f = v->first, l = v->last;
  if (edit.insert && f >= c1) {
    v->first = static_cast<int16_t>(f + n);
    v->last = static_cast<int16_t>(l + n);
  } else if (edit.insert) {
    // Grown to l + n beforehand: slide the cells from c1 on.
    const int used = l - n;
    slide_slots(v, c1, c1 + n, used - c1 + 1);
    clear_slots(v, c1, n);
  } else if (f > c2) {
    v->first = static_cast<int16_t>(f - n);
    v->last = static_cast<int16_t>(l - n);
  } else {
    // The band was cleared and trimmed: the row begins left of it.
    const int keep = std::max(0, l - c2);
    slide_slots(v, c2 + 1, c1, keep);
    clear_slots(v, c1 + keep, l - (c1 + keep) + 1);
    v->last = static_cast<int16_t>(std::max(c1 - 1 + keep, f));
  }
  // The row's cells are at other columns of the vector now.
  row_vector_stamp++;
  cell_cursors_follow_row(v, v);
  return 1;
}

namespace {

// The cells and size lists move. 0 when memory ran short.
int move_cells(Shape shape) {
  WorksheetDocument *d = edit.document;
  const int last_row = last_row_with_cells();
  switch (shape) {
    case SHAPE_ROWS:
      if (!sheet_shift_row_table(last_row)) return 0;
      size_runs_shift(d->row_heights, &d->row_height_count, edit.rows[0], edit.n);
      return 1;
    case SHAPE_BLOCK_ROWS: {
      const int l = edit.insert ? last_row : std::min(last_row, LAST - edit.n);
      return l < 0 || sheet_shift_block_rows(l);
    }
    default:
      break;
  }
  if (edit.insert && !reserve_column_room()) return 0;
  RangeIterState saved;
  range_iter_save(&saved);
  range_iter.range =
      RangeRef{static_cast<int16_t>(edit.rows[0]), static_cast<int16_t>(edit.rows[1]), 0, LAST, d,
               static_cast<int16_t>(edit.sheet),   static_cast<int16_t>(edit.sheet)};
  range_iter.cell_fn = row_shift_columns;
  const int ok = range_walk_rows();
  range_iter_restore(&saved);
  if (ok && shape == SHAPE_COLUMNS) {
    size_runs_shift(d->column_widths, &d->column_width_count, edit.columns[0], edit.n);
  }
  return ok;
}

// Sets up the adjustment of the edit's references.
void set_adjustment(Shape shape) {
  adjust = AdjustState{};
  AdjustChange &c = adjust.change;
  c.edited = edit.document;
  c.sheet = edit.sheet;
  c.insert = edit.insert;
  c.axis = rows_shift(shape) ? AXIS_ROWS : AXIS_COLUMNS;
  c.block = shape == SHAPE_BLOCK_ROWS || shape == SHAPE_BLOCK_COLUMNS;
  const int *band = c.axis == AXIS_ROWS ? edit.rows : edit.columns;
  const int *span = c.axis == AXIS_ROWS ? edit.columns : edit.rows;
  std::copy(band, band + 2, c.band);
  std::copy(span, span + 2, c.span);
  c.delta = edit.insert ? edit.n : -edit.n;
  adjust.name_index = -1;
  adjust.undo_store = edit.insert || undo_in_progress ? nullptr : operation_record.undo_document;
  adjust_cache_clear();
}

// The document changed.
void finish_edit(Shape shape) {
  WorksheetDocument *d = edit.document;
  double now = 0;
  now_as_serial(&now);
  formula_hooks->note_change(d, now, 0);
  d->modified = 1;
  d->change_counter++;
  if (edit.sheet >= 0 && edit.sheet < d->sheet_index_count) {
    d->sheet_index[edit.sheet].untouched = 0;
  }
  doc_save_sheet_settings(d, sheet_position(d, edit.sheet));
  const int kind = (edit.insert ? 2 : 0) + (rows_shift(shape) ? 0 : 1);
  notify_sheet_structure(d, edit.sheet, edit.rows[0], edit.rows[1], edit.columns[0],
                         edit.columns[1], kind);
}

int insert_delete(Shape shape, const int16_t rows[2], const int16_t columns[2]) {
  WorksheetDocument *d = edit.document;
  // 1. The room checks and the referrers come before anything changes;
  // dependencies are rebuilt after the edit.
  doc_deps_state(d) = DEPS_REBUILD;
  sheet_shrink_row_table(d, edit.sheet);
  if (edit.insert && !check_room(shape)) return 0;
  if (!register_referrers()) return 0;
  // 2. A deletion empties the band (protection checked: message 1020),
  // without dependency work.
  if (!edit.insert && !range_clear_cells(1)) return 0;
  sheet_shrink_row_table(d, edit.sheet);
  // 3. The cells move.
  if (!move_cells(shape)) return 0;
  sheet_shrink_row_table(d, edit.sheet);
  fill_edit_record(shape, rows, columns);
  // 4. The references follow, here and in the documents that refer here.
  const AdjustState outer = adjust;
  set_adjustment(shape);
  int ok = doc_adjust_references(d, adjust_step_edit);
  sheet_invalidate_range(d, edit.sheet, -1, LAST, -1, LAST, CHANGE_INSERTED, 7);
  if (ok) ok = referrers_adjust_references(adjust_linked_step_edit);
  adjust = outer;
  finish_edit(shape);
  return ok;
}

}  // namespace

int sheet_insert_delete(const int16_t rows[2], const int16_t columns[2],
                        WorksheetDocument *document, const int16_t sheets[2], int insert,
                        int shift_down) {
  const Shape shape = shape_of(rows, columns, shift_down);
  edit =
      MoveState{document, sheets[0], {rows[0], rows[1]}, {columns[0], columns[1]}, 0, insert != 0};
  edit.n = rows_shift(shape) ? rows[1] - rows[0] + 1 : columns[1] - columns[0] + 1;
  insdel_edit.insert = static_cast<int16_t>(edit.insert);
  RangeIterState saved;
  range_iter_save(&saved);
  range_iter.range =
      RangeRef{rows[0], rows[1], columns[0], columns[1], document, sheets[0], sheets[0]};
  const int ok = insert_delete(shape, rows, columns);
  range_iter_restore(&saved);
  if (ok) {
    insert_delete_last = InsertDeleteEdit{
        document, {rows[0], rows[1]}, {columns[0], columns[1]}, {sheets[0], sheets[1]}};
  }
  return ok;
}

int sheet_insert_delete_selection(int insert, int shift_down) {
  if (current_document != nullptr) addin_events.document_changed(doc_name(current_document));
  SheetView *view = sheet_front_view();
  SelectionItem *selection = view != nullptr ? &view->sel.head : nullptr;
  // A window where nothing was selected yet (a script's new window) acts
  // on its cell pointer, which becomes the selection, as a click makes it.
  if (selection != nullptr && selection->kind == SEL_ITEM_EMPTY) {
    const int16_t row = view->view.pointer_row, column = view->view.pointer_column;
    *selection = SelectionItem{};
    selection->first_row = selection->last_row = row;
    selection->first_column = selection->last_column = column;
    selection->kind = SEL_ITEM_CELLS;
  }
  if (selection == nullptr || selection->kind != SEL_ITEM_CELLS || selection->next != nullptr ||
      current_document == nullptr) {
    return 0;
  }
  WorksheetDocument *d = current_document;
  if (!insert) {
    if (!undo_save_selection()) return 0;
    WorksheetDocument *undo = operation_record.undo_document;
    if (undo != nullptr) std::copy(d->stored_ranges, d->stored_ranges + 9, undo->stored_ranges);
  } else {
    list_free_all(&operation_record.saved_selection);
    if (!sel_list_copy(selection, &operation_record.saved_selection)) return 0;
  }
  const int16_t rows[2] = {selection->first_row, selection->last_row};
  const int16_t columns[2] = {selection->first_column, selection->last_column};
  const int16_t sheets[2] = {d->current_sheet, d->current_sheet};
  const int ok = sheet_insert_delete(rows, columns, d, sheets, insert, shift_down);
  if (ok) {
    const int kind = shift_down ? (insert ? OPREC_INSERT_DOWN : OPREC_DELETE_UP)
                                : (insert ? OPREC_INSERT : OPREC_DELETE);
    oprec_begin(kind);
  }
  return ok;
}
