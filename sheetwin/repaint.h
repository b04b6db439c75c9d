// Repaint bookkeeping of sheets: rectangles of cells waiting to be painted
// again in the windows that show them.
#ifndef VORLA_SHEETWIN_REPAINT_H
#define VORLA_SHEETWIN_REPAINT_H

#include <cstdint>

struct WorksheetDocument;

// ORs `change_flags` into the sheet's record and, while screen updating is
// on, queues the rectangle for repainting. `sheet` is a sheet id (bit
// 0x8000 may be set) or -2 for the current sheet; a first row of -1 means
// whole columns, a first column of -1 whole rows.
void sheet_invalidate_range(WorksheetDocument *document, int sheet, int first_row, int last_row,
                            int first_column, int last_column, uint16_t change_flags,
                            uint16_t options);

#endif
