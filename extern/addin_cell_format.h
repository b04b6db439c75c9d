// Callback slots 22 and 24: a cell's format record and the sizes of
// columns and rows.
#ifndef VORLA_EXTERN_ADDIN_CELL_FORMAT_H
#define VORLA_EXTERN_ADDIN_CELL_FORMAT_H

#include "extern/addin_abi.h"

// Fills the static record for the cell and points *record at it: 7, or 0
// without a document.
int addin_cell_format(const AddinCellFormat **record, void *document, int sheet, int row,
                      int column);
// Rows 0: the column width, 1: the row height of the first run whose last
// index is not below `index`; 0 without a document or sheet.
int addin_size_entry(int rows, void *document, int sheet, int index);

#endif
