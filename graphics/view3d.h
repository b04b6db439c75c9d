// Three-dimensional drawing: a box of integer world points {v, h, depth}
// (v up, h across, depth into the box) is turned about the vertical axis,
// tilted by an elevation, optionally seen in perspective, and fitted into
// the current viewport through the graphics state. Faces are shaded by an
// ambient level plus directional lights. Everything is fixed point: angles
// in tenths of a degree, rotation coefficients in 16.16, directions and
// shades in 1/16384 (VIEW3D_ONE is 1.0). Products are taken in 64 bits, so
// worlds and radii of any 32-bit size turn without wrapping.
#ifndef VORLA_GRAPHICS_VIEW3D_H
#define VORLA_GRAPHICS_VIEW3D_H

#include <algorithm>
#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/rect_point.h"
#include "graphics/device.h"
#include "sheet/color_spec.h"

constexpr int32_t VIEW3D_ONE = 16384;

// How the box is seen: rotation in degrees 0..359 about the vertical axis,
// elevation -90..90, the eye across and up in percent of the projected
// width and height, and its distance in percent of the projected depth
// (50..1000; above 1000 the projection is parallel).
struct View3D {
  int16_t rotation, elevation;
  int16_t eye_h_percent, eye_v_percent;
  int16_t eye_distance;
};
constexpr int16_t VIEW3D_PARALLEL = 1001;
constexpr View3D VIEW3D_DEFAULT = {30, 30, 50, 50, 300};

// One light of a shading record: its direction (x across, y up, z depth)
// and its intensity, -1..1.
struct ShadingLight {
  double x, y, z, intensity;
};

// How faces are shaded: the ambient intensity (1.0 full colour), the level
// 0..255 of the pens that outline shaded faces (any other value, normally
// SHADING_LEVEL_OFF, draws outlines at width 0), and the lights (owned by
// the record's holder).
struct ShadingRecord {
  double intensity;
  int16_t level;
  int16_t item_count;
  ShadingLight *items;
};
constexpr int16_t SHADING_LEVEL_OFF = 256;

// A pen: a colour pair and a width in twips, as the set-pen slot takes
// them.
struct PenRecord {
  ColorPair colors;
  int32_t width;
};

// The projection in force: rotation coefficients (16.16), the offsets
// subtracted after turning (the centre of perspective), the eye's depth
// when perspective is on, and the scales of 3D text.
struct Projection3D {
  int32_t a, b, c, d, e, f, g, h;
  int32_t offset_h, offset_v;
  int16_t perspective;
  int32_t eye_distance;
  double reference_scale;
  int32_t text_scale;
};

// A directional light: a direction of length VIEW3D_ONE and an intensity
// in 1/16384.
struct Light3D {
  Point3 direction;
  int16_t intensity;
};

// The shading in force: the ambient shade, the outline pens' shade (-1:
// off), the lights and the shades of the six axis-aligned
// faces of the box, indexes 1 to 6, for callers that pass a fixed index.
struct Shading3D {
  int16_t ambient;
  int16_t edge_shade;
  int16_t light_count;
  Light3D *lights;
  int16_t face_shades[7];
};

// The 64-bit value saturated into 32 bits.
inline int32_t gfx_clamp32(int64_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// Sums of 32-bit products, which may need more than 64 bits.
__extension__ typedef __int128 WideProduct;

// Projection

// Sets the projection for the box spanned by origin and origin + extent
// seen through `view`, then the graphics state's world rectangle to the
// projected box (the aspect kept when asked), and resets the shading (no
// lights, full ambient). Until the first call points are seen from the
// front: depth dropped, v and h unchanged.
void gfx_set_3d_view(const Point3 *origin, const Point3 *extent, const View3D *view,
                     int16_t keep_aspect);
// The reference scale of 3D text, from the local mapping and the current
// port's zoomed resolution (it stays when either is missing).
void gfx_update_3d_scale();
// Turns the point and subtracts the offsets; in and out may be the same.
void gfx_rotate_3d(const Point3 *in, Point3 *out);
// The turned point's image {v, h}, divided by its distance from the eye
// when perspective is on; 0 when the point lies at or behind the eye (out
// is then unchanged), else 1.
int gfx_perspective(const Point3 *turned, Point *out);
// Turns then divides; 0 for a point at or behind the eye.
int gfx_project_3d(const Point3 *in, Point *out);
// gfx_project_3d in place (depth unchanged).
int gfx_project_point(Point3 *point);
// Projects, then maps v and h through the local mapping while
// gfx_mapping_on is set.
int gfx_map_point_3d(Point3 *point);
// The least and greatest v, h and turned depth of the eight projected
// corners.
void gfx_3d_box_bounds(const Point3 corners[8], Point3 *min, Point3 *max);
// The projection in force (read only).
const Projection3D *gfx_projection();

// Text in 3D charts

// Selects the font for 3D text (a copy is kept, its name too) and measures
// it at 12 points in twips; the scaled size follows the text scale.
void gfx_set_font_scaled(const FontRequest *font);
// The width of the text in that font at its scaled size.
int32_t gfx_text_width_scaled(const LenString *text);
// The scaled size and the ascent, descent and leading of the last
// gfx_set_font_scaled.
struct ScaledFont3D {
  int32_t size, ascent, descent, leading;
};
const ScaledFont3D *gfx_scaled_font();

// Shading

// Sets the shading from the record, or with none full ambient, no edge
// shade and no lights. Lights without a direction are dropped; the
// clamped intensity and the direction scaled to its longest component
// are written back into each item. When the lights cannot be allocated
// only the ambient shades.
void gfx_set_shading(ShadingRecord *record);
// The shading in force (read only).
const Shading3D *gfx_shading();
// The shade of the face through the turned points A, B, C: -1 when the
// back-face test is asked and their projection turns clockwise (or a
// point lies behind the eye); the fixed shade `index` (1..6) when given;
// else the ambient plus the lights on the face's normal.
int32_t gfx_face_shade(const Point3 *a, const Point3 *b, const Point3 *c, int index, int back_face);
// The ambient plus every light shining on the unit normal, 0..16384.
int32_t gfx_light_shade(const Point3 *normal);
// gfx_face_shade of the three points turned first.
int32_t gfx_is_front_facing(const Point3 *a, const Point3 *b, const Point3 *c, int index,
                            int back_face);
// The colour pair scaled by the shade into `out` (a static record when
// null), patterns kept, each byte within 0..255. Shade -1 or a colour of
// pattern 0 writes only pattern 0 (nothing drawn). Null colour: null.
const ColorPair *color_scale_shade(const ColorPair *color, ColorPair *out, int32_t shade);
// The pen of a shaded face's outline into `out` (a static record when
// null): the edge shade applied, or width 0 while the edge shade is off.
// Null pen: null.
const PenRecord *gfx_shade_fill(const PenRecord *pen, PenRecord *out);

// Vectors {v, h, depth} in 1/16384

// The vector scaled to length 16384 (the null vector stays null).
Point3 vec_normalize(const Point3 &u);
int32_t vec_dot(const Point3 &a, const Point3 &b);
Point3 vec_cross(const Point3 &a, const Point3 &b);
// b - a, scaled to length 16384 (without overflow for any 32-bit points).
Point3 vec_direction(const Point3 &a, const Point3 &b);

#endif
