// The data table command: a what-if table filled by substituting the
// values of its left column (and top row) into one or two input cells and
// recalculating, and the setting of its range and inputs.
#ifndef VORLA_SHEETWIN_DATA_TABLE_H
#define VORLA_SHEETWIN_DATA_TABLE_H

#include <cstdint>

#include "sheet/data_table_ranges.h"

// Operations, the statement's first byte.
enum {
  DATA_TABLE_FILL = 0,
  DATA_TABLE_SET_RANGE = 1,
  DATA_TABLE_SET_INPUT = 2,  // also makes the table one of one input
  DATA_TABLE_SET_SECOND_INPUT = 3,
};

// What filling calls to recalculate (tests count the calls).
struct DataTableOps {
  int (*recalculate)(int flags);
};
extern DataTableOps data_table_ops;

// The active worksheet window's table: filled (1, or 0 with error 1031 or
// 1032), or its range or an input set from the first range of the
// selection (whether there is one).
int data_table_command(const uint8_t *block);
// Puts the value of the source cell into the destination cell of the
// current sheet, whose old content is removed. 0 when it cannot be stored.
int data_table_substitute(int source_row, int source_column, int dest_row, int dest_column);

#endif
