// The rectangle new windows are placed in, as the window-default command
// sets it (pixels: top, left, bottom, right); all zero until it is set,
// and the windows then choose their own places.
#ifndef VORLA_SCRIPT_WINDOW_DEFAULT_H
#define VORLA_SCRIPT_WINDOW_DEFAULT_H

#include <cstdint>

extern int32_t default_window_rect[4];

#endif
