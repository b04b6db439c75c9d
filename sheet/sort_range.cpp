// Sorting the rows or columns of a range: the order is found key by key
// (each key's cells read once, only for the items the earlier keys left
// tied), then the cells move line by line along the permutation's cycles.
#include <algorithm>

#include "data/messages.h"
#include "foundation/collate_order.h"
#include "foundation/date_entry.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/cell_store.h"
#include "sheet/formula_hooks.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sort_command.h"

namespace {

constexpr int DATUM_TEXT_MAX = PSTR_MAX_LEN;
constexpr int16_t POSITION_DONE = -2;
const LenString EMPTY_TEXT[1] = {0};

// What one item holds on one key line, read once per sort.
struct KeyCell {
  uint8_t kind;              // CELL_EMPTY .. CELL_DATUM (3 read as 2)
  double number;             // kind 5
  const LenString *text;     // kinds 2 and 6: borrowed from the cell or `own`
  LenString *own;            // a datum's text, owned
  LenString short_text[11];  // kind 2 copied out of the lookup image
};

// A run of permutation positions still tied on the keys before `key`.
struct TiedSpan {
  int begin;
  int end;
  int key;
};

struct SortWork {
  WorksheetDocument *document;
  int sheet;
  SheetBounds range;
  bool rows;  // items are rows (orientation 1)
  int item_count;
  int line_count;
  int16_t *perm;  // item numbers in their new order
  KeyCell *cells;
  int32_t *order;
  int16_t *scratch;
  TiedSpan *spans;
};

int first_item(const SortWork &w) { return w.rows ? w.range.first_row : w.range.first_column; }
int first_line(const SortWork &w) { return w.rows ? w.range.first_column : w.range.first_row; }

void cell_at(const SortWork &w, int item, int line, int *row, int *column) {
  *row = w.rows ? first_item(w) + item : first_line(w) + line;
  *column = w.rows ? first_line(w) + line : first_item(w) + item;
}

void key_cell_release(KeyCell *cell) { mem_free_and_null(&cell->own); }

// Reads the cell of `item` on key line `line`; a formula cell by its
// current result.
void key_cell_read(const SortWork &w, int item, int line, KeyCell *out) {
  out->kind = CELL_EMPTY;
  out->text = nullptr;
  out->own = nullptr;
  // A key left from another sort range may lie outside this one.
  if (line < 0 || line >= w.line_count) return;
  int row = 0, column = 0;
  cell_at(w, item, line, &row, &column);
  cell_lookup(w.document, w.sheet, row, column);
  const CellImage &image = cell_lookup_state.image;
  out->kind = static_cast<uint8_t>(cell_kind(image.state));
  switch (out->kind) {
    case CELL_NUMBER:
      out->number = image.value.number;
      return;
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT: {
      const LenString *text = cell_image_text(&image);
      if (out->kind == CELL_SHORT_TEXT) {
        std::copy(text, text + 1 + text[0], out->short_text);
        text = out->short_text;
      }
      out->kind = CELL_SHORT_TEXT;
      out->text = text;
      return;
    }
    case CELL_DATUM: {
      const char *datum = image.value.datum != nullptr ? image.value.datum : "";
      out->own = static_cast<LenString *>(mem_alloc_raw(DATUM_TEXT_MAX + 2));
      // Without memory the datum sorts as an empty text.
      out->text = out->own != nullptr ? c_to_pstr(datum, out->own) : EMPTY_TEXT;
      return;
    }
    default:
      return;
  }
}

bool is_text(const KeyCell &c) { return c.kind == CELL_SHORT_TEXT || c.kind == CELL_DATUM; }

// Numbers by value, texts by collation, otherwise by kind.
int key_cell_compare(const KeyCell &a, const KeyCell &b) {
  if (a.kind == CELL_NUMBER && b.kind == CELL_NUMBER)
    return a.number > b.number ? 1 : a.number < b.number ? -1 : 0;
  if (is_text(a) && is_text(b)) return collate_compare(a.text, b.text);
  return a.kind > b.kind ? 1 : a.kind < b.kind ? -1 : 0;
}

// Orders the positions of one span by one key and pushes the runs that
// are still tied, for the next key.
void order_span(SortWork &w, const TiedSpan &span, const SortKey &key, int key_count,
                int *span_count) {
  const int n = span.end - span.begin;
  for (int p = 0; p < n; p++) {
    key_cell_read(w, w.perm[span.begin + p], key.offset, &w.cells[p]);
    w.order[p] = p;
  }
  const int sign = key.ascending ? 1 : -1;
  const KeyCell *cells = w.cells;
  std::sort(w.order, w.order + n, [cells, sign](int32_t a, int32_t b) {
    return sign * key_cell_compare(cells[a], cells[b]) < 0;
  });
  for (int p = 0; p < n; p++) w.scratch[p] = w.perm[span.begin + w.order[p]];
  std::copy(w.scratch, w.scratch + n, w.perm + span.begin);
  for (int p = 0; p < n;) {
    int q = p + 1;
    while (q < n && key_cell_compare(cells[w.order[p]], cells[w.order[q]]) == 0) q++;
    if (q - p > 1 && span.key + 1 < key_count)
      w.spans[(*span_count)++] = TiedSpan{span.begin + p, span.begin + q, span.key + 1};
    p = q;
  }
  for (int p = 0; p < n; p++) key_cell_release(&w.cells[p]);
}

void order_items(SortWork &w, const SortKey *keys, int key_count) {
  for (int i = 0; i < w.item_count; i++) w.perm[i] = static_cast<int16_t>(i);
  int span_count = 0;
  w.spans[span_count++] = TiedSpan{0, w.item_count, 0};
  while (span_count > 0) {
    const TiedSpan span = w.spans[--span_count];
    order_span(w, span, keys[span.key], key_count, &span_count);
  }
}

// The content of a slot that moves with its cell (its link flags and
// dependency link stay with the position). A missing slot is an empty cell.
CellSlot slot_take(const CellSlot *slot) { return slot != nullptr ? *slot : CellSlot{}; }

// Whether the content needs a slot: a value, or a format of its own.
bool holds_something(const CellSlot &c) { return c.state != 0 || c.format != 0 || c.style != 0; }

CellSlot *slot_at(const SortWork &w, int item, int line) {
  int row = 0, column = 0;
  cell_at(w, item, line, &row, &column);
  return cell_slot_find(w.document, w.sheet, row, column);
}

// Puts a cell's content at (item, line). Room was made for every cell
// that holds something, so only an empty one can meet a missing slot.
void sort_move_cell(const SortWork &w, int line, int item, const CellSlot &content) {
  CellSlot *slot = slot_at(w, item, line);
  if (slot != nullptr) cell_slot_move_content(slot, &content);
}

// Follows each cycle of the permutation on one line.
void move_line(SortWork &w, int line) {
  std::copy(w.perm, w.perm + w.item_count, w.scratch);
  for (int k = 0; k < w.item_count; k++) {
    if (w.scratch[k] == POSITION_DONE || w.scratch[k] == k) continue;
    const CellSlot kept = slot_take(slot_at(w, k, line));
    int position = k;
    while (w.scratch[position] != k) {
      const int from = w.scratch[position];
      sort_move_cell(w, line, position, slot_take(slot_at(w, from, line)));
      w.scratch[position] = POSITION_DONE;
      position = from;
    }
    sort_move_cell(w, line, position, kept);
    w.scratch[position] = POSITION_DONE;
  }
}

const RowVector *row_vector_at(const SortWork &w, int row) {
  const SheetRecord *record = sheet_record_of(w.document, w.sheet);
  return record != nullptr && row <= record->last_row ? record->rows[row] : nullptr;
}

bool holds_something_at(const RowVector *vector, int column) {
  return vector != nullptr && column >= vector->first && column <= vector->last &&
         holds_something(slot_take(row_slots(vector) + (column - vector->first)));
}

// The columns first..last (of the range) that row `row` must cover to take
// its cells: with rows moving, those of the row that comes to it; with
// columns moving, the places of its cells that hold something. False when
// it takes nothing.
bool columns_taken(const SortWork &w, int row, int *first, int *last) {
  const SheetBounds &r = w.range;
  *first = r.last_column + 1;
  *last = r.first_column - 1;
  const int source_row = w.rows ? r.first_row + w.perm[row - r.first_row] : row;
  const RowVector *source = row_vector_at(w, source_row);
  if (source == nullptr) return false;
  // Moving rows, only the source's own columns can hold something.
  const int k_first = w.rows ? std::max(0, source->first - r.first_column) : 0;
  const int k_last =
      w.rows ? std::min(w.line_count - 1, source->last - r.first_column) : w.item_count - 1;
  for (int k = k_first; k <= k_last; k++) {
    const int from = r.first_column + (w.rows ? k : w.perm[k]);
    if (!holds_something_at(source, from)) continue;
    const int to = r.first_column + k;
    if (to < *first) *first = to;
    if (to > *last) *last = to;
  }
  return *first <= *last;
}

// Every cell that holds something gets a slot at its new place before
// anything moves. 0 (error 21) when memory runs out; the rows widened so
// far are trimmed again.
bool make_room(SortWork &w) {
  const SheetBounds &r = w.range;
  for (int row = r.first_row; row <= r.last_row; row++) {
    int first_column = 0, last_column = 0;
    if (!columns_taken(w, row, &first_column, &last_column)) continue;
    if (!cell_make_room(w.document, w.sheet, row, first_column, last_column)) {
      for (int made = r.first_row; made < row; made++) row_trim(w.document, w.sheet, made);
      return false;
    }
  }
  return true;
}

void trim_rows(SortWork &w) {
  for (int row = w.range.first_row; row <= w.range.last_row; row++)
    row_trim(w.document, w.sheet, row);
}

bool protection_allows(const SortWork &w) {
  range_iter.range = RangeRef{w.range.first_row,
                              w.range.last_row,
                              w.range.first_column,
                              w.range.last_column,
                              w.document,
                              static_cast<int16_t>(w.sheet),
                              static_cast<int16_t>(w.sheet)};
  return range_check_unprotected(0) != 0;
}

bool work_alloc(SortWork &w) {
  const size_t n = static_cast<size_t>(w.item_count);
  w.perm = static_cast<int16_t *>(mem_alloc_raw(sizeof(int16_t) * n));
  w.scratch = static_cast<int16_t *>(mem_alloc_raw(sizeof(int16_t) * n));
  w.order = static_cast<int32_t *>(mem_alloc_raw(sizeof(int32_t) * n));
  w.cells = static_cast<KeyCell *>(mem_alloc_zero(sizeof(KeyCell) * n));
  // Tied spans on the stack are disjoint and at least two long.
  w.spans = static_cast<TiedSpan *>(mem_alloc_raw(sizeof(TiedSpan) * (n / 2 + 1)));
  return w.perm != nullptr && w.scratch != nullptr && w.order != nullptr && w.cells != nullptr &&
         w.spans != nullptr;
}

void work_free(SortWork &w) {
  mem_free_and_null(&w.perm);
  mem_free_and_null(&w.scratch);
  mem_free_and_null(&w.order);
  mem_free_and_null(&w.cells);
  mem_free_and_null(&w.spans);
}

// Every column of the range, left to right, ascending.
SortKey *all_columns(int line_count) {
  auto *keys = static_cast<SortKey *>(mem_alloc_raw(sizeof(SortKey) * line_count));
  if (keys != nullptr)
    for (int k = 0; k < line_count; k++) keys[k] = SortKey{static_cast<int16_t>(k), 1};
  return keys;
}

// Orders the items and moves the cells, once the range is known to be
// sortable.
int sort_cells(SortWork &w, const SortKey *keys, int key_count) {
  if (!work_alloc(w)) return 0;
  order_items(w, keys, key_count);
  if (!make_room(w)) return 0;
  double now = 0;
  now_as_serial(&now);
  formula_hooks->note_change(w.document, now, 0);
  // The moved formulas are registered again by a full recalculation.
  doc_deps_state(w.document) = DEPS_REBUILD;
  for (int line = 0; line < w.line_count; line++) move_line(w, line);
  trim_rows(w);
  return 1;
}

}  // namespace

