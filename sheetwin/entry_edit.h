// In-cell entry and the edit bar: typing into the current cell through
// the window's active text control, committing, cancelling or running the
// text as a script line, moving within the selection after Return, Enter
// and Tab, pointing references into a formula, the edit-bar buttons, the
// reference box and the direction pad with its jump to the data's edge.
#ifndef VORLA_SHEETWIN_ENTRY_EDIT_H
#define VORLA_SHEETWIN_ENTRY_EDIT_H

#include <cstdint>

struct ControlRecord;
struct WindowRecord;

// Keys of the entry.
enum {
  ENTRY_KEY_BACKSPACE = 8,
  ENTRY_KEY_TAB = 9,
  ENTRY_KEY_ENTER = 10,
  ENTRY_KEY_RETURN = 13,
  ENTRY_KEY_ESCAPE = 27,
  ENTRY_KEY_DELETE = 127,
};
// Modifier bits of the entry's keys.
enum { ENTRY_MOD_CONTROL = 0x0001, ENTRY_MOD_SHIFT = 0x0002, ENTRY_MOD_EXTRA = 0x0400 };

// Typing, committing and cancelling

// An entry is in progress: the sheet control list's focused text control
// is the window's active text control.
bool entry_in_progress(WindowRecord *window);
// A key for the entry; 1 done, 0 refused by a script event or a failed
// entry. From the cell-pointer move (Enter, no modifiers, 0) it commits.
int entry_key(WindowRecord *window, int key, int modifiers, int from_keyboard);
// When the active text control is an in-cell editor, copies its text,
// selection and modified flag into the edit line.
void entry_sync_edit_line(WindowRecord *window);
// Ends the entry of a control other than the current window's edit line.
void entry_finish_control(ControlRecord *control);
void entry_mouse_press(WindowRecord *window, int vertical, int horizontal, int modifiers);
// Opens the current cell for editing (F2, a double click): an entry
// starts on the cell's text with the caret after its end.
void entry_edit_at_end(WindowRecord *window);
void entry_mouse_drag(WindowRecord *window, int vertical, int horizontal, int modifiers);
void entry_mouse_release(WindowRecord *window, int vertical, int horizontal, int modifiers);
// Draws the window's edit line.
void entry_draw_edit_line(WindowRecord *window);
// Makes the edit line of a new worksheet window (1, or 0 out of memory);
// sheetwin_free_entry_textbox frees it with the window.
int entry_create_edit_line(WindowRecord *window);

// Pointing

// A pointing origin exists, or the window's edit line has the focus and
// its text begins with "=".
bool entry_pointing(WindowRecord *window);
// The edit line has the focus and its text does not begin with "=".
bool entry_plain(WindowRecord *window);
// After a move of the pointer or the pointing range.
void pointer_update(int redraw_box, int force);
// Removes the reference pointing inserted last from before the caret of
// the active text control; nothing is inserted afterwards.
void entry_drop_inserted_reference(WindowRecord *window);
// The window is activated while its edit line is the active text control.
void entry_point_switch(WindowRecord *window);
// The window is selected while a pointing origin exists: the formula being
// pointed comes into its edit line (its own entry is set aside), or, for
// the origin itself, comes home and pointing across windows ends. True
// when it did either (the window's activation event is then not fired).
bool entry_point_enter(WindowRecord *window);

// The edit-bar buttons and the direction pad

// Button index under the point, or -2.
int entrybar_button_at(WindowRecord *window, int vertical, int horizontal);
int entrybar_button_at_2(WindowRecord *window, int vertical, int horizontal);
void entrybar_press(WindowRecord *window, int vertical, int horizontal);
void entrybar_track(WindowRecord *window, int vertical, int horizontal);
void entrybar_release(WindowRecord *window);
// The quadrant pressed, 0 none.
int dirpad_press(WindowRecord *window, int vertical, int horizontal);
void dirpad_track(WindowRecord *window, int vertical, int horizontal);
void dirpad_release(WindowRecord *window, int modifiers);
// Direction 1 right, 2 up, 3 left, 4 down.
void sheetwin_jump_to_data_edge(WindowRecord *window, int direction, int modifiers);

#endif
