// A window's size and position as the window manager sees them: the
// smallest window, moving and resizing, and its rectangles in pixels and
// twips.
#ifndef VORLA_SHELL_WINDOW_GEOMETRY_H
#define VORLA_SHELL_WINDOW_GEOMETRY_H

#include <cstdint>

struct WindowRecord;

// The smallest document window, pixels.
int win_min_width();
int win_min_height();
// Resizes (content height and width) or moves (vertical, horizontal; main
// windows and palettes relative to the desktop) an open window: the
// default WindowHandlers slots 3 and 4. Sizes below the minimum (60 for
// main windows and palettes, else 1) are raised to it.
void win_set_size_px(WindowRecord *window, int height, int width);
void win_set_position_px(WindowRecord *window, int v, int h);
// The window's outer rectangle in twips: left, top, then the outer width
// and height (not edges); `flags` gets the window flags.
void win_get_rect_twips(const WindowRecord *window, int32_t rect[4], uint16_t *flags);
// The outer rectangle {left, top, right, bottom} in pixels: main windows
// and palettes relative to the desktop, others on the root.
void win_outer_rect_px(const WindowRecord *window, int32_t rect[4]);
// The content rectangle {top, left, bottom, right} in root pixels from the
// stored toolkit geometry, without decorations.
void win_pixel_rect_from_geometry(const WindowRecord *window, int32_t rect[4]);
// The window's shell widget (a Widget), or null without a toolkit side.
void *win_shell_widget(const WindowRecord *window);
// Whether positions must carry the decorations: the manager puts the
// client window, not its frame, where it is asked.
bool wm_positions_add_decorations();

// The distance between a dialog's content and its frame, measured once.
extern int16_t dialog_offset_x, dialog_offset_y;

#endif
