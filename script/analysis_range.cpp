// The ranges of the analysis operations: taken from the collected
// selection, sized, checked, read cell by cell as reals and written back
// as numbers, always on their document's current sheet.
#include <algorithm>

#include "data/messages.h"
#include "foundation/errors.h"
#include "script/analysis.h"
#include "script/args.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"

namespace {

// Fixed with two decimals: the number format of every stored result.
constexpr uint16_t RESULT_FORMAT = 18;
constexpr uint16_t RESULT_CHANGE_FLAGS = 0x580;

// The sheet row and column of logical cell (i, j).
void cell_position(const AnalysisRange *r, int i, int j, int *row, int *column) {
  *row = r->first_row + (r->transposed ? j : i);
  *column = r->first_col + (r->transposed ? i : j);
}

}  // namespace

// Each call moves the shared selection walk on by one range. When none is left, out stays
// untouched and no error is posted, which suits optional ranges. A range taken here starts
// untransposed and bound to the current document.
bool arange_take_next(AnalysisRange *out) {
  const SheetBounds *b = sel_next_range();
  if (b == nullptr) return false;
  *out = AnalysisRange{b->first_row,   b->last_row, b->first_column,
                       b->last_column, 0,           current_document};
  return true;
}

// For ranges an operation cannot do without. Successive calls take successive ranges, so the order
// of the calls decides which range becomes which operand.
int arange_from_selection(AnalysisRange *out) {
  if (arange_take_next(out)) return 1;
  report_error(ERR_ANALYSIS_TOO_FEW_RANGES);
  return 0;
}

// Logical size, with inclusive bounds: sheet rows 2 to 4 and columns 1 to 5 give 3 rows, or 5 when
// transposed.
int arange_rows(const AnalysisRange *r) {
  return r->transposed ? r->last_col - r->first_col + 1 : r->last_row - r->first_row + 1;
}

int arange_columns(const AnalysisRange *r) {
  return r->transposed ? r->last_row - r->first_row + 1 : r->last_col - r->first_col + 1;
}

// Cuts the longer side back to the shorter, keeping the top-left cell, and returns the side. Rows
// 0 to 2 by columns 0 to 4 become 3 by 3. The transposed flag can be ignored because a square has
// the same size either way.
int arange_make_square(AnalysisRange *r) {
  const int rows = r->last_row - r->first_row + 1;
  const int columns = r->last_col - r->first_col + 1;
  if (rows < columns) {
    r->last_col = static_cast<int16_t>(r->first_col + rows - 1);
    return rows;
  }
  r->last_row = static_cast<int16_t>(r->first_row + columns - 1);
  return columns;
}

// Tests for negative coordinates only; the sheet's far edges are checked in arange_size_block.
int arange_check_bounds(const AnalysisRange *r) {
  if (std::min({r->first_row, r->last_row, r->first_col, r->last_col}) >= 0) return 1;
  report_error(ERR_BEYOND_SHEET);
  return 0;
}

// Sizes the range to rows by cols logical cells from its first cell. The ends are computed as int
// and checked before they are narrowed to 16 bits, and a refused size leaves the range as it was.
int arange_size_block(AnalysisRange *r, int rows, int cols) {
  const int last_row = r->first_row + (r->transposed ? cols : rows) - 1;
  const int last_col = r->first_col + (r->transposed ? rows : cols) - 1;
  if (last_row > SHEET_LAST_ROW || last_col > SHEET_LAST_COLUMN) {
    report_error(ERR_BEYOND_SHEET);
    return 0;
  }
  r->last_row = static_cast<int16_t>(last_row);
  r->last_col = static_cast<int16_t>(last_col);
  return 1;
}

// Bounds are inclusive, so sharing a single edge row and column already counts as overlap. They
// are sheet coordinates, so the transposed flag plays no part.
int arange_check_disjoint(const AnalysisRange *a, const AnalysisRange *b) {
  const bool apart = a->doc != b->doc || a->last_row < b->first_row || b->last_row < a->first_row ||
                     a->last_col < b->first_col || b->last_col < a->first_col;
  if (apart) return 1;
  report_error(ERR_COPY_OVERLAP);
  return 0;
}

int arange_check_unprotected(const AnalysisRange *r) {
  const int16_t sheet = r->doc->current_sheet;
  // The check takes its range from the shared range_iter, so whatever range was set there before
  // is replaced.
  range_iter.range =
      RangeRef{r->first_row, r->last_row, r->first_col, r->last_col, r->doc, sheet, sheet};
  return range_check_unprotected(0);
}

// The size is passed in rather than taken from the range, and counts logical rows and columns,
// which are swapped for a transposed range.
void arange_invalidate(const AnalysisRange *r, int rows, int cols) {
  const int sheet_rows = r->transposed ? cols : rows;
  const int sheet_cols = r->transposed ? rows : cols;
  sheet_invalidate_range(r->doc, r->doc->current_sheet, r->first_row, r->first_row + sheet_rows - 1,
                         r->first_col, r->first_col + sheet_cols - 1, RESULT_CHANGE_FLAGS,
                         INVALIDATE_CELL_CHANGE);
}

double arange_read_number(const AnalysisRange *r, int i, int j, ArangeCellInfo *info) {
  int row, column;
  cell_position(r, i, j, &row, &column);
  cell_lookup(r->doc, r->doc->current_sheet, row, column);
  // This refers to the shared lookup state, which the next lookup overwrites, so the value and the
  // info are taken before returning.
  const CellImage &cell = cell_lookup_state.image;
  // An erased cell may still carry the number kind in its state, so both are tested. Anything that
  // is not a live number reads as 0.0, and only info tells it from a real zero.
  const bool number = cell_kind(cell.state) == CELL_NUMBER && !(cell.state & CELL_ERASED);
  if (info != nullptr) {
    // An erased cell reads back as the default image, so it is empty too.
    *info = ArangeCellInfo{cell_lookup_state.slot == nullptr || cell_kind(cell.state) == CELL_EMPTY,
                           number};
  }
  return number ? cell.value.number : 0.0;
}

int arange_store_number(const AnalysisRange *r, int i, int j, double value) {
  int row, column;
  cell_position(r, i, j, &row, &column);
  const int16_t sheet = r->doc->current_sheet;
  // The old content is cleared before the store, so if the store then fails the cell has already
  // lost it.
  cell_clear(r->doc, sheet, row, column);
  CellImage tmpl{};
  tmpl.value.number = value;
  tmpl.format = RESULT_FORMAT;
  return store_cell(r->doc, sheet, row, column, nullptr, &tmpl, STORE_NUMBER, 0);
}

// Needs at least one range, since the first seeds the cover and names the document. The block is
// one rectangle around all of them: rows 0 to 2 and 5 to 6 give 0 to 6, gap included. Call it
// before the first store, while the old cells are still there.
void arange_keep_for_undo(const AnalysisRange *ranges, int count) {
  SheetBounds cover{ranges[0].first_row, ranges[0].last_row, ranges[0].first_col,
                    ranges[0].last_col};
  for (int i = 1; i < count; i++) {
    cover.first_row = std::min(cover.first_row, ranges[i].first_row);
    cover.last_row = std::max(cover.last_row, ranges[i].last_row);
    cover.first_column = std::min(cover.first_column, ranges[i].first_col);
    cover.last_column = std::max(cover.last_column, ranges[i].last_col);
  }
  oprec_begin_block(OPREC_ANALYSIS, ranges[0].doc, cover);
}
