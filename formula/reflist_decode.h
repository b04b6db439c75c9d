// Decoding the cells and ranges of a formula's reference list for the
// cell the formula stands in. Inline: registration and every dependency
// walk decode each entry of each formula they meet.
#ifndef VORLA_FORMULA_REFLIST_DECODE_H
#define VORLA_FORMULA_REFLIST_DECODE_H

#include <cstdint>

#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "sheet/cell_storage.h"
#include "sheet/reference.h"

// A decoded row or column, wrapped into the sheet as the interpreter does.
inline int16_t reflist_masked(int value) { return static_cast<int16_t>(value & SHEET_INDEX_MASK); }

// A cell: row and column words at p, each relative to (row, column) or
// absolute.
inline void reflist_decode_cell(const uint8_t *p, bool row_relative, bool column_relative, int row,
                                int column, RangeRef *out) {
  const int r = static_cast<int16_t>(le_get_u16(p)) + (row_relative ? row : 0);
  const int c = static_cast<int16_t>(le_get_u16(p + 2)) + (column_relative ? column : 0);
  out->first_row = out->last_row = reflist_masked(r);
  out->first_column = out->last_column = reflist_masked(c);
}

// Four bounds at p after a flags byte whose bits mark the absolute ones.
inline void reflist_decode_bounds(const uint8_t *p, int flags, int row, int column, RangeRef *out) {
  const auto bound = [p](int at, bool absolute, int from) {
    return reflist_masked(static_cast<int16_t>(le_get_u16(p + at)) + (absolute ? 0 : from));
  };
  out->first_row = bound(0, flags & RANGE_FIRST_ROW_ABS, row);
  out->last_row = bound(2, flags & RANGE_LAST_ROW_ABS, row);
  out->first_column = bound(4, flags & RANGE_FIRST_COL_ABS, column);
  out->last_column = bound(6, flags & RANGE_LAST_COL_ABS, column);
}

#endif
