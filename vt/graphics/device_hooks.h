// How the chart drivers reach the current device table: clipping, fonts
// and their metrics, counted texts, polylines and polygons. Points are
// host points {v, h} in pixels of the current port, made by the display
// driver. Every hook goes through the current table, so a chart draws the
// same on the screen, zoomed, in preview and in PostScript.
#ifndef VORLA_VT_GRAPHICS_DEVICE_HOOKS_H
#define VORLA_VT_GRAPHICS_DEVICE_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/rect_point.h"

class VtFont;
struct VtFontMetrics;

// Saves the clip (slot 25) and clips to {first.v, first.h, second.v,
// second.h} (slot 26); the clip operation's result.
int host_push_clip(Point first, Point second);
// Selects the font (slot 10); a font that cannot be converted selects the
// device's default font. Slot 10's result.
int16_t host_select_font(VtFont &font);
// Writes the length (at most 253), the characters and a NUL into a
// 256-byte buffer.
void lenstring_from_cstring(LenString *buffer, const char *text);
// A move to the first point, a line to each further one.
void host_draw_polyline(const Point *points, int32_t count);
// The closed polygon through the points, filled and framed: nothing for
// no point, framed only below three points, where no area can be filled.
// The polygon operation's result, 0 when nothing was drawn.
int host_draw_polygon(const Point *points, int32_t count);
// host_draw_polygon on each run of `counts[i]` points in turn.
void host_draw_polygons(const Point *points, const int32_t *counts, int32_t polygons);
// Selects the font, then ascent, cap height, descent, line height and
// leading in port units. -1.
int host_font_metrics(VtFont &font, VtFontMetrics *metrics);

#endif
