/*
 * Visits the stored slots of a rectangle across a run of sheets, and builds clearing, protection
 * checks, storage creation, selection handling and used-range measurement on that loop. A caller
 * fills range_iter with a range, a mode and steps; the walk then goes through sheets by display
 * position, then rows, then columns, leaving the current place in range_iter for the steps to
 * read. Steps take no arguments and report through globals such as used_last_row and
 * locked_cell_count, so an inner walk has to save and restore the state around itself. A step
 * result of 0 ends the walk and reaches its caller as 0.
 */
#include "sheet/range_walk.h"

#include <cassert>
#include <utility>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/cell_release.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/current_window.h"
#include "sheet/draw_object.h"
#include "sheet/formula_table.h"
#include "sheet/listeners.h"
#include "sheet/reference_text.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"

RangeIterState range_iter;
int16_t walk_saw_marks;
int16_t used_last_row;
int16_t used_last_col;

namespace {

// Formula flags that keep a formula's recalculation mark in mode 5.
constexpr uint16_t kKeepRecalcFlags = 0xC7;
// Link flags that mode 7 clears.
constexpr uint16_t kLinkFlagsCleared = 0x1f;

// SHEET_CURRENT means the document's own current sheet, which for a document other than the
// current one need not be the global current_sheet.
int sheet_id_of(const WorksheetDocument *d, int sheet) {
  return sheet == SHEET_CURRENT ? d->current_sheet : sheet;
}

// A negative position, the sign of an unknown sheet, gives null, so a lookup result can be passed
// in unchecked.
SheetRecord *record_at(WorksheetDocument *d, int position) {
  return position >= 0 && position < d->sheet_count ? &d->sheets[position] : nullptr;
}

bool has_rows(const SheetRecord *record) { return record->rows && record->last_row >= 0; }

// Null covers both a row past the table and a row without a vector. A negative row is not caught
// here; callers pass rows from 0 up.
RowVector *row_at(const SheetRecord *record, int row) {
  return has_rows(record) && row <= record->last_row ? record->rows[row] : nullptr;
}

// Sets the display positions of the state's two sheets, in order; false
// when the document or either sheet is unknown.
bool set_positions(RangeIterState &s) {
  WorksheetDocument *d = s.range.document;
  if (!d) return false;
  int a = sheet_position(d, sheet_id_of(d, s.range.first_sheet));
  int b = sheet_position(d, sheet_id_of(d, s.range.last_sheet));
  if (a < 0 || b < 0) return false;
  // Sheets given in reverse order, say positions 4 and 2, become 2 and 4; the upward loops over
  // positions would otherwise end before the first sheet.
  if (a > b) std::swap(a, b);
  s.first_position = static_cast<int16_t>(a);
  s.last_position = static_cast<int16_t>(b);
  return true;
}

// Runs before the mode filter, so display marks of a slot the mode skips are noticed too. While
// no_unpack is set, both the cell image and walk_saw_marks keep their old values.
void load_cell(RangeIterState &s) {
  if (s.no_unpack) return;
  cell_unpack(s.slot, &s.cell);
  if (s.cell.marks & CELL_MARK_DISPLAY) walk_saw_marks = WALK_SAW_MARKS;
}

// A missing step counts as success, so a walk without callbacks still runs to its end.
int call_step(RangeWalkFn fn) { return fn ? fn() : 1; }

// What the mode does with the current slot; the step's result, 1 when no
// step runs.
int visit_slot(RangeIterState &s) {
  CellSlot *slot = s.slot;
  uint8_t state = slot->state;
  bool call = true;
  switch (s.mode) {
    case WALK_NON_EMPTY:
      call = state != 0;
      break;
    case WALK_VALUES:
      call = cell_has_value(state);
      break;
    case WALK_FORMULAS:
      call = cell_is_formula(state);
      break;
    case WALK_NON_FORMULAS:
      call = !cell_is_formula(state);
      break;
    case WALK_NUMBERS:
      call = cell_kind(state) == CELL_NUMBER;
      break;
    case WALK_CLEAR_RECALC: {
      // The mark survives only on a live formula whose kind is above CELL_BLANK and whose flags
      // meet 0xC7: flags 0x40 keep it, flags 0x08 give 0 and lose it. The formula index is read
      // only once the state shows a formula.
      bool keep = cell_is_formula(state) && cell_kind(state) > CELL_BLANK &&
                  (doc_formula_flags(s.range.document, slot->formula) & kKeepRecalcFlags);
      if (!keep) slot->marks &= static_cast<uint8_t>(~CELL_MARK_RECALC);
      return 1;
    }
    case WALK_CLEAR_LINKS:
      // Written to the stored slot, not to the unpacked image: link flags 0x00ff become 0x00e0.
      slot->link_flags &= static_cast<uint16_t>(~kLinkFlagsCleared);
      slot->dep_link = 0;
      return 1;
    default:
      break;
  }
  // A slot the filter rejects returns 1, because 0 would stop the whole walk.
  return call ? call_step(s.cell_fn) : 1;
}

void set_row_vector(RangeIterState &s, RowVector *v) {
  s.row_vector = v;
  s.row_first_column = v->first;
  s.row_last_column = v->last;
}

// The last column to walk in vector v (clipped when the vector ends first).
int end_column(RangeIterState &s, const RowVector *v) {
  // With a vector ending at column 5 and a range ending at 9, the walk ends at 5 and the range
  // counts as clipped.
  if (v->last < s.range.last_column) {
    s.clipped = 1;
    return v->last;
  }
  return s.range.last_column;
}

// Walks the cells of the current row (its vector in the state). With
// `resume` the walk continues at the stored column. The row's result.
int walk_row_cells(RangeIterState &s, bool resume) {
  WorksheetDocument *d = s.range.document;
  const int row = s.row;
  const int position = s.position;
  RowVector *v = s.row_vector;
  int start = s.range.first_column;
  if (v->first > start) {
    start = v->first;
    s.clipped = 1;
  }
  int end = end_column(s, v);
  int column = start;
  bool row_start = true;
  if (resume) {
    // A resumed row repeats its row-start step only if it stopped at the row's first column. With
    // a vector starting at 3, a stop at 3 runs the step again and a stop at 5 does not.
    row_start = s.column == v->first || s.column == s.range.first_column;
    if (s.column > column) column = s.column;
  }
  // The vector and the range share no column: neither the row-start nor the row-end step runs, and
  // the walk goes on.
  if (column > end) return 1;
  if (row_start && s.row_start_fn && !s.row_start_fn()) return 0;

  int result = 1;
  for (; column <= end; column++) {
    s.column = static_cast<int16_t>(column);
    s.slot = row_slot(v, column);
    load_cell(s);
    result = visit_slot(s);
    // Returning here skips the row-end step and leaves row and column at the stopping cell, which
    // is where a resumed walk picks up.
    if (!result) return 0;
    // A step may have stored, trimmed or freed cells: the row vector (and
    // the tables above it) are fetched again after every step, whether or
    // not the step said so with row_changed.
    s.row_changed = 0;
    SheetRecord *record = record_at(d, position);
    v = record ? row_at(record, row) : nullptr;
    // The row has lost its storage, so no cells remain, but the break still leads to the row-end
    // step.
    if (!v) {
      s.clipped = 1;
      break;
    }
    set_row_vector(s, v);
    end = end_column(s, v);
    // One less than the new first column, since the loop adds one: if the vector now starts at 8
    // after a step at column 4, column becomes 7 and slot 8 comes next.
    if (column + 1 < v->first) column = v->first - 1;
  }
  return call_step(s.row_end_fn);
}

// The walk of the state's range: per cell, or per row vector.
int walk(bool per_cell) {
  RangeIterState &s = range_iter;
  WorksheetDocument *d = s.range.document;
  // Only the per-cell walk honours the resume flag. It is cleared before any step runs, so a step
  // can set it again for another stop.
  bool resume = per_cell && s.resume;
  if (resume) s.resume = 0;
  // A missing document or unknown sheet gives 1, the same as a finished walk; range_make_cells
  // answers 0 in that case.
  if (!d) return 1;
  int position = s.position;
  if (!resume) {
    if (!set_positions(s)) return 1;
    position = s.first_position;
  }
  int result = 1;
  // Resume is dropped after the first sheet and the first row, so only the stored row starts
  // mid-way and later ones start at the range's edges. The position limits of a resumed walk are
  // those the stopped walk left.
  for (; result && position <= s.last_position; position++, resume = false) {
    SheetRecord *record = record_at(d, position);
    if (!record) break;
    s.position = static_cast<int16_t>(position);
    s.sheet = record->sheet_id;
    if (!has_rows(record)) {
      s.clipped = 1;
      continue;
    }
    int row = resume ? s.row : s.range.first_row;
    for (; result && row <= s.range.last_row; row++, resume = false) {
      // Steps of the row before may have replaced the tables, so the record is fetched for each
      // row. Past the last stored row nothing can follow on this sheet, hence the break.
      record = record_at(d, position);
      if (!record || row > record->last_row || !has_rows(record)) {
        s.clipped = 1;
        break;
      }
      s.row = static_cast<int16_t>(row);
      RowVector *v = record->rows[row];
      if (!v) {
        // Also a resumed walk whose row lost its vector: the next row.
        s.clipped = 1;
        continue;
      }
      set_row_vector(s, v);
      // In the row walk cell_fn runs once per vector, and mode, slot and column play no part.
      result = per_cell ? walk_row_cells(s, resume) : call_step(s.cell_fn);
    }
  }
  return result;
}

// Posts message 1020 with the count of locked cells and the first one's
// reference (on the walk's first sheet, by name).
void post_locked_cells(WorksheetDocument *d) {
  LenString ref[REF_TEXT_SIZE];
  CurrentCellGuard saved_cell;
  current_document = d;
  cell_ref_text(ref, sheet_id_of(d, range_iter.range.first_sheet), locked_first_row,
                locked_first_column, REF_FIRST_SHEET_NAMED | REF_LAST_SHEET_NAMED,
                d->reference_style);
  // The current document is switched only while the reference text is built; the guard puts the
  // saved state back before the message is formatted and reported.
  saved_cell.restore();
  LenString text[PSTR_MAX_LEN + 2];
  format_pstr(text, msg_cstr(MSG_LOCKED_CELLS), locked_cell_count, ref);
  report_error_text(text, MSG_LOCKED_CELLS);
}

// Runs `fn` per cell over the state's range with the cells not unpacked,
// no row-start step and `row_end` as the row-end step; the caller's steps,
// mode and position are kept.
void walk_with(RangeWalkFn fn, RangeWalkFn row_end, int16_t mode) {
  // The state is copied, not cleared, because the inner walk needs the caller's range.
  RangeIterState saved = range_iter;
  RangeIterState &s = range_iter;
  // A counter rather than a flag, so it nests inside a caller that already turned unpacking off.
  // It also keeps these helper walks from touching walk_saw_marks.
  s.no_unpack++;
  s.cell_fn = fn;
  s.row_start_fn = nullptr;
  s.row_end_fn = row_end;
  s.mode = mode;
  // A pending resume would make this walk start in the middle of the range; the caller's flag
  // comes back with the saved state.
  s.resume = 0;
  range_walk();
  // The clipped flag is the one result carried out of the inner walk, so it is taken before the
  // state is overwritten.
  uint16_t clipped = s.clipped;
  s = saved;
  s.clipped = clipped;
}

// Used as a row-end step: by then the cell loop is done with the vector, and the walk fetches the
// tables again for the next row.
int trim_row_step() {
  const RangeIterState &s = range_iter;
  row_trim(s.range.document, s.sheet, s.row);
  return 1;
}

// Rows come in rising order within the one sheet measured, so the last assignment wins, while
// columns need a maximum. The vector's full extent counts, even past the range's last column.
int used_row_step() {
  const RangeIterState &s = range_iter;
  if (s.row_last_column > used_last_col) used_last_col = s.row_last_column;
  used_last_row = s.row;
  return 1;
}

void copy_bounds(const SelectionItem *item, SheetBounds *out) {
  *out = {item->first_row, item->last_row, item->first_column, item->last_column};
}

}  // namespace

