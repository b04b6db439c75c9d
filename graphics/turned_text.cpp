// Text turned a quarter counter-clockwise (slot 13), and what both kinds
// of turned text share.
#include "graphics/turned_text.h"

#include "foundation/pstring.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/glyph_bitmap.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/turned_text_impl.h"
#include "graphics/xdev_ops.h"
#include "graphics/zoom.h"

namespace {

// Slot 47 turns by this (tenths of a degree): the text runs upwards.
constexpr int32_t kQuarterTurn = 900;

// The text rendered flat, turned, and drawn with its top-left corner at
// the point.
int draw_turned_bitmap(const LenString *text, Point top_left) {
  GlyphBitmap flat{}, turned{};
  int result = 0;
  if (dev_ops->text_to_bitmap(&flat, text) && glyph_bitmap_turn(&flat, &turned))
    result = dev_ops->draw_bitmap(&turned, &top_left);
  glyph_bitmap_free(&flat);
  glyph_bitmap_free(&turned);
  return result;
}

}  // namespace

bool turned_can_transform() {
  return dev_ops->text_transformed != nullptr && dev_ops->can_transform_text != nullptr &&
         dev_ops->can_transform_text() != 0;
}

bool turned_has_bitmaps() {
  return dev_ops->text_to_bitmap != nullptr && dev_ops->draw_bitmap != nullptr;
}

TurnedRealDevice turned_real_enter(Port *port) {
  TurnedRealDevice saved{port, gfx_mapping_on, port->metric_unit, zoom_depth(port) > 0};
  gfx_mapping_on = 0;
  if (saved.zoom_left) zoom_pop_mapping(port);
  port->metric_unit = METRIC_UNIT_PORT;
  return saved;
}

void turned_real_leave(const TurnedRealDevice &saved) {
  saved.port->metric_unit = saved.metric_unit;
  if (saved.zoom_left) zoom_push_mapping(saved.port, nullptr, nullptr, nullptr, nullptr, nullptr);
  gfx_mapping_on = saved.mapping_on;
}

int gfx_draw_text_vertical(int32_t v, int32_t h, const LenString *text, int flags) {
  Port *port = current_port;
  if (port == nullptr || dev_ops == nullptr || text == nullptr || text[0] == 0) return 0;
  Point anchor{v, h};
  if (gfx_mapping_on) gfx_map_point(gfx_device_mapping, &anchor);
  const TurnedRealDevice saved = turned_real_enter(port);
  const int32_t width = dev_ops->text_width(text), ascent = dev_ops->font_ascent();
  turned_real_leave(saved);
  // The anchor is in pixels now: the mapping stays off for the drawing.
  gfx_mapping_on = 0;
  if (flags & TURNED_ASCENT)
    anchor.h += ascent;
  else if (flags & TURNED_HALF_ASCENT)
    anchor.h += ascent / 2;
  if (flags & TURNED_END)
    anchor.v += width;
  else if (flags & TURNED_CENTRE)
    anchor.v += width / 2;
  int result = 0;
  if (turned_can_transform()) {
    char c_text[PSTR_MAX_LEN + 1];
    result =
        dev_ops->text_transformed(pstr_to_c_buf(text, c_text), anchor, 1.0, 1.0, kQuarterTurn, 0);
  } else if (turned_has_bitmaps()) {
    // Column h is the baseline, row v the start of the text.
    result = draw_turned_bitmap(text, Point{anchor.v - width, anchor.h - ascent});
  }
  gfx_mapping_on = saved.mapping_on;
  return result;
}
