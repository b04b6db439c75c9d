// The stored ranges of the current sheet (WorksheetDocument::
// stored_ranges) that hold its data table: the table and its one or two
// input cells. Stored in documents: do not renumber.
#ifndef VORLA_SHEET_DATA_TABLE_RANGES_H
#define VORLA_SHEET_DATA_TABLE_RANGES_H

enum {
  DATA_TABLE_RANGE = 3,
  DATA_TABLE_INPUT = 4,
  DATA_TABLE_SECOND_INPUT = 5,
};

#endif