// Zeros mean every slot, no steps, no resume and unpacking on, so a caller sets only what differs.
void range_iter_save(RangeIterState *buffer) {
  if (buffer) *buffer = range_iter;
  range_iter = RangeIterState{};
}

void range_iter_restore(const RangeIterState *buffer) { range_iter = *buffer; }

int range_walk() { return walk(true); }

int range_walk_saved(const RangeRef &range, int mode, RangeWalkFn cell_fn, RangeWalkFn row_end_fn) {
  RangeIterState saved;
  // This clears range_iter before `range` is copied, so `range` must not refer to range_iter.range
  // itself.
  range_iter_save(&saved);
  range_iter.range = range;
  range_iter.mode = static_cast<int16_t>(mode);
  range_iter.cell_fn = cell_fn;
  range_iter.row_end_fn = row_end_fn;
  const int result = range_walk();
  range_iter_restore(&saved);
  return result;
}

int range_walk_rows() { return walk(false); }

int range_make_cells() {
  RangeIterState &s = range_iter;
  WorksheetDocument *d = s.range.document;
  if (!set_positions(s)) return 0;
  for (int position = s.first_position; position <= s.last_position; position++) {
    int sheet = d->sheets[position].sheet_id;
    // The row table must reach the last row before single rows get their columns. The first
    // failure ends the work; sheets finished before it keep their new storage.
    bool made = sheet_reserve_rows(d, sheet, s.range.last_row);
    for (int row = s.range.first_row; made && row <= s.range.last_row; row++) {
      made = cell_make_room(d, sheet, row, s.range.first_column, s.range.last_column);
    }
    if (!made) {
      sheet_trim_rows(d, sheet);
      return 0;
    }
  }
  return 1;
}

