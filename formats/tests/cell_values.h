// What an import left in a cell of the first sheet, as the format tests
// compare it: its text and its number, each with the test's own answer
// for a cell that has none.
#ifndef VORLA_FORMATS_TESTS_CELL_VALUES_H
#define VORLA_FORMATS_TESTS_CELL_VALUES_H

#include <string>

#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"

inline std::string cell_text_or(const WorksheetDocument *d, int row, int column,
                                const std::string &none) {
  cell_lookup(d, 0, row, column);
  const LenString *t = cell_image_text(&cell_lookup_state.image);
  return t == nullptr ? none : std::string(reinterpret_cast<const char *>(t + 1), t[0]);
}

inline double cell_number_or(const WorksheetDocument *d, int row, int column, double none) {
  double value = none;
  cell_number_value(d, 0, row, column, &value);
  return value;
}

#endif
