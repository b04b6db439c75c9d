// Asking the add-in libraries how to colour a cell being painted. No
// add-in library answers yet, so every cell keeps its format's colours
// (the mode the caller preset, 1).
#include "extern/addin_notify.h"

void addin_query_cell(AddinCellAnswer *answer, WorksheetDocument *document, int row, int column,
                      double time_of_day) {
  (void)answer;
  (void)document;
  (void)row;
  (void)column;
  (void)time_of_day;
}
