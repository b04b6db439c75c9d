// Feedback drawing in exclusive-or mode: drawing the same shape twice
// erases it again (the cell-pointer box, drag feedback).
#ifndef VORLA_GRAPHICS_HILITE_H
#define VORLA_GRAPHICS_HILITE_H

#include <cstdint>

#include "graphics/color_spec.h"

// The pen of highlight drawing.
struct FeedbackPen {
  ColorSpec color;
  ColorSpec pattern;
  int32_t width;  // twips
};

extern FeedbackPen feedback_pen;
// The fill of the filled highlight shapes.
extern ColorSpec feedback_fill_color;

// A rectangle frame with the feedback pen, through the current device.
void hilite_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
// A filled rectangle with the feedback fill.
void hilite_rect_fill(int32_t top, int32_t left, int32_t bottom, int32_t right);

#endif
