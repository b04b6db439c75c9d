#include "sheet/block_copy.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/format_table.h"
#include "sheet/cell_copy.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/listeners.h"
#include "sheet/range_walk.h"
#include "shell/user_interrupt.h"

namespace {

struct Block {
  int first_row, last_row, first_column, last_column;
  int rows() const { return last_row - first_row + 1; }
  int columns() const { return last_column - first_column + 1; }
};

int resolve_sheet(const WorksheetDocument *document, int sheet) {
  return sheet == SHEET_CURRENT ? document->current_sheet : sheet;
}

// Gives the destination cell a whole copy of `source` (cell_copy's
// mode 0 from the looked-up image). 0 (error 21) when memory runs out.
int copy_cell_into(WorksheetDocument *document, int sheet, int row, int column,
                   const CellImage &source) {
  if (source.state == 0) return 1;
  if (!cell_make_room(document, sheet, row, column, column)) return 0;
  cell_lookup_state.image = source;
  return cell_copy(nullptr, sheet, row, column, document, sheet, row, column, COPY_WHOLE);
}

// Removes the content of the destination cells outside the source.
int clear_outside(WorksheetDocument *document, int sheet, const Block &dest, const Block &source) {
  RangeIterState saved;
  range_iter_save(&saved);
  range_iter.range.document = document;
  range_iter.range.first_sheet = range_iter.range.last_sheet = static_cast<int16_t>(sheet);
  range_iter.range.first_row = static_cast<int16_t>(dest.first_row);
  range_iter.range.last_row = static_cast<int16_t>(dest.last_row);
  range_iter.range.first_column = static_cast<int16_t>(dest.first_column);
  range_iter.range.last_column = static_cast<int16_t>(dest.last_column);
  int ok = range_check_unprotected(0);
  range_iter_restore(&saved);
  if (!ok) return 0;
  for (int r = dest.first_row; r <= dest.last_row; r++) {
    for (int c = dest.first_column; c <= dest.last_column; c++) {
      const bool inside = r >= source.first_row && r <= source.last_row &&
                          c >= source.first_column && c <= source.last_column;
      if (!inside) cell_clear(document, sheet, r, c);
    }
  }
  return 1;
}

// Writes every destination cell outside `kept`, the source images
// repeated across and down. An interrupt key stops it after a row, the
// rows before it kept: error 1272 is posted and *interrupted set. 0
// (error 21) when memory runs out.
int copy_tiles(WorksheetDocument *document, int sheet, const Block &dest, const Block &kept,
               const Block &from, const CellImage *images, bool *interrupted) {
  for (int r = dest.first_row; r <= dest.last_row; r++) {
    for (int c = dest.first_column; c <= dest.last_column; c++) {
      const bool inside = r >= kept.first_row && r <= kept.last_row && c >= kept.first_column &&
                          c <= kept.last_column;
      if (inside) continue;
      const int sr = (r - dest.first_row) % from.rows();
      const int sc = (c - dest.first_column) % from.columns();
      if (!copy_cell_into(document, sheet, r, c,
                          images[static_cast<size_t>(sr) * from.columns() + sc]))
        return 0;
    }
    if (poll_user_interrupt()) {
      report_error(ERR_INTERRUPTED);
      *interrupted = true;
      return 1;
    }
  }
  return 1;
}

}  // namespace

// The checks and the copy, in this order:
// 1. One sheet on each side, and the same one.
// 2. A single destination cell takes the source's size.
// 3. Overlap on the same sheet: only a fill from the shared corner.
// 4. A destination whose cells cannot fit in memory is refused untouched.
// 5. Clear what the copy replaces.
int sheet_copy_block(const int16_t source_rows[2], const int16_t source_columns[2],
                     WorksheetDocument *source_document, const int16_t source_sheets[2],
                     const int16_t dest_rows[2], const int16_t dest_columns[2],
                     WorksheetDocument *dest_document, const int16_t dest_sheets[2], int mode) {
  // Range entry copies whole cells within one document and sheet only.
  assert(mode == 0 && source_document == dest_document);
  if (mode != 0 || source_document == nullptr || source_document != dest_document) return 0;
  WorksheetDocument *document = source_document;

  // 1.
  const int s1 = resolve_sheet(document, source_sheets[0]);
  const int s2 = source_sheets[1] == SHEET_CURRENT ? s1 : resolve_sheet(document, source_sheets[1]);
  const int d1 = resolve_sheet(document, dest_sheets[0]);
  const int d2 = dest_sheets[1] == SHEET_CURRENT ? d1 : resolve_sheet(document, dest_sheets[1]);
  if (s1 != s2 || d1 != d2 || s1 != d1 || s1 < 0 || s1 >= document->sheet_index_count ||
      document->sheet_index[s1].position < 0) {
    report_error(ERR_COPY_SHEETS);
    return 0;
  }
  const int sheet = s1;
  const Block source{source_rows[0], source_rows[1], source_columns[0], source_columns[1]};
  Block dest{dest_rows[0], dest_rows[1], dest_columns[0], dest_columns[1]};

  // 2.
  if (dest.first_row == dest.last_row && dest.first_column == dest.last_column) {
    dest.last_row = dest.first_row + source.rows() - 1;
    dest.last_column = dest.first_column + source.columns() - 1;
    if (dest.last_row > SHEET_LAST_ROW || dest.last_column > SHEET_LAST_COLUMN) {
      report_error(ERR_BEYOND_SHEET);
      return 0;
    }
  }

  // 3.
  const bool meets = dest.first_row <= source.last_row && dest.last_row >= source.first_row &&
                     dest.first_column <= source.last_column &&
                     dest.last_column >= source.first_column;
  if (meets) {
    if (dest.first_row != source.first_row || dest.first_column != source.first_column) {
      report_error(ERR_COPY_OVERLAP);
      return 0;
    }
    if (dest.last_column <= source.last_column && dest.last_row <= source.last_row) return 0;
  }
  // The cells of the destination that are the source itself and stay.
  const Block kept = meets ? source : Block{-1, -2, -1, -2};

  // 4.
  const uint64_t cells =
      static_cast<uint64_t>(std::max(dest.rows(), 0)) * std::max(dest.columns(), 0);
  if (!mem_bulk_fits(cells * CELL_STORED_BYTES)) {
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }

  // 5.
  if (!clear_outside(document, sheet, dest, kept)) return 0;

  // The source cells, copied out before any store moves a row.
  const Block &from = source;
  const size_t count = static_cast<size_t>(from.rows()) * from.columns();
  auto *images = static_cast<CellImage *>(mem_alloc_zero(count * sizeof(CellImage)));
  if (images == nullptr) return 0;
  for (int r = 0; r < from.rows(); r++) {
    for (int c = 0; c < from.columns(); c++) {
      cell_lookup(document, sheet, from.first_row + r, from.first_column + c);
      images[static_cast<size_t>(r) * from.columns() + c] = cell_lookup_state.image;
    }
  }
  bool interrupted = false;
  const int copied = copy_tiles(document, sheet, dest, kept, from, images, &interrupted);
  mem_free_and_null(&images);
  if (!copied) return 0;
  notify_listeners(document, sheet, dest.first_row, dest.last_row, dest.first_column,
                   dest.last_column, CHANGE_VALUES);
  return interrupted ? 0 : 1;
}