int sel_walk_items(WorksheetDocument *d, const SelectionItem *list, RangeWalkFn cell_fn, int flags,
                   RangePrepareFn prepare, uint16_t change_flags, uint16_t repaint_options,
                   int notify_kind) {
  if (!d) return 1;
  RangeIterState &s = range_iter;
  s.cell_fn = cell_fn;
  s.range.document = d;
  // These settings stay in the global state after the return; sel_for_each_range_saved is the
  // variant that undoes them.
  s.range.first_sheet = s.range.last_sheet = d->current_sheet;
  for (const SelectionItem *item = list; item; item = item->next) {
    if (item->kind != SEL_ITEM_CELLS) continue;
    SheetBounds b;
    copy_bounds(item, &b);
    s.range.first_row = b.first_row;
    s.range.last_row = b.last_row;
    s.range.first_column = b.first_column;
    s.range.last_column = b.last_column;
    // The check comes before storage is made, so a refused item creates no cells. It walks the
    // range just set above.
    if ((flags & SEL_WALK_CHECK_PROTECTION) &&
        !range_check_unprotected(flags & SEL_WALK_MAKE_CELLS)) {
      return 0;
    }
    if (prepare) prepare();
    bool whole_columns = b.first_row == 0 && b.last_row == SHEET_LAST_ROW;
    bool whole_rows = b.first_column == 0 && b.last_column == SHEET_LAST_COLUMN;
    if (cell_fn) {
      // With flags 0x01 a fully selected column is walked over its existing cells only; with 0x05
      // every cell of it is made first.
      bool make = (flags & SEL_WALK_MAKE_CELLS) &&
                  ((flags & SEL_WALK_MAKE_ALWAYS) || !(whole_columns || whole_rows));
      if (make && !range_make_cells()) return 0;
      if (!range_walk()) return 0;
    }
    // Reached without a cell step as well, so such a call only prepares, repaints and notifies.
    // The repaint takes -1 as the first row or column of a whole column or row; listeners get the
    // plain bounds.
    sheet_invalidate_range(d, d->current_sheet, whole_columns ? -1 : b.first_row, b.last_row,
                           whole_rows ? -1 : b.first_column, b.last_column, change_flags,
                           repaint_options);
    notify_listeners(d, d->current_sheet, b.first_row, b.last_row, b.first_column, b.last_column,
                     notify_kind);
  }
  return 1;
}

