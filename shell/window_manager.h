// The window-manager operations the registry and the window commands
// call. Least forms until the toolkit shells exist: they keep the state in
// the window record (geometry in its port, states in its flags) and touch
// no X window.
#ifndef VORLA_SHELL_WINDOW_MANAGER_H
#define VORLA_SHELL_WINDOW_MANAGER_H

#include <cstdint>

#include "foundation/pstring.h"

struct WindowRecord;

// The area document windows are placed in (top, left, bottom, right, root
// pixels), the window manager's frame side width and title bar height and
// whether they were measured, and the dialog font's height in points.
extern int32_t desktop_rect[4];
extern int16_t decoration_width;
extern int16_t decoration_height;
extern int16_t decorations_known;
extern int16_t dialog_font_height;

// Derives the desktop from the menu bar's rectangle (top, left, bottom,
// right, root pixels): below the bar, 10 pixels inside the other edges.
void desktop_rect_init(const int32_t bar[4]);

// Resizes, moves or changes the state (0 restore, 1 maximise, 2 iconify)
// of a window: the default WindowHandlers slots 3, 4 and 5.
void win_set_size_px(WindowRecord *window, int height, int width);
void win_set_position_px(WindowRecord *window, int v, int h);
void win_set_state(WindowRecord *window, int mode);
// Stores a given name and directory (copies) and shows the title: the
// full path while titles show paths, else the name. Default slot 16.
void win_set_title(WindowRecord *window, const LenString *name, const LenString *directory);
// Maps (show non-zero) or unmaps the window's toolkit side.
void win_map(WindowRecord *window, int show);
// Shows or hides one scroll bar (0 horizontal, 1 vertical).
void win_set_scrollbar_visible(WindowRecord *window, int which, int visible);
// Pins (free zero) or frees the window's size: window flag 0x0080.
void win_set_fixed_size(WindowRecord *window, int free);
// Clears window flag 0x0100 when `clear` is non-zero, sets it otherwise.
void win_set_flag_100(WindowRecord *window, int clear);
// Stacks a window after selection.
void win_raise(WindowRecord *window);
// Places a shown document dialog.
void win_place_document_dialog(WindowRecord *window);

#endif
