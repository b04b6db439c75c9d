// The first sweep after a rebuild in the order the cells are stored. A
// rebuild registers every formula cell in storage order; on the way it
// notes whether every formula reads only formula cells that come before
// it, row by row or column by column, on its own sheet. When one of the
// two orders holds and no formula is evaluated on every pass, reads
// another document or runs script state, every formula is ordinary
// (class 0, no cycle) and that order evaluates each formula after all it
// reads: the sweep takes it as its order and is spared the class walk
// from every root. Any other document keeps the walk.
#ifndef VORLA_FORMULA_STORAGE_ORDER_H
#define VORLA_FORMULA_STORAGE_ORDER_H

#include <cstdint>

#include "sheet/reference.h"

struct WorksheetDocument;

// The latest formula cell of a range, row by row and column by column, as
// a scan of its cells found it: a sheet's formulas read the same ranges
// from many cells.
struct StorageOrderSpan {
  int16_t sheet;
  int16_t first_row;
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
  int32_t last_by_rows;     // row * 32768 + column; -1 when it holds no formula
  int32_t last_by_columns;  // column * 32768 + row; -1 as well
};

constexpr int STORAGE_ORDER_SPANS = 8;
// Formulas looked at lately, by their index: a sheet's cells share a few.
constexpr int STORAGE_ORDER_FORMULAS = 32;
// Ranges of more cells than this are not scanned: the order is given up.
constexpr long STORAGE_ORDER_SCAN_MAX = 65536;

// One per dependency table: what the registration of a rebuild found.
struct StorageOrderCheck {
  int8_t active;   // a rebuild's registration is under way
  int8_t rows;     // every formula reads only formula cells before it, row by row
  int8_t columns;  // ... column by column
  int8_t next_span;
  uint32_t changes;  // the sweep order's count of changes when the registration ended
  // Formulas looked at, each in the place its index gives (UINT32_MAX: none).
  uint32_t formulas[STORAGE_ORDER_FORMULAS];
  StorageOrderSpan spans[STORAGE_ORDER_SPANS];
};

// The rebuild's registration of every formula cell starts and ends.
void storage_order_begin(WorksheetDocument *document);
void storage_order_end(WorksheetDocument *document);
// Formula `index` is registered, as the check `check` of its document
// holds it (null outside a rebuild's registration): a formula that is
// evaluated on every pass, reads another document or runs script state,
// or whose references are not a list, gives both orders up.
void storage_order_formula_seen(WorksheetDocument *document, StorageOrderCheck *check,
                                unsigned index);
inline void storage_order_formula(WorksheetDocument *document, StorageOrderCheck *check,
                                  unsigned index) {
  if (check == nullptr || !(check->rows || check->columns)) return;
  if (check->formulas[index % STORAGE_ORDER_FORMULAS] != index)
    storage_order_formula_seen(document, check, index);
}
// One reference of the formula at (sheet, row, column), as registration
// decoded it; `decoded` false for one that did not decode. Nearly every
// reference is of the formula's own sheet and ends before it both row by
// row and column by column: that is settled here.
void storage_order_range(WorksheetDocument *document, StorageOrderCheck *check, bool decoded,
                         const RangeRef &ref, int sheet, int row, int column);
inline void storage_order_reference(WorksheetDocument *document, StorageOrderCheck *check,
                                    bool decoded, const RangeRef &ref, int sheet, int row,
                                    int column) {
  if (check == nullptr || !(check->rows || check->columns)) return;
  const bool before =
      (ref.last_row < row || (ref.last_row == row && ref.last_column < column)) &&
      (ref.last_column < column || (ref.last_column == column && ref.last_row < row));
  if (decoded && before && ref.document == document && ref.first_sheet == sheet &&
      ref.last_sheet == sheet && ref.first_row >= 0 && ref.first_column >= 0 &&
      ref.last_row >= ref.first_row && ref.last_column >= ref.first_column) {
    return;
  }
  storage_order_range(document, check, decoded, ref, sheet, row, column);
}
// The check of a document whose registration the rebuild runs, or null.
StorageOrderCheck *storage_order_check(WorksheetDocument *document);

// In place of the class pass of the sweep after a rebuild: when an order
// holds and the sweep may take an order, classes every formula as ordinary
// and records the formula cells in that order for the evaluation pass to
// replay. False (nothing done) otherwise.
bool storage_order_sweep(WorksheetDocument *document);

// Sweeps that took the stored order since start-up (for tests and the
// benchmarks).
extern uint64_t storage_order_sweeps;

#endif
