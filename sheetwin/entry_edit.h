// In-cell entry and the edit line: typing into the current cell, the
// pointing range while a formula is typed, and the cell-pointer box
// following the pointer.
#ifndef VORLA_SHEETWIN_ENTRY_EDIT_H
#define VORLA_SHEETWIN_ENTRY_EDIT_H

struct WindowRecord;

// After a move of the pointer or the pointing range.
void pointer_update(int redraw_box, int force);
// A key for the entry; 1 done, 0 refused by a script event or a failed
// entry.
int entry_key(WindowRecord *window, int key, int modifiers, int from_keyboard);
// The window is activated while a formula is being pointed.
void entry_point_switch(WindowRecord *window);
// Draws the window's edit line.
void entry_draw_edit_line(WindowRecord *window);

#endif
