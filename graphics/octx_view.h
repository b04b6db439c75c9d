// The 3D projection and shading of output contexts, in plain values: the
// context's records are the attribute statement's, the projection's are
// the kernel's, and the two sets are kept apart here.
#ifndef VORLA_GRAPHICS_OCTX_VIEW_H
#define VORLA_GRAPHICS_OCTX_VIEW_H

#include <cstdint>

#include "foundation/rect_point.h"
#include "sheet/color_spec.h"

// The view in the projection's order: rotation, elevation, eye across and
// up (percent), eye distance (percent, above 1000 parallel).
struct OctxView {
  int16_t rotation, elevation, eye_h_percent, eye_v_percent, eye_distance;
};

// Sets the projection of the box and fits it into the viewport.
void octx_view_set(const Point3 *origin, const Point3 *extent, const OctxView *view,
                   int16_t keep_aspect);
// Sets the shading: ambient intensity, outline level and `count` lights of
// four reals (x, y, z, intensity).
void octx_view_shading(double intensity, int16_t level, int count, const double (*lights)[4]);
// Full ambient, no outline shade, no lights.
void octx_view_shading_off();

// 3D paths: the points gfx_move_to and gfx_line_to record.

// A colour pair and, for a pen, its width in twips.
struct OctxPaint {
  ColorSpec color, background;
  int32_t width;
};
// Starts recording a path (the old points dropped); stops recording, the
// points kept.
void octx_path_begin();
void octx_path_stop();
// Draws the recorded path with the pen, the fill or both (null: not
// drawn) and resets it. Two-sided: a face turned away is drawn with its
// points reversed. One-sided: a face turned away is dropped. 1 when drawn.
int octx_path_draw(const OctxPaint *pen, const OctxPaint *fill, int one_sided);

#endif
