// The screen's update-region operations (the current window's region of
// pixels that need painting) and the notice the device gives when a port
// closes.
#ifndef VORLA_SHELL_UPDATE_REGION_H
#define VORLA_SHELL_UPDATE_REGION_H

#include <cstdint>

#include "graphics/device.h"

// Adds the rectangle to the update region; 1.
int upd_invalidate_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
// Non-zero when the rectangle meets the update region.
int upd_rect_needs_paint(int32_t top, int32_t left, int32_t bottom, int32_t right);
// Cuts the rectangle to the update region; 0 when nothing is left.
int upd_clip_to_update(Rect *rect);

// Fills slots 0 to 2 of the screen update-region table and makes it
// current.
void upd_install_screen_table();

// Told by the device when a port closes: a pending image restore aimed at
// it is dropped.
void win_port_closed(Port *port);

#endif