int sort_range(const SheetBounds &range, const SortKey *keys, int key_count, int orientation) {
  RangeIterState saved_walk;
  range_iter_save(&saved_walk);
  SortWork w{};
  w.document = current_document;
  w.sheet = current_document->current_sheet;
  w.range = range;
  w.rows = orientation == 1;
  w.item_count =
      w.rows ? range.last_row - range.first_row + 1 : range.last_column - range.first_column + 1;
  w.line_count =
      w.rows ? range.last_column - range.first_column + 1 : range.last_row - range.first_row + 1;
  int result = 0;
  SortKey *own_keys = nullptr;
  if (w.item_count < 2 || w.line_count < 1) {
    report_error(ERR_SORT_NOTHING);
  } else if (protection_allows(w)) {
    if (recalc_switches.pending) formula_hooks->recalculate(1);
    if (key_count == 0) {
      own_keys = all_columns(w.line_count);
      keys = own_keys;
      key_count = own_keys != nullptr ? w.line_count : 0;
    }
    if (key_count > 0) result = sort_cells(w, keys, key_count);
  }
  work_free(w);
  mem_free_and_null(&own_keys);
  if (result)
    sheet_invalidate_range(w.document, -2, range.first_row, range.last_row, range.first_column,
                           range.last_column, CHANGE_CELLS, INVALIDATE_CELL_CHANGE);
  range_iter_restore(&saved_walk);
  return result;
}
