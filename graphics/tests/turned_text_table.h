// What the recording-device tests of turned text share: a port of their
// own, characters 7 pixels wide with an ascent of 10, and the pixels of
// the bitmap slot 46 was given, kept past the call.
#ifndef VORLA_GRAPHICS_TESTS_TURNED_TEXT_TABLE_H
#define VORLA_GRAPHICS_TESTS_TURNED_TEXT_TABLE_H

#include <set>
#include <utility>

#include "foundation/pstring.h"
#include "graphics/gfx_state.h"
#include "graphics/glyph_bitmap.h"
#include "graphics/port.h"
#include "graphics/tests/recording_table.h"

struct PStr {
  LenString b[PSTR_MAX_LEN + 2];
  explicit PStr(const char *text) { c_to_pstr(text, b); }
};

// The set pixels {x, y} of the last bitmap slot 46 drew.
inline std::set<std::pair<int, int>> turned_drawn;

inline int turned_keep_drawn(const GlyphBitmap *b, const Point *p) {
  turned_drawn.clear();
  for (int y = 0; y < b->rows; y++)
    for (int x = 0; x < b->width; x++)
      if (glyph_bitmap_pixel(b, x, y)) turned_drawn.insert({x, y});
  return recording_device_ops().draw_bitmap(b, p);
}

class TurnedTextTable : public RecordingTable {
 protected:
  void SetUp() override {
    RecordingTable::SetUp();
    saved_port_ = current_port;
    current_port = &port_;
    saved_char_width_ = recording_char_width;
    recording_char_width = 7;
    recording_metric = 10;
    dev_ops->draw_bitmap = turned_keep_drawn;
    turned_drawn.clear();
  }
  void TearDown() override {
    while (gfx_pop_state()) {
    }
    gfx_mapping_on = 0;
    recording_char_width = saved_char_width_;
    current_port = saved_port_;
    RecordingTable::TearDown();
  }

  Port port_{};
  Port *saved_port_ = nullptr;
  int32_t saved_char_width_ = 0;
};

#endif