int sel_for_each_range(const SheetView *view, RangeWalkFn cell_fn, int flags,
                       RangePrepareFn prepare, uint16_t change_flags, uint16_t repaint_options,
                       int notify_kind) {
  return sel_walk_items(view->document, &view->sel.head, cell_fn, flags, prepare, change_flags,
                        repaint_options, notify_kind);
}

int sel_for_each_range_saved(RangeWalkFn cell_fn, RangePrepareFn prepare, int flags,
                             uint16_t repaint_options, int notify_kind) {
  const SheetView *view = sheet_front_view();
  if (view == nullptr) return 1;
  RangeIterState saved;
  // The cleared state leaves the mode at WALK_EVERY_SLOT; a caller wanting a filter sets
  // range_iter.mode in `prepare`, which runs before the walk.
  range_iter_save(&saved);
  int result =
      sel_for_each_range(view, cell_fn, flags, prepare, 0x580, repaint_options, notify_kind);
  range_iter_restore(&saved);
  return result;
}

int range_check_unprotected(int) {
  WorksheetDocument *d = range_iter.range.document;
  if (!d || !d->protection) return 1;
  // The answer is read from this count after the walk, so it has to start from 0.
  locked_cell_count = 0;
  walk_with(count_locked_step, nullptr, WALK_NON_EMPTY);
  if (locked_cell_count == 0) return 1;
  post_locked_cells(d);
  return 0;
}

int range_clear_cells(int trim_rows) {
  if (!range_check_unprotected(0)) return 0;
  walk_with(cell_clear_step, trim_rows ? trim_row_step : nullptr, WALK_NON_EMPTY);
  return 1;
}

