// Showing the current cell in a worksheet window's entry line.
#ifndef VORLA_SHEETWIN_SHOW_CURRENT_CELL_H
#define VORLA_SHEETWIN_SHOW_CURRENT_CELL_H

struct ControlRecord;
struct WindowRecord;

// Shows a cell's reference and edit text in the entry line of `window` (a
// live worksheet window, never null): with a control other than the entry
// line, the cell the control is linked to (which becomes the shared current
// cell and the window's cell pointer); else the window's cell pointer on its
// shown sheet. With `take` set and the window in front, the window's sheet
// and cell pointer first become the shared current sheet, row and column.
// Nothing while the window keeps a saved selection.
void sheetwin_show_current_cell(WindowRecord *window, int take, ControlRecord *control);

#endif
