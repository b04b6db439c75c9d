// The worksheet window's pointer: motion (also with no button down),
// press and release in the cells, headings, edit bar and tab bar.
#ifndef VORLA_SHEETWIN_POINTER_H
#define VORLA_SHEETWIN_POINTER_H

struct WindowRecord;

void sheetwin_pointer_motion(WindowRecord *window, int vertical, int horizontal, int modifiers);
void sheetwin_press(WindowRecord *window, int vertical, int horizontal, int modifiers);
void sheetwin_release(WindowRecord *window, int vertical, int horizontal, int modifiers);
// Leaves the hovered cell for (row, column) (-2, -2: none); 0 when a cell
// event stopped the default action.
int sheetwin_track_hover_cell(WindowRecord *window, int row, int column, int *area, int position,
                              int modifiers);

#endif
