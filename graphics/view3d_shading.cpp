// Shading of 3D faces: the ambient level, directional lights, the
// back-face test and the colours of shaded faces and their outlines.
#include <cmath>

#include "foundation/memory.h"
#include "graphics/view3d.h"

namespace {

// Keeps the one shading in force and computes from it the shade of a face, which then scales the
// colours of its fill and outline. gfx_set_shading converts a record to fixed point, copies its
// lights and works out the six fixed face shades through the current projection. gfx_set_3d_view
// resets the shading, so lights have to be set after the view. Shades run up to 16384 for full
// colour, and -1 marks a face or outline that is not shaded.
Shading3D shading = {VIEW3D_ONE, -1, 0, nullptr, {}};

// A real -1..1 in 1/16384, truncated; beyond the range the bound.
int16_t unit_to_fixed(double x) {
  // A NaN would pass through the clamp, and its cast is undefined.
  if (std::isnan(x)) return 0;
  return static_cast<int16_t>(std::trunc(std::clamp(x, -1.0, 1.0) * VIEW3D_ONE));
}

// The light's direction scaled so that its longest component is 16384,
// then to length 16384; false for a light without a direction.
bool light_from_item(ShadingLight *item, Light3D *light) {
  const double m = std::max({std::fabs(item->x), std::fabs(item->y), std::fabs(item->z)});
  // Refuses a zero or infinite direction, which could not be scaled.
  if (!(m > 0) || !std::isfinite(m)) return false;
  // The direction (1, 2, 0) becomes (8192, 16384, 0). Doing this again to the written-back values
  // leaves them unchanged, so a record can be reused.
  item->x = std::trunc(item->x * VIEW3D_ONE / m);
  item->y = std::trunc(item->y * VIEW3D_ONE / m);
  item->z = std::trunc(item->z * VIEW3D_ONE / m);
  // Point3 is ordered v, h, depth, so y comes first.
  const Point3 scaled{static_cast<int32_t>(item->y), static_cast<int32_t>(item->x),
                      static_cast<int32_t>(item->z)};
  light->direction = vec_normalize(scaled);
  light->intensity = unit_to_fixed(item->intensity);
  item->intensity = std::isnan(item->intensity) ? 0.0 : std::clamp(item->intensity, -1.0, 1.0);
  return true;
}

void set_lights(ShadingRecord *record) {
  // The array belongs to the shading and is replaced on each call. With the count at 0 first, an
  // early return leaves ambient light only.
  mem_free_and_null(&shading.lights);
  shading.light_count = 0;
  if (record == nullptr || record->item_count <= 0 || record->items == nullptr) return;
  shading.lights = static_cast<Light3D *>(
      mem_alloc_raw(sizeof(Light3D) * static_cast<size_t>(record->item_count)));
  if (shading.lights == nullptr) return;
  for (int k = 0; k < record->item_count; k++) {
    // A rejected item does not advance the count, so the next one takes its slot and the lights
    // stay packed.
    if (light_from_item(&record->items[k], &shading.lights[shading.light_count])) {
      shading.light_count++;
    }
  }
}

// The shades of the six faces of the box, seen through the projection.
void set_face_shades() {
  const Point3 axes[4] = {{0, 0, 0}, {VIEW3D_ONE, 0, 0}, {0, VIEW3D_ONE, 0}, {0, 0, VIEW3D_ONE}};
  Point3 turned[4];
  // The origin is turned too: the projection's offsets shift all four points alike and cancel in
  // the edge directions.
  for (int k = 0; k < 4; k++) gfx_rotate_3d(&axes[k], &turned[k]);
  const Point3 &o = turned[0], &v = turned[1], &x = turned[2], &z = turned[3];
  // Faces 1 and 4, 2 and 5, and 3 and 6 swap their two axes, which gives them opposite normals.
  const Point3 *faces[7][2] = {{}, {&v, &x}, {&z, &x}, {&v, &z}, {&x, &v}, {&x, &z}, {&z, &v}};
  for (int k = 1; k <= 6; k++) {
    // Index 0 forces a computation; the face's own number would return the table entry being
    // filled.
    shading.face_shades[k] =
        static_cast<int16_t>(gfx_face_shade(faces[k][0], &o, faces[k][1], 0, 0));
  }
}

// Whether the projected triangle turns clockwise (or has no image).
bool faces_away(const Point3 *a, const Point3 *b, const Point3 *c) {
  Point pa, pb, pc;
  if (!gfx_perspective(a, &pa) || !gfx_perspective(b, &pb) || !gfx_perspective(c, &pc)) {
    return true;
  }
  const int64_t d1h = int64_t{pb.h} - pa.h, d1v = int64_t{pb.v} - pa.v;
  const int64_t d2h = int64_t{pc.h} - pb.h, d2v = int64_t{pc.v} - pb.v;
  // The sign of the cross product of edges AB and BC. Their differences need 33 bits, so the
  // products can exceed 64. A triangle without area gives 0 and does not count as facing away.
  return WideProduct{d1h} * d2v - WideProduct{d1v} * d2h < 0;
}

// Byte 200 at shade 8192 becomes 100.
uint8_t scale_byte(uint8_t byte, int32_t shade) {
  return static_cast<uint8_t>(std::clamp<int64_t>(int64_t{byte} * shade / VIEW3D_ONE, 0, 255));
}

}  // namespace

