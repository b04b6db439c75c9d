// Text in a face of the 3D box on the recording device, seen through
// small projections of the tests' own: the baseline angle and slant the
// transformed text gets, and the glyph bitmap laid onto the projected
// face, sized by its edges.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/glyph_bitmap.h"
#include "graphics/port.h"
#include "graphics/tests/turned_text_table.h"
#include "graphics/turned_text.h"
#include "graphics/turned_text_impl.h"
#include "testsupport/recording_device.h"

namespace {

constexpr int SLOT_SET_FONT = 10;
constexpr int SLOT_DRAW_BITMAP = 46;
constexpr int SLOT_TRANSFORMED = 47;

// The projections: turned by `turn` degrees counter-clockwise, slanted by
// `shear` (v grows by shear x h), or scaled by `zoom`; the map turns the
// world's y axis down onto a 200-pixel port.
double turn = 0, shear = 0, zoom = 1;
int project(Point3 *p) {
  const double a = turn * M_PI / 180, h = p->h, v = p->v + shear * p->h;
  p->h = static_cast<int32_t>(std::lround(zoom * (h * std::cos(a) - v * std::sin(a))));
  p->v = static_cast<int32_t>(std::lround(zoom * (h * std::sin(a) + v * std::cos(a))));
  return 1;
}
int map(Point3 *p) {
  project(p);
  p->v = 200 - p->v;
  return 1;
}
const PlaneProjection kProjection{project, map};

// Width 70, ascent 10, descent 3 at the unscaled size.
constexpr PlaneTextFont kFont{70, 17280, 10, 3};

// Slot 45 renders a bitmap of 7 x 13 set pixels.
int render_block(GlyphBitmap *b, const LenString *s) {
  recording_device_ops().text_to_bitmap(b, s);
  if (!glyph_bitmap_alloc(b, 7, 13)) return 0;
  for (int y = 0; y < 13; y++)
    for (int x = 0; x < 7; x++) glyph_bitmap_set(b, x, y);
  return 1;
}

// The world maps onto itself with its y axis turned down over 1000
// pixels.
class PlaneText : public TurnedTextTable {
 protected:
  void SetUp() override {
    TurnedTextTable::SetUp();
    turn = shear = 0;
    zoom = 1;
    ASSERT_EQ(gfx_push_state(), 1);
    const Rect viewport{0, 0, 1000, 1000};
    ASSERT_EQ(gfx_push_viewport(&viewport), 1);
    gfx_set_mapping(0, 0, 1000, 1000, 0);
    gfx_mapping_on = 0;
  }
  void use_bitmaps() {
    dev_ops->text_transformed = nullptr;
    dev_ops->text_to_bitmap = render_block;
    dev_ops->draw_bitmap = turned_keep_drawn;
  }
};

// Tenths of a degree between two angles, the short way round.
int64_t turn_between(int64_t a, int64_t b) {
  const int64_t d = ((a - b) % 3600 + 3600) % 3600;
  return d > 1800 ? 3600 - d : d;
}

TEST_F(PlaneText, TransformedTextFollowsTheProjectedBaselineAndSlant) {
  struct Case {
    double turn, shear;
    int16_t text_axis, up_axis;
  };
  const Case cases[] = {
      {0, 0, TEXT_AXIS_X, TEXT_AXIS_Y},   {30, 0, TEXT_AXIS_X, TEXT_AXIS_Y},
      {135, 0, TEXT_AXIS_X, TEXT_AXIS_Y}, {250, 0, TEXT_AXIS_X, TEXT_AXIS_Y},
      {0, 0.5, TEXT_AXIS_X, TEXT_AXIS_Y}, {40, 0, TEXT_AXIS_Y, TEXT_AXIS_X},
  };
  for (const Case &c : cases) {
    turn = c.turn;
    shear = c.shear;
    recorded_calls.clear();
    const PStr text("abcdefghij");
    const TurnedText t{{100, 50, 0}, c.text_axis, c.up_axis, 0, text.b};
    // A text a hundred times as large, whose projected corners round
    // finely enough for angles in tenths of a degree.
    const PlaneTextFont large{7000, 100 * kFont.size, kFont.ascent, kFont.descent};
    EXPECT_EQ(turned_text_in_plane(&t, large, kProjection), 1) << c.turn;
    const Calls calls = recorded_of(SLOT_TRANSFORMED);
    ASSERT_EQ(calls.size(), 1u) << c.turn;
    // The closed form: the projections of the text's direction and of its
    // up direction.
    Point3 origin{0, 0, 0}, along{0, 0, 0}, up{0, 0, 0};
    (c.text_axis == TEXT_AXIS_X ? along.h : along.v) = c.text_axis == TEXT_AXIS_X ? 1000 : -1000;
    (c.up_axis == TEXT_AXIS_X ? up.h : up.v) = 1000;
    project(&origin);
    project(&along);
    project(&up);
    const auto degrees = [&](const Point3 &to) {
      return std::lround(std::atan2(to.v - origin.v, to.h - origin.h) * 1800 / M_PI);
    };
    const int64_t angle = degrees(along), slant = degrees(up) - angle - 900;
    EXPECT_LE(turn_between(calls[0][5], angle), 1) << c.turn << " " << c.shear;
    EXPECT_LE(turn_between(calls[0][6], slant), 1) << c.turn << " " << c.shear;
    EXPECT_GE(calls[0][6], 0);
    EXPECT_LT(calls[0][6], 3600);
    EXPECT_EQ(recorded_calls.back().text, "abcdefghij");
  }
}

TEST_F(PlaneText, TransformedTextStartsOnItsBaselineAtItsOwnScale) {
  struct Case {
    int flags;
    int64_t v, h;
  };
  // The anchor (100, 50) is (900, 50) on the port; the width is 70, the
  // ascent 10.
  const Case cases[] = {
      {0, 900, 50},
      {TURNED_END, 900, -20},
      {TURNED_CENTRE, 900, 15},
      {TURNED_ASCENT, 910, 50},
      {TURNED_HALF_ASCENT, 905, 50},
  };
  for (const Case &c : cases) {
    recorded_calls.clear();
    const PStr text("abcdefghij");
    const TurnedText t{{100, 50, 0}, TEXT_AXIS_X, TEXT_AXIS_Y, c.flags, text.b};
    EXPECT_EQ(turned_text_in_plane(&t, kFont, kProjection), 1);
    const Calls calls = recorded_of(SLOT_TRANSFORMED);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<int64_t>{SLOT_TRANSFORMED, c.v, c.h, 1000, 1000, 0, 0}))
        << c.flags;
  }
}

