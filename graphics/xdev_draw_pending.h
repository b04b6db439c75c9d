// What the drawing and colour slots use of modules that are being built
// beside them: the units converters, the world-to-device mapping, the
// polygon recorder, the colour plan and pattern bitmaps, the kernel's
// polyline recording, the text metrics and the print preview. Least forms
// until those modules land; their real headers replace this one.
#ifndef VORLA_GRAPHICS_XDEV_DRAW_PENDING_H
#define VORLA_GRAPHICS_XDEV_DRAW_PENDING_H

#include <X11/Xlib.h>

#include <cstdint>

#include "graphics/device.h"

// Units and scaling.
int32_t twips_to_pixels(int32_t dpi, int32_t twips);

// World-to-device mapping.
struct GraphicsMapping {
  double scale_x, scale_y;
  Rect viewport, world;
  int32_t viewport_width, viewport_height, viewport_half_width, viewport_half_height;
  int32_t world_width, world_height, world_half_width, world_half_height;
};
extern int16_t gfx_mapping_on;
extern GraphicsMapping *gfx_device_mapping;
extern GraphicsMapping *gfx_local_mapping;
Point *gfx_map_point(const GraphicsMapping *mapping, Point *point);
Rect *gfx_map_rect(const GraphicsMapping *mapping, Rect *rect);
int32_t gfx_scale_len_x(const GraphicsMapping *mapping, int32_t length);
int32_t gfx_scale_len_y(const GraphicsMapping *mapping, int32_t length);

// Appends a point (origin added) to the polygon buffer: pen flag 0 starts
// a sub-path, 1 joins the previous point.
void xdev_polygon_record(int32_t y, int32_t x, int16_t pen_flag);

// The kernel's polyline recording: non-zero while it takes the points.
extern int16_t gfx_polyline_recording;
void gfx_polyline_add_point(int32_t v, int32_t h);

// The colour plan: the colour budget (0: colour management off) and the
// 8 x 8 one-bit pattern bitmaps 0..42 with their rows (least significant
// bit leftmost).
struct ColorPlan {
  int budget;
};
extern ColorPlan color_plan;
constexpr int PATTERN_BITMAP_COUNT = 43;
extern const uint8_t pattern_rows[PATTERN_BITMAP_COUNT][8];
Pixmap pattern_bitmap(int index);

// Set while the print preview is shown, and its scale factor.
extern int16_t print_preview_shown;
extern double print_preview_scale;

#endif