// Protection is not consulted here, unlike in range_clear_cells; a caller that must respect it
// checks first.
void cell_clear(WorksheetDocument *document, int sheet, int row, int column) {
  if (!document) return;
  sheet = sheet_id_of(document, sheet);
  // The lookup leaves its slot in cell_lookup_state, which the next call reads, so nothing may
  // come between them.
  cell_lookup(document, sheet, row, column);
  cell_remove_content(document, cell_lookup_state.slot, 1, sheet, row, column);
}

void sheet_used_range(int whole_sheet) {
  RangeIterState saved;
  RangeIterState &s = range_iter;
  if (whole_sheet) {
    range_iter_save(&saved);
    s.range = {0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN, current_document, 0, 0};
  } else if (!s.range.document) {
    s.range.document = current_document;
  }
  WorksheetDocument *d = s.range.document;
  // For the current document the global current_sheet is used; another document supplies its own,
  // and no document gives -1.
  int16_t sheet = !d ? -1 : d == current_document ? current_sheet : d->current_sheet;
  s.range.first_sheet = s.range.last_sheet = sheet;
  // These starting values are also the answer when no row has a vector. Vectors in rows 0 and 3
  // ending at columns 5 and 2 give last row 3 and last column 5.
  used_last_col = s.range.first_column;
  used_last_row = s.range.first_row;
  RangeWalkFn kept = s.cell_fn;
  s.cell_fn = used_row_step;
  range_walk_rows();
  s.cell_fn = kept;
  if (whole_sheet) range_iter_restore(&saved);
}

void range_clip_to_used(WorksheetDocument *document, RangeRef *range) {
  RangeIterState saved;
  range_iter_save(&saved);
  range_iter.range = *range;
  range_iter.range.document = document;
  sheet_used_range(0);
  // Only open ends are replaced. A bounded last row still limits the measurement, so the new last
  // column comes from vectors within those rows.
  if (range->last_row == SHEET_LAST_ROW) range->last_row = used_last_row;
  if (range->last_column == SHEET_LAST_COLUMN) range->last_column = used_last_col;
  range_iter_restore(&saved);
}

void sheet_used_range_with_objects() {
  sheet_used_range(1);
  WorksheetDocument *d = current_document;
  if (!d) return;
  SheetRecord *record = record_at(d, sheet_position(d, current_sheet));
  if (!record) return;
  // Objects can lie beyond the last stored cell, so they may raise the two results but never lower
  // them.
  for (const DrawObject *o = record->objects; o; o = o->next) {
    if (o->last_row > used_last_row) used_last_row = o->last_row;
    if (o->last_column > used_last_col) used_last_col = o->last_column;
  }
}

bool range_overlaps(const SheetBounds *a, const SheetBounds *b) {
  if (a->first_row == BOUNDS_UNSET || b->first_row == BOUNDS_UNSET) return false;
  // Both ends are inclusive: rows 1 to 3 and 3 to 5 overlap in row 3, provided the columns meet
  // too.
  return a->last_row >= b->first_row && b->last_row >= a->first_row &&
         a->last_column >= b->first_column && b->last_column >= a->first_column;
}

int sel_list_first_range(const SelectionItem *list, SheetBounds *out) {
  for (const SelectionItem *item = list; item; item = item->next) {
    if (item->kind == SEL_ITEM_CELLS) {
      copy_bounds(item, out);
      return 1;
    }
  }
  return 0;
}

int sel_list_three_ranges(const SelectionItem *list, SheetBounds *first, SheetBounds *second,
                          SheetBounds *third) {
  SheetBounds *outs[3] = {first, second, third};
  int found = 0;
  for (const SelectionItem *item = list; item && found < 3; item = item->next) {
    // Items are written as they are found, so with only two of them `first` and `second` are
    // filled, `third` is untouched and the result is 0.
    if (item->kind == SEL_ITEM_CELLS) copy_bounds(item, outs[found++]);
  }
  return found == 3;
}

int sel_list_copy(const SelectionItem *list, SelectionItem *copy) {
  assert(list && copy);
  *copy = *list;
  // The structure copy brought along the source's link; left in place, a failed allocation would
  // leave the copy running into the original list.
  copy->next = nullptr;
  SelectionItem *tail = copy;
  for (const SelectionItem *item = list->next; item; item = item->next) {
    auto *made = static_cast<SelectionItem *>(mem_alloc_zero(sizeof(SelectionItem)));
    if (!made) return 0;
    *made = *item;
    made->next = nullptr;
    tail->next = made;
    tail = made;
  }
  return 1;
}
