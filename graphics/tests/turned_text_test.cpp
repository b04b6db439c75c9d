// Turned text on the recording device: where the anchor goes for each
// alignment, which slots draw it (transformed text when the device can,
// else a bitmap turned a quarter), and the state the measuring meets.
#include "graphics/turned_text.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/glyph_bitmap.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/tests/turned_text_table.h"
#include "graphics/xdev_ops.h"
#include "testsupport/recording_device.h"

namespace {

constexpr int SLOT_TEXT_WIDTH = 14;
constexpr int SLOT_ASCENT = 15;
constexpr int SLOT_TO_BITMAP = 45;
constexpr int SLOT_DRAW_BITMAP = 46;
constexpr int SLOT_TRANSFORMED = 47;
constexpr int SLOT_CAN_TRANSFORM = 48;

// What slot 45 renders: a 3 x 2 bitmap with pixels (0, 0) and (2, 1).
int render_three_by_two(GlyphBitmap *b, const LenString *s) {
  recording_device_ops().text_to_bitmap(b, s);
  if (!glyph_bitmap_alloc(b, 3, 2)) return 0;
  glyph_bitmap_set(b, 0, 0);
  glyph_bitmap_set(b, 2, 1);
  return 1;
}

// A port in twips.
class TurnedText : public TurnedTextTable {
 protected:
  void SetUp() override {
    TurnedTextTable::SetUp();
    port_.metric_unit = METRIC_UNIT_TWIPS;
    dev_ops->text_to_bitmap = render_three_by_two;
  }
};

TEST_F(TurnedText, TheAnchorMovesByTheAlignment) {
  struct Case {
    int flags;
    int64_t v, h;
  };
  // "abcd": width 28, ascent 10; the anchor is (100, 50).
  const Case cases[] = {
      {0, 100, 50},
      {TURNED_CENTRE, 114, 50},
      {TURNED_END, 128, 50},
      {TURNED_CENTRE | TURNED_END, 128, 50},
      {TURNED_HALF_ASCENT, 100, 55},
      {TURNED_ASCENT, 100, 60},
      {TURNED_ASCENT | TURNED_HALF_ASCENT | TURNED_CENTRE, 114, 60},
  };
  for (const Case &c : cases) {
    recorded_calls.clear();
    EXPECT_EQ(gfx_draw_text_vertical(100, 50, PStr("abcd").b, c.flags), 1);
    const Calls t = recorded_of(SLOT_TRANSFORMED);
    ASSERT_EQ(t.size(), 1u) << c.flags;
    // The point, scales 1.0 and 1.0 (in thousandths), a quarter turn, no slant.
    EXPECT_EQ(t[0], (std::vector<int64_t>{SLOT_TRANSFORMED, c.v, c.h, 1000, 1000, 900, 0}))
        << c.flags;
    EXPECT_EQ(recorded_calls.back().text, "abcd");
  }
}

TEST_F(TurnedText, WithoutTransformedTextTheBitmapIsTurnedAndPlacedAboveTheAnchor) {
  struct Case {
    const char *name;
    bool has_transform;
    int can_transform;
  };
  const Case cases[] = {{"slot 48 answers 0", true, 0}, {"no slot 47", false, 1}};
  for (const Case &c : cases) {
    if (!c.has_transform) dev_ops->text_transformed = nullptr;
    if (c.can_transform == 0) dev_ops->can_transform_text = [] { return 0; };
    recorded_calls.clear();
    turned_drawn.clear();
    EXPECT_EQ(gfx_draw_text_vertical(100, 50, PStr("abcd").b, 0), 1) << c.name;
    EXPECT_TRUE(recorded_of(SLOT_TRANSFORMED).empty()) << c.name;
    ASSERT_EQ(recorded_of(SLOT_TO_BITMAP).size(), 1u) << c.name;
    // The top-left corner: up by the width (28), left by the ascent (10).
    const Calls draw = recorded_of(SLOT_DRAW_BITMAP);
    ASSERT_EQ(draw.size(), 1u) << c.name;
    EXPECT_EQ(draw[0], (std::vector<int64_t>{SLOT_DRAW_BITMAP, 72, 40})) << c.name;
    // The 3 x 2 rendering turned: (0, 0) to (0, 2), (2, 1) to (1, 0).
    EXPECT_EQ(turned_drawn, (std::set<std::pair<int, int>>{{0, 2}, {1, 0}})) << c.name;
    *dev_ops = recording_device_ops();
    dev_ops->text_to_bitmap = render_three_by_two;
    dev_ops->draw_bitmap = turned_keep_drawn;
  }
}

TEST_F(TurnedText, NothingIsDrawnWithoutTheSlotsOrTheText) {
  dev_ops->text_transformed = nullptr;
  EXPECT_EQ(gfx_draw_text_vertical(1, 1, PStr("").b, 0), 0);
  EXPECT_EQ(gfx_draw_text_vertical(1, 1, nullptr, 0), 0);
  dev_ops->draw_bitmap = nullptr;
  EXPECT_EQ(gfx_draw_text_vertical(1, 1, PStr("a").b, 0), 0);
  dev_ops->text_to_bitmap = [](GlyphBitmap *, const LenString *) { return 0; };
  dev_ops->draw_bitmap = turned_keep_drawn;
  EXPECT_EQ(gfx_draw_text_vertical(1, 1, PStr("a").b, 0), 0);
  EXPECT_TRUE(recorded_of(SLOT_DRAW_BITMAP).empty());
}

TEST_F(TurnedText, TheMetricsAreMeasuredInPixelsWithTheMappingOff) {
  ASSERT_EQ(gfx_push_state(), 1);
  const Rect viewport{0, 0, 100, 200};
  ASSERT_EQ(gfx_push_viewport(&viewport), 1);
  gfx_set_mapping(0, 0, 1000, 2000, 0);
  ASSERT_EQ(gfx_mapping_on, 1);
  EXPECT_EQ(gfx_draw_text_vertical(1000, 500, PStr("ab").b, 0), 1);
  for (int slot : {SLOT_TEXT_WIDTH, SLOT_ASCENT, SLOT_CAN_TRANSFORM, SLOT_TRANSFORMED}) {
    bool seen = false;
    for (const DeviceCall &c : recorded_calls) {
      if (c.slot != slot) continue;
      seen = true;
      EXPECT_EQ(c.mapping_on, 0) << slot;
      if (slot == SLOT_TEXT_WIDTH || slot == SLOT_ASCENT) {
        EXPECT_EQ(c.metric_unit, METRIC_UNIT_PORT) << slot;
      }
    }
    EXPECT_TRUE(seen) << slot;
  }
  // The world's top-left corner is the viewport's top-left.
  EXPECT_EQ(recorded_of(SLOT_TRANSFORMED)[0][1], 0);
  EXPECT_EQ(recorded_of(SLOT_TRANSFORMED)[0][2], 50);
  EXPECT_EQ(gfx_mapping_on, 1);
  EXPECT_EQ(port_.metric_unit, METRIC_UNIT_TWIPS);
}

}  // namespace
