// What the drawing code reads of an object's tail, by type: its fill and
// pen colour pairs, pen width, arrowheads, mirroring, arc angles and
// polygon shape.
#ifndef VORLA_OBJECTS_OBJECT_STYLE_H
#define VORLA_OBJECTS_OBJECT_STYLE_H

#include <cstdint>
#include <cstring>

#include "sheet/border_style.h"
#include "sheet/color_spec.h"
#include "sheet/draw_object.h"

// Bits of a line's flags and a polygon's shape flags.
enum : uint16_t {
  LINE_MIRROR_H = 0x0001,   // the horizontal ends swapped
  LINE_MIRROR_V = 0x0002,   // the vertical ends swapped
  SHAPE_CLOSED = 0x0001,    // polygons: the last point joins the first
  SHAPE_SMOOTHED = 0x0002,  // polygons: a B-spline through the points
  ARROW_AT_START = 0x0040,
  ARROW_AT_END = 0x0080,
};

// Colour word `index` (0 or 1) of an eight-byte colour pair.
inline uint32_t object_colour_word(const uint8_t *pair, int index) {
  uint32_t word;
  std::memcpy(&word, pair + 4 * index, sizeof word);
  return word;
}
inline uint8_t *object_fill_pair(DrawObject *object) { return object->pen_raw; }
inline int object_fill_pattern(const DrawObject *object) {
  return static_cast<int>(object_colour_word(object->pen_raw, 0) >> 24);
}
inline int32_t object_pen_width(const DrawObject *object) { return object->pen.value; }

inline ColorSpec object_colour(const uint8_t *pair, int index) {
  ColorSpec colour;
  std::memcpy(&colour, pair + 4 * index, sizeof colour);
  return colour;
}
// A framed box's nine-word frame style.
inline BorderStyle object_box_style(const DrawObject *object) {
  static_assert(sizeof(BorderStyle) == sizeof(RecStyle));
  BorderStyle style;
  std::memcpy(&style, &object->fill, sizeof style);
  return style;
}

// Lines: arrowhead size in twips, then the flags.
inline int16_t line_arrow_size(const DrawObject *object) { return object->words[0]; }
inline uint16_t line_flags(const DrawObject *object) {
  return static_cast<uint16_t>(object->words[1]);
}
// Arcs: start and sweep in tenths of a degree.
inline int16_t arc_start_angle(const DrawObject *object) { return object->words[0]; }
inline int16_t arc_sweep(const DrawObject *object) { return object->words[1]; }
// Polygons: shape flags, arrowhead size, then the point count.
inline uint16_t polygon_shape_flags(const DrawObject *object) {
  return static_cast<uint16_t>(object->words[0]);
}
inline int16_t polygon_arrow_size(const DrawObject *object) { return object->words[1]; }

// The frame with a line's ends swapped as its flags say: the line runs
// from {out[0], out[1]} to {out[2], out[3]}.
inline void line_ends(const int32_t frame[4], uint16_t flags, int32_t out[4]) {
  out[0] = (flags & LINE_MIRROR_V) ? frame[2] : frame[0];
  out[2] = (flags & LINE_MIRROR_V) ? frame[0] : frame[2];
  out[1] = (flags & LINE_MIRROR_H) ? frame[3] : frame[1];
  out[3] = (flags & LINE_MIRROR_H) ? frame[1] : frame[3];
}

#endif
