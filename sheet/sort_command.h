// Sorting a range of rows or columns by up to several key ranges.
#ifndef VORLA_SHEET_SORT_COMMAND_H
#define VORLA_SHEET_SORT_COMMAND_H

#include <cstdint>

#include "sheet/document.h"

struct WindowRecord;

// Sub-commands of the sort statement.
enum SortSubCommand : uint8_t {
  SORT_RUN = 0,
  SORT_SET_RANGE = 1,  // the first selected range; further ones add ascending keys
  SORT_KEYS_ASCENDING = 2,
  SORT_KEYS_DESCENDING = 3,
  SORT_ADD_ASCENDING = 4,
  SORT_ADD_DESCENDING = 5,
  SORT_ASK = 6,  // the range and keys asked for in a dialog, then sorted
};

// The document's stored range that is the sort range.
constexpr int SORT_RANGE_SLOT = 2;
// The most keys a document keeps.
constexpr int SORT_KEYS_MAX = 16000;

// One key: its line's offset from the sort range's first column (or row)
// and 1 ascending, 0 descending. Kept in the document's sort_keys as two
// 16-bit words each.
struct SortKey {
  int16_t offset;
  int16_t ascending;
};

// The sort statement on the front worksheet window's document: sub-command
// 1 sets the sort range and keys from the selection, 2 to 5 set or add
// ascending or descending keys, 0 sorts, 6 asks (user_hooks.ask_sort).
// Every other call marks the document
// modified. 1, or 0 with the error posted (1027 keys outside the sort range
// or too many, 1030 nothing to sort, 1020 locked cells, 21 memory).
int sort_command(const uint8_t *block);

// Sorts the rows (orientation 1) or columns (0) of `range` on the current
// sheet of the current document by `keys` (null with `key_count` 0: every
// column, ascending, rows sorted). Cells move whole, formulas unchanged;
// the document is left for a full recalculation. Room for every moved
// cell is made before any cell moves, so a failure (0, error 21) leaves
// the cells as they were.
int sort_range(const SheetBounds &range, const SortKey *keys, int key_count, int orientation);

#endif
