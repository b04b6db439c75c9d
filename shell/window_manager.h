// The window-manager operations the registry, the window commands and the
// default window operations call: titles, raising, state, mapping, fixed
// size, the desktop, and the bounded wait for the manager's answers.
#ifndef VORLA_SHELL_WINDOW_MANAGER_H
#define VORLA_SHELL_WINDOW_MANAGER_H

#include <cstdint>

#include "foundation/pstring.h"
#include "shell/window_geometry.h"

struct WindowRecord;

// Window flag: the size is pinned.
enum : uint16_t { WIN_FIXED_SIZE = 0x0080 };

// The area document windows are placed in (top, left, bottom, right, root
// pixels), the window manager's frame side width and title bar height and
// whether they were measured, and the dialog font's height in points.
extern int32_t desktop_rect[4];
extern int16_t decoration_width;
extern int16_t decoration_height;
extern int16_t decorations_known;
extern int16_t dialog_font_height;
// How long an answer of the window manager (a map or unmap) is waited
// for, milliseconds: without a manager none may come.
extern int32_t structure_wait_ms;

// The desktop at start-up: 50 pixels in from every screen edge (also kept
// as the initial desktop).
void desktop_rect_start();
// Derives the desktop from the menu bar's rectangle (top, left, bottom,
// right, root pixels): below the bar, 10 pixels inside the other edges,
// then the "desktopGeometry" resource's edges.
void desktop_rect_init(const int32_t bar[4]);
// The same with the geometry text given (null or empty: none).
void desktop_rect_from_bar(const int32_t bar[4], const char *geometry);

// Changes the state (0 restore, 1 maximise, 2 iconify) of a live window:
// default slot 5. A modal dialog keeps its state.
void win_set_state(WindowRecord *window, int mode);
// Stores a given name and directory (copies) and shows the title: the
// full path while titles show paths, else the name. Default slot 16.
void win_set_title(WindowRecord *window, const LenString *name, const LenString *directory);
// Maps (show non-zero) or unmaps the window's toolkit side.
void win_map(WindowRecord *window, int show);
// Shows or hides one scroll bar (0 horizontal, 1 vertical), keeping the
// window's size.
void win_set_scrollbar_visible(WindowRecord *window, int which, int visible);
// Pins (free zero) or frees the window's size: window flag 0x0080.
void win_set_fixed_size(WindowRecord *window, int free);
// Clears window flag 0x0100 when `clear` is non-zero, sets it otherwise.
void win_set_flag_100(WindowRecord *window, int clear);
// Raises an open, shown window and gives it the focus (or brings the
// pointer into it).
void win_raise(WindowRecord *window);
// Shows the window to the user again: restored when iconified, brought to
// the front and raised.
void win_reveal(WindowRecord *window);
// Places a shown document dialog.
void win_place_document_dialog(WindowRecord *window);
// Reads structure events of the widget's window, dispatching each, until
// one of `type` (MapNotify, UnmapNotify) or structure_wait_ms pass; true
// when it came.
bool wait_structure_event(void *widget, int type);

// Set while windows are restacked (window creation fails meanwhile); the
// end raises `window` unless it is null, iconified or raised by the user.
extern int16_t window_restack_state;
void win_restack_begin();
void win_restack_end(WindowRecord *window);
int win_decoration_height();
// The colormap size for a colour current port, else 2.
int port_colour_levels();
// Titles the application shell with the product display name, if any.
void app_shell_set_title();
// Does nothing: the registry's hook when windows open, close and activate.
void win_noop(WindowRecord *window);

#endif
