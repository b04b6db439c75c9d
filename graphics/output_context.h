// Script drawing contexts and the screen's resolution: whether a script
// drawing context is open, and the screen's dots per inch.
#ifndef VORLA_GRAPHICS_OUTPUT_CONTEXT_H
#define VORLA_GRAPHICS_OUTPUT_CONTEXT_H

#include <cstdint>

#include "graphics/units.h"  // scale_by_dpi, pixels_to_twips

// Non-zero while a script drawing context is open (push_output_context);
// statements then draw into it instead of refreshing worksheet windows.
extern int16_t offscreen_drawing_flag;

// The screen's resolution in dots per inch, across and down.
extern int16_t screen_dpi_horizontal;
extern int16_t screen_dpi_vertical;

struct WindowRecord;

// Invalidates the whole content of the window through the update region,
// for drawing when updates are collected.
void upd_invalidate_window(WindowRecord *window);

#endif
