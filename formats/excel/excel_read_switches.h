// Switches of the Excel reader that its callers set: the program keeps
// the defaults, the batch tool and the tests change them.
#ifndef VORLA_FORMATS_EXCEL_EXCEL_READ_SWITCHES_H
#define VORLA_FORMATS_EXCEL_EXCEL_READ_SWITCHES_H

#include <cstdint>

struct ExcelReadSwitches {
  // Names that could not be defined are written as "name:definition"
  // cells below the last sheet's cells, so that the user sees them (1);
  // 0 leaves the cells as the workbook has them.
  int16_t names_as_cells;
  // Every formula is compiled from its decoded text (1), not only those
  // whose tokens have no direct form (0): the two must give one code.
  int16_t formulas_as_text;
};

extern ExcelReadSwitches excel_read_switches;

#endif