TEST_F(PlaneText, TheGlyphSizeIsTheLongerProjectedUpEdge) {
  struct Case {
    const char *name;
    double zoom;
    bool slot48_present_answering_0;
    int64_t size;
  };
  const Case cases[] = {
      {"the face's own height", 1, false, 13},
      {"slot 48 answers 0", 1, true, 13},
      {"twice as large", 2, false, 26},
      {"coinciding corners", 0, false, 5},
      {"one below the largest", 254 / 13.0, false, 254},
      {"one past the largest", 256 / 13.0, false, 255},
      {"very large", 1000, false, 255},
  };
  for (const Case &c : cases) {
    use_bitmaps();
    if (c.slot48_present_answering_0) {
      dev_ops->text_transformed = recording_device_ops().text_transformed;
      dev_ops->can_transform_text = [] { return 0; };
    }
    zoom = c.zoom;
    port_.font_size = 9;
    recorded_calls.clear();
    const PStr text("abcdefghij");
    const TurnedText t{{100, 50, 0}, TEXT_AXIS_X, TEXT_AXIS_Y, 0, text.b};
    turned_text_in_plane(&t, kFont, kProjection);
    EXPECT_TRUE(recorded_of(SLOT_TRANSFORMED).empty()) << c.name;
    // The size for the rendering, then the port's own again.
    const Calls fonts = recorded_of(SLOT_SET_FONT);
    ASSERT_EQ(fonts.size(), 2u) << c.name;
    EXPECT_EQ(fonts[0][2], c.size) << c.name;
    EXPECT_EQ(fonts[1][2], 9) << c.name;
    *dev_ops = recording_device_ops();
  }
}

TEST_F(PlaneText, TextOnTheFrontFaceLiesInTheBoxOfItsProjectedCorners) {
  use_bitmaps();
  const PStr text("abcdefghij");
  const TurnedText t{{100, 50, 0}, TEXT_AXIS_X, TEXT_AXIS_Y, 0, text.b};
  ASSERT_EQ(turned_text_in_plane(&t, kFont, kProjection), 1);
  // Corners (97, 50) to (110, 120) in the world: rows 90 to 103 and
  // columns 50 to 120 on the port.
  const Calls calls = recorded_of(SLOT_DRAW_BITMAP);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<int64_t>{SLOT_DRAW_BITMAP, 90, 50}));
  std::set<int> rows, columns;
  for (auto [x, y] : turned_drawn) {
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 70);
    EXPECT_GE(y, 0);
    EXPECT_LE(y, 13);
    rows.insert(y);
    columns.insert(x);
  }
  // The block covers the face: every column, and its rows but where the
  // scaling of 13 glyph rows onto 14 pixel rows leaves one out.
  EXPECT_EQ(columns.size(), 71u);
  EXPECT_GE(rows.size(), 13u);
  EXPECT_TRUE(rows.count(0) && rows.count(13));
}

// A side view: depth runs up the port, the way the x axis runs across.
int side_project(Point3 *p) {
  p->v += p->depth;
  return 1;
}
int side_map(Point3 *p) {
  side_project(p);
  p->v = 200 - p->v;
  return 1;
}
const PlaneProjection kSideProjection{side_project, side_map};

TEST_F(PlaneText, TextAlongDepthStandingOnTheXAxisHangsFromItsAnchor) {
  use_bitmaps();
  const PStr text("abcdefghij");
  const TurnedText t{{100, 50, 0}, TEXT_AXIS_Z, TEXT_AXIS_X, 0, text.b};
  ASSERT_EQ(turned_text_in_plane(&t, kFont, kSideProjection), 1);
  // Depth 0 to 70 from v 100: rows 30 to 100. Across, the box hangs
  // from x 50 less the ascent: columns 40 to 53, not 47 to 60.
  const Calls calls = recorded_of(SLOT_DRAW_BITMAP);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<int64_t>{SLOT_DRAW_BITMAP, 30, 40}));
}

TEST_F(PlaneText, NothingIsDrawnForNoTextOrAxesThatMakeNoFace) {
  const PStr empty(""), text("a");
  const TurnedText cases[] = {
      {{0, 0, 0}, TEXT_AXIS_X, TEXT_AXIS_Y, 0, empty.b},
      {{0, 0, 0}, TEXT_AXIS_X, TEXT_AXIS_Y, 0, nullptr},
      {{0, 0, 0}, TEXT_AXIS_X, TEXT_AXIS_X, 0, text.b},
      {{0, 0, 0}, TEXT_AXIS_X, 3, 0, text.b},
  };
  for (const TurnedText &t : cases) EXPECT_EQ(turned_text_in_plane(&t, kFont, kProjection), 0);
  EXPECT_TRUE(recorded_calls.empty());
}

}  // namespace
