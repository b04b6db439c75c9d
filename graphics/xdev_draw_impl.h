// What the drawing slots share: the coordinate pipeline (mapping, origin,
// clamping) and the choice of context (pen, fill or XOR).
#ifndef VORLA_GRAPHICS_XDEV_DRAW_IMPL_H
#define VORLA_GRAPHICS_XDEV_DRAW_IMPL_H

#include <X11/Xlib.h>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/xdev_draw_clip.h"

// A point through the graphics mapping when it is on (origin not added).
Point xdev_map_point(int32_t v, int32_t h);
// A rectangle through the mapping, with top <= bottom and left <= right.
Rect xdev_map_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
// A port point with the origin added, in drawable coordinates.
WidePoint xdev_device_point(int32_t v, int32_t h);

// Whether the pen or the fill draws: its pattern is not 0, or XOR is on.
bool xdev_pen_draws();
bool xdev_fill_draws();
// The context for pen strokes, prepared: the pen, or in XOR mode the XOR
// context, dashed when the XOR dash option is on or `dashed` is forced.
GC xdev_stroke_gc(bool force_dashed = false);
// The context for fills, prepared: the fill, or the XOR context solid.
GC xdev_fill_gc();

// The drawable of the current port.
inline Drawable xdev_drawable() { return current_port->drawable; }

// Rounded shapes stroke with butt caps and round joins for one call.
struct RoundStrokeScope {
  int cap, join;
  RoundStrokeScope();
  ~RoundStrokeScope();
};

// A pen width for one call; the port's own is restored afterwards.
struct PenWidthScope {
  uint16_t saved;
  explicit PenWidthScope(int width);
  ~PenWidthScope();
};

#endif
