/*
 * Holds one prototype DrawObject per kind in a static table, filled from an ObjectDefaults and
 * handed out as const pointers. A caller passes object_defaults_standard's values, or its own, to
 * init_object_templates, which writes them into the type-dependent fields. The lookup does not
 * check that the table was filled, so the initialisation has to come first.
 */
#include "objects/object_templates.h"

#include <cstring>

#include "foundation/byteorder.h"
#include "objects/frames/anchor.h"
#include "sheet/chart_hooks.h"
#include "sheet/draw_object.h"

namespace {

// The templates of kinds 2 to 10: only init_object_templates writes them.
DrawObject templates[OBJECT_PICTURE - OBJECT_CONTROL_HOST + 1];

// Where a polygon starts: a pentagon in frame units (vertical first), shared by every
// polygon made from the template until it takes its own points.
RecPoint default_points[] = {
    {1500, 2500}, {1500, 13000}, {15000, 15000}, {15000, 1500}, {9000, 7500}};

// Bytes go out little-endian, so a word's top byte lands last: 0x14000000 is stored as 00 00 00
// 14.
void put_pair(uint8_t raw[8], const uint32_t words[2]) {
  le_put_u32(raw, words[0]);
  le_put_u32(raw + 4, words[1]);
}

void set_fill_and_pen(DrawObject *t, const ObjectDefaults &d) {
  put_pair(t->pen_raw, d.fill);
  put_pair(t->pen.raw, d.pen);
  t->pen.value = d.pen_width;
}

// `face` takes the place of words[4], which is not read; the other eight words keep their order.
void set_frame_style(RecStyle *style, const int32_t words[9], uint32_t face) {
  le_put_u32(style->raw1, static_cast<uint32_t>(words[0]));
  le_put_u32(style->raw1 + 4, static_cast<uint32_t>(words[1]));
  le_put_u32(style->raw2, static_cast<uint32_t>(words[2]));
  le_put_u32(style->raw2 + 4, static_cast<uint32_t>(words[3]));
  le_put_u32(style->group.raw, face);
  le_put_u32(style->group.raw + 4, static_cast<uint32_t>(words[5]));
  style->group.value = words[6];
  style->value1 = words[7];
  style->value2 = words[8];
}

}  // namespace

ObjectDefaults object_defaults_standard() {
  ObjectDefaults d{};
  d.fill[0] = 0x14000000;
  d.fill[1] = 0x01ffffff;
  d.pen[0] = 0x01000000;
  d.pen[1] = 0x01ffffff;
  d.pen_width = 5;
  d.arrow_size = 540;
  const int32_t frame[9] = {0x14000000, 0x04ffffff, 0x01000000, -1, 0x01000000,
                            0x01ffffff, 5,          20,         20};
  std::memcpy(d.frame, frame, sizeof frame);
  d.face_color = 0x01000000;
  return d;
}

void init_object_templates(const ObjectDefaults &d) {
  for (int type = OBJECT_CONTROL_HOST; type <= OBJECT_PICTURE; type++) {
    DrawObject &t = templates[type - OBJECT_CONTROL_HOST];
    // Resetting the whole object first means a second call leaves nothing from the earlier
    // defaults.
    t = DrawObject{};
    t.type = static_cast<uint16_t>(type);
  }
  DrawObject &line = templates[OBJECT_LINE - OBJECT_CONTROL_HOST];
  set_fill_and_pen(&line, d);
  line.words[0] = d.arrow_size;
  DrawObject &arc = templates[OBJECT_ARC - OBJECT_CONTROL_HOST];
  set_fill_and_pen(&arc, d);
  // Byte 3 is the top byte of the first fill word, the pattern. It must be cleared after
  // set_fill_and_pen, which has just written it.
  arc.pen_raw[3] = 0;  // an arc starts unfilled
  arc.arc_point = {FRAME_UNITS, 0};
  arc.words[0] = 0;
  // The sweep is in tenths of a degree: 900 is a quarter turn from start angle 0.
  arc.words[1] = 900;
  set_fill_and_pen(&templates[OBJECT_KIND_7 - OBJECT_CONTROL_HOST], d);
  set_frame_style(&templates[OBJECT_KIND_8 - OBJECT_CONTROL_HOST].fill, d.frame, d.face_color);
  DrawObject &polygon = templates[OBJECT_POLYGON - OBJECT_CONTROL_HOST];
  set_fill_and_pen(&polygon, d);
  polygon.words[0] = SHAPE_CLOSED;
  polygon.words[1] = d.arrow_size;
  polygon.words[2] = sizeof default_points / sizeof default_points[0];
  // A plain copy of this template still points at the static array, so that pointer must not be
  // freed.
  polygon.points = default_points;
  chart_hooks.start();
}

const DrawObject *object_template(int type) {
  if (type < OBJECT_CONTROL_HOST || type > OBJECT_PICTURE) return nullptr;
  return &templates[type - OBJECT_CONTROL_HOST];
}
