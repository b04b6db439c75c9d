// The smallest window the shell makes, and a window's rectangle as its
// toolkit geometry gives it.
#ifndef VORLA_SHELL_WINDOW_LIMITS_H
#define VORLA_SHELL_WINDOW_LIMITS_H

#include <cstdint>

struct WindowRecord;

// The minimum window width and height in pixels.
int win_min_width();
int win_min_height();
// The window's pixel rectangle {top, left, bottom, right} from its
// toolkit geometry, without the window manager's decorations.
void win_pixel_rect_from_geometry(const WindowRecord *window, int32_t rect[4]);

#endif