const Shading3D *gfx_shading() { return &shading; }

void gfx_set_shading(ShadingRecord *record) {
  const double intensity = record ? record->intensity : 1.0;
  shading.ambient = unit_to_fixed(intensity);
  const int16_t level = record ? record->level : SHADING_LEVEL_OFF;
  // Level 255 gives 16384 and level 128 gives 8224; -1 stands for any level outside the range.
  shading.edge_shade =
      (level >= 0 && level <= 255) ? static_cast<int16_t>(level * VIEW3D_ONE / 255) : int16_t{-1};
  set_lights(record);
  // Comes last, since the face shades use the ambient and the lights just set.
  set_face_shades();
}

int32_t gfx_face_shade(const Point3 *a, const Point3 *b, const Point3 *c, int index,
                       int back_face) {
  // Tested before the index, so a fixed shade cannot show a face that is turned away.
  if (back_face && faces_away(a, b, c)) return -1;
  if (index >= 1 && index <= 6) return shading.face_shades[index];
  if (shading.light_count == 0) return shading.ambient;
  const Point3 normal = vec_normalize(vec_cross(vec_direction(*a, *b), vec_direction(*b, *c)));
  return gfx_light_shade(&normal);
}

int32_t gfx_light_shade(const Point3 *normal) {
  int32_t s = shading.ambient;
  for (int k = 0; k < shading.light_count; k++) {
    const Light3D &light = shading.lights[k];
    const int32_t d = vec_dot(*normal, light.direction);
    // A light behind the face contributes nothing, whatever the sign of its intensity.
    if (d <= 0) continue;
    // d is the cosine in 1/16384: at 60 degrees, 8192, a light of intensity 8192 adds 4096.
    s += d * light.intensity / VIEW3D_ONE;
    if (s > VIEW3D_ONE) return VIEW3D_ONE;
  }
  return std::max(s, 0);
}

// Takes unturned points, unlike gfx_face_shade, and returns a shade or -1 rather than a yes or no.
int32_t gfx_is_front_facing(const Point3 *a, const Point3 *b, const Point3 *c, int index,
                            int back_face) {
  Point3 turned[3];
  gfx_rotate_3d(a, &turned[0]);
  gfx_rotate_3d(b, &turned[1]);
  gfx_rotate_3d(c, &turned[2]);
  return gfx_face_shade(&turned[0], &turned[1], &turned[2], index, back_face);
}

const ColorPair *color_scale_shade(const ColorPair *color, ColorPair *out, int32_t shade) {
  static ColorPair result;
  if (color == nullptr) return nullptr;
  // The static record is shared, so the next call without an output overwrites it.
  if (out == nullptr) out = &result;
  out->color.flag = shade == -1 ? 0 : color->color.flag;
  // The remaining bytes of the output keep their former values.
  if (out->color.flag == 0) return out;
  out->color.red = scale_byte(color->color.red, shade);
  out->color.green = scale_byte(color->color.green, shade);
  out->color.blue = scale_byte(color->color.blue, shade);
  out->second.red = scale_byte(color->second.red, shade);
  out->second.green = scale_byte(color->second.green, shade);
  out->second.blue = scale_byte(color->second.blue, shade);
  out->second.flag = color->second.flag;
  return out;
}

const PenRecord *gfx_shade_fill(const PenRecord *pen, PenRecord *out) {
  static PenRecord result;
  if (pen == nullptr) return nullptr;
  if (out == nullptr) out = &result;
  if (shading.edge_shade == -1) {
    // The outline is drawn thin in the pen's own colours.
    out->colors = pen->colors;
    out->width = 0;
    return out;
  }
  *out = *pen;
  color_scale_shade(&pen->colors, &out->colors, shading.edge_shade);
  return out;
}
