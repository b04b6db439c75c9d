// Link stubs while the cell rows are built; each goes as its real body lands.
#include "extern/addin_notify.h"
#include "sheetwin/paint_impl.h"

void draw_cells() {}
void paint_row_lines_and_borders() {}
void addin_query_cell(AddinCellAnswer *answer, WorksheetDocument *document, int row, int column,
                      double time_of_day) {
  (void)answer;
  (void)document;
  (void)row;
  (void)column;
  (void)time_of_day;
}
