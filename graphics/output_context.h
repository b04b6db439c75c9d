// Script drawing contexts and the screen's resolution: whether a script
// drawing context is open, and converting twips to screen pixels.
#ifndef VORLA_GRAPHICS_OUTPUT_CONTEXT_H
#define VORLA_GRAPHICS_OUTPUT_CONTEXT_H

#include <cstdint>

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

// value x resolution / 1440 rounded half away from zero: twips to device
// units at `resolution` dots per inch.
int32_t scale_by_dpi(int32_t value, int resolution);
// pixels x 1440 / resolution rounded half away from zero: device units at
// `resolution` dots per inch (positive) back to twips, kept within the
// 32-bit range.
int32_t pixels_to_twips(int resolution, int32_t pixels);

#endif
