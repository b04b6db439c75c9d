#include "sheet/block_copy.h"

#include <algorithm>
#include <cstdint>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "sheet/cell_copy.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/copy_translate.h"
#include "sheet/document.h"
#include "sheet/listeners.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

namespace {

constexpr uint16_t kCopyChangeFlags = CHANGE_CELLS;
constexpr uint16_t kRepaintPlain = INVALIDATE_CELL_CHANGE;
// Cells with display marks reach beyond themselves: their neighbours are
// repainted too.
constexpr uint16_t kRepaintMarked = INVALIDATE_CELL_CHANGE | WALK_SAW_MARKS;

struct Block {
  int first_row, last_row, first_column, last_column;
  int rows() const { return last_row - first_row + 1; }
  int columns() const { return last_column - first_column + 1; }
  bool meets(const Block &o) const {
    return first_row <= o.last_row && last_row >= o.first_row && first_column <= o.last_column &&
           last_column >= o.first_column;
  }
};

struct Copy {
  WorksheetDocument *source;
  int source_sheet;
  Block from;
  WorksheetDocument *dest;
  int dest_sheet;
  Block to;
  int mode;
  bool fill;         // the destination shares the source's corner and reaches right of it
  int last_row;      // the last destination row that receives anything
  bool marks_noted;  // a copied cell had display marks
};

int resolve_sheet(const WorksheetDocument *document, int sheet) {
  return sheet == SHEET_CURRENT ? document->current_sheet : sheet;
}

bool valid_block(const Block &b) {
  return b.first_row >= 0 && b.first_row <= b.last_row && b.last_row <= SHEET_LAST_ROW &&
         b.first_column >= 0 && b.first_column <= b.last_column &&
         b.last_column <= SHEET_LAST_COLUMN;
}

// Points the walker at rows x columns of the destination.
void walk_destination(const Copy &c, int first_row, int last_row, int first_column,
                      int last_column) {
  const auto sheet = static_cast<int16_t>(c.dest_sheet);
  range_iter.range = {static_cast<int16_t>(first_row),
                      static_cast<int16_t>(last_row),
                      static_cast<int16_t>(first_column),
                      static_cast<int16_t>(last_column),
                      c.dest,
                      sheet,
                      sheet};
}

// Empties what the copy replaces: the whole destination for the modes
// that copy whole cells, only a protection check for the others; in fill
// mode the parts right of and below the source, whatever the mode.
int prepare_destination(const Copy &c) {
  const Block &to = c.to;
  if (c.fill) {
    walk_destination(c, to.first_row, to.last_row, c.from.last_column + 1, to.last_column);
    if (!range_clear_cells(0)) return 0;
    if (to.last_row <= c.from.last_row) return 1;
    walk_destination(c, c.from.last_row + 1, to.last_row, to.first_column, to.last_column);
    return range_clear_cells(0);
  }
  walk_destination(c, to.first_row, to.last_row, to.first_column, to.last_column);
  if (c.mode == COPY_WHOLE || c.mode == COPY_VALUES || c.mode == COPY_VALUES_TRANSLATED)
    return range_clear_cells(0);
  return range_check_unprotected(0);
}

// The destination position of the last repetition's copy of the source
// index `used_last` (the last row or column the source has), when that
// ends the destination earlier.
int last_repeated(int dest_first, int dest_last, int source_first, int source_last, int used_last) {
  const int size = source_last - source_first + 1;
  const int dest_size = dest_last - dest_first + 1;
  const int repeats = (dest_size + size - 1) / size;
  return std::min(dest_last, dest_first + repeats * size - (source_last - used_last) - 1);
}

RowVector *source_row(const Copy &c, int row) {
  const SheetRecord *record = sheet_record_of(c.source, c.source_sheet);
  if (record == nullptr || row > record->last_row || record->rows == nullptr) return nullptr;
  return record->rows[row];
}

// Copies source row `i` into destination row `j`, from destination column
// `first` on. 0 when room or a cell cannot be had.
int copy_row(Copy *c, int i, int j, int first) {
  const RowVector *v = source_row(*c, i);
  if (v == nullptr) return 1;
  const Block &from = c->from;
  if (v->last < from.first_column || v->first > from.last_column) {
    row_trim(c->dest, c->dest_sheet, j);
    return 1;
  }
  first += std::max(0, v->first - from.first_column);
  const int last = v->last < from.last_column
                       ? last_repeated(c->to.first_column, c->to.last_column, from.first_column,
                                       from.last_column, v->last)
                       : c->to.last_column;
  if (first > last) return 1;
  if (!cell_make_room(c->dest, c->dest_sheet, j, first, last)) return 0;
  for (int column = first; column <= last; column++) {
    const int sc = from.first_column + (column - c->to.first_column) % from.columns();
    if (!cell_make_room(c->dest, c->dest_sheet, j, column, column) ||
        !cell_copy(c->source, c->source_sheet, i, sc, c->dest, c->dest_sheet, j, column, c->mode))
      return 0;
    if (column < last && (cell_lookup_state.image.marks & CELL_MARK_DISPLAY) != 0)
      c->marks_noted = true;
  }
  row_trim(c->dest, c->dest_sheet, j);
  return 1;
}

// The rows of the copy, the source repeated down. An interrupt key stops
// it after a row with error 1272, the rows before it kept.
int copy_rows(Copy *c) {
  int i = c->from.first_row;
  for (int j = c->to.first_row; j <= c->last_row; j++) {
    // The first pass of a fill leaves the source itself alone.
    const bool beside_source = c->fill && j <= c->from.last_row;
    const int first = beside_source ? c->from.last_column + 1 : c->to.first_column;
    if (!copy_row(c, i, j, first)) return 0;
    i = i == c->from.last_row ? c->from.first_row : i + 1;
    if (j < c->last_row && foundation_hooks.poll_interrupt()) {
      report_error(ERR_INTERRUPTED);
      return 0;
    }
  }
  return 1;
}

// The steps after the checks: the destination prepared, limited to the
// source's rows, translated between documents, copied, then repainted and
// announced.
int copy_cells(Copy *c) {
  if (!prepare_destination(*c)) return 0;
  const SheetRecord *record = sheet_record_of(c->source, c->source_sheet);
  const int allocated = record->last_row;
  c->last_row = c->to.last_row;
  if (allocated < c->from.last_row)
    c->last_row = last_repeated(c->to.first_row, c->to.last_row, c->from.first_row,
                                c->from.last_row, allocated);
  if (c->last_row < c->to.first_row) return 1;
  if (!sheet_reserve_rows(c->dest, c->dest_sheet, c->last_row)) return 0;

  const bool translate = c->source != c->dest && copy_mode_translates_styles(c->mode);
  int result = 1;
  if (translate) {
    block_copy_state = {
        c->mode,
        c->source,
        static_cast<int16_t>(c->source_sheet),
        {static_cast<int16_t>(c->from.first_row), static_cast<int16_t>(c->from.last_row)},
        {static_cast<int16_t>(c->from.first_column), static_cast<int16_t>(c->from.last_column)},
        c->dest,
        static_cast<int16_t>(c->dest_sheet),
        -1,
        false};
    result = block_copy_translate_begin();
  }
  if (result) {
    result = copy_rows(c);
    sheet_shrink_row_table(c->dest, c->dest_sheet);
    const Block &to = c->to;
    sheet_invalidate_range(c->dest, c->dest_sheet, to.first_row, to.last_row, to.first_column,
                           to.last_column, kCopyChangeFlags,
                           c->marks_noted ? kRepaintMarked : kRepaintPlain);
    notify_listeners(c->dest, c->dest_sheet, to.first_row, to.last_row, to.first_column,
                     to.last_column, CHANGE_VALUES);
  }
  if (translate) block_copy_translate_end();
  return result;
}

// The checks, in this order:
// 1. One sheet on each side; the source sheet exists.
// 2. A single destination cell takes the source's size.
// 3. Overlap on the same sheet: only a fill from the shared corner.
// 4. A destination whose cells cannot fit in memory is refused untouched.
int check_and_copy(Copy *c) {
  // 3.
  const bool same_sheet = c->source == c->dest && c->source_sheet == c->dest_sheet;
  if (same_sheet && c->to.meets(c->from)) {
    if (c->to.first_row != c->from.first_row || c->to.first_column != c->from.first_column) {
      report_error(ERR_COPY_OVERLAP);
      return 0;
    }
    if (c->to.last_column > c->from.last_column) {
      c->fill = true;
    } else if (c->to.last_row <= c->from.last_row) {
      return 0;
    } else {
      c->to.first_row = c->from.last_row + 1;
    }
  }
  // 4.
  const uint64_t cells = static_cast<uint64_t>(c->to.rows()) * c->to.columns();
  if (!mem_bulk_fits(cells * CELL_STORED_BYTES)) {
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  return copy_cells(c);
}

}  // namespace

int sheet_copy_block(const int16_t source_rows[2], const int16_t source_columns[2],
                     WorksheetDocument *source_document, const int16_t source_sheets[2],
                     const int16_t dest_rows[2], const int16_t dest_columns[2],
                     WorksheetDocument *dest_document, const int16_t dest_sheets[2], int mode) {
  if (source_document == nullptr || dest_document == nullptr) return 0;
  const int s1 = resolve_sheet(source_document, source_sheets[0]);
  const int s2 = source_sheets[1] == SHEET_CURRENT ? s1 : source_sheets[1];
  const int d1 = resolve_sheet(dest_document, dest_sheets[0]);
  const int d2 = dest_sheets[1] == SHEET_CURRENT ? d1 : dest_sheets[1];
  if (s1 != s2 || d1 != d2 || sheet_record_of(source_document, s1) == nullptr ||
      sheet_record_of(dest_document, d1) == nullptr) {
    report_error(ERR_COPY_SHEETS);
    return 0;
  }
  Copy c{source_document,
         s1,
         {source_rows[0], source_rows[1], source_columns[0], source_columns[1]},
         dest_document,
         d1,
         {dest_rows[0], dest_rows[1], dest_columns[0], dest_columns[1]},
         mode,
         false,
         0,
         false};
  if (c.to.first_row == c.to.last_row && c.to.first_column == c.to.last_column) {
    c.to.last_row = c.to.first_row + c.from.rows() - 1;
    c.to.last_column = c.to.first_column + c.from.columns() - 1;
  }
  if (!valid_block(c.from) || !valid_block(c.to)) {
    report_error(ERR_BEYOND_SHEET);
    return 0;
  }
  RangeIterState saved;
  range_iter_save(&saved);
  const int result = check_and_copy(&c);
  range_iter_restore(&saved);
  return result;
}
