// Feedback drawing in exclusive-or mode: drawing the same shape twice
// erases it again (the cell-pointer box, rubber bands while dragging).
// Every routine switches exclusive-or on, sets the feedback pen or fill,
// draws through the current device table and switches it off again.
#ifndef VORLA_GRAPHICS_HILITE_H
#define VORLA_GRAPHICS_HILITE_H

#include <cstdint>

#include "sheet/color_spec.h"

// The pen of highlight drawing.
struct FeedbackPen {
  ColorSpec color;
  ColorSpec pattern;
  int32_t width;  // twips
};

extern FeedbackPen feedback_pen;
// The fill of the filled highlight shapes.
extern ColorSpec feedback_fill_color;

// A line from the pen position.
void hilite_line_to(int32_t v, int32_t h);
// A curve segment to the point, in 10 pieces, over the spline ring.
void hilite_curve_to(int32_t v, int32_t h);
// Frames of a rectangle, an ellipse, an arc and a pie wedge (angles in
// tenths of a degree).
void hilite_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
void hilite_oval(int32_t top, int32_t left, int32_t bottom, int32_t right);
void hilite_arc(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                int32_t sweep);
void hilite_wedge(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                  int32_t sweep);
// A filled rectangle and a filled ellipse with the feedback fill.
void hilite_rect_fill(int32_t top, int32_t left, int32_t bottom, int32_t right);
void hilite_oval_fill(int32_t top, int32_t left, int32_t bottom, int32_t right);
// The 12 edges of the 3-D box with opposite corners a and b, each drawn
// once (a second stroke would erase it), through the kernel's projection.
void hilite_box3d(int32_t va, int32_t ha, int32_t da, int32_t vb, int32_t hb, int32_t db);

#endif
