// What the worksheet window's key, scroll and pointer handlers share:
// making the window current, the port's text settings around object
// handlers, the sheet twips of a pixel point and the cell events of the
// cell under the pointer.
#ifndef VORLA_SHEETWIN_KEYPTR_IMPL_H
#define VORLA_SHEETWIN_KEYPTR_IMPL_H

#include <cstdint>

struct WindowRecord;
struct WorksheetWindowTail;

// Window events of cells with cell events.
enum {
  CELL_EVENT_ENTER = 24,
  CELL_EVENT_LEAVE = 25,
  CELL_EVENT_CLICK = 28,
  CELL_EVENT_RELEASE = 29,
};

// Modifier bits of the key and pointer slots.
enum : int {
  KP_CONTROL = 0x0001,
  KP_SHIFT = 0x0002,
  KP_CLICKS = 0x000c,
  KP_REPEAT = 0x0020,
  KP_BUTTON_1 = 0x0040,
  KP_BUTTON_3 = 0x0100,
  KP_BUTTONS = 0x0340,
};

// The window becomes the current worksheet window and the current port;
// the object last clicked is forgotten.
void keyptr_make_current(WindowRecord *window);
// The window is still an open worksheet window (after a script or an
// object handler ran).
bool keyptr_still_sheet(WindowRecord *window);
// Saves the current port's text settings into `saved` and sets them for
// the window's objects, or for its edit line when `edit_line`.
void keyptr_text_push(WindowRecord *window, uint8_t saved[4], bool edit_line);
// The window becomes the current port again with the saved settings.
void keyptr_text_pop(WindowRecord *window, const uint8_t saved[4]);
// The sheet twips {vertical, horizontal} of a pixel point of the window.
void keyptr_point_twips(WindowRecord *window, int vertical, int horizontal, int32_t out[2]);
// Whether the cell of the sheet shown has a style with cell events.
bool keyptr_cell_has_events(WindowRecord *window, int row, int column);
// Fires a cell event of the window with the position and modifiers,
// `cell_event_running` set meanwhile; 0 when its handler cancelled the
// default action or closed the window.
int keyptr_fire_cell_event(WindowRecord *window, int kind, int vertical, int horizontal,
                           int modifiers);
// The window's selection is recorded unless a formula is being pointed.
void keyptr_record_unless_pointing(WindowRecord *window);

#endif
