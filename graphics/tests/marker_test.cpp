// Point markers through the recording device: the strokes of every kind,
// the pen around them, and the three ways sizes are taken.
#include "graphics/marker.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/tests/recording_table.h"
#include "graphics/zoom.h"

namespace {

// Draws markers into a recording table and compares the exact device calls. A recorded call is a
// slot number followed by its arguments, with points given as v then h. Slot 8 starts a stroke,
// slot 7 carries it on, and slot 4 sets the pen. The fixture installs a port of its own, and
// strokes() checks the pen calls at both ends before returning the shapes between them.
constexpr uint32_t kRgb = 0x3366cc;
constexpr int64_t kPenWord = 0x013366cc;  // the colour, solid
constexpr int64_t kWhiteWord = 0x01ffffff;

// Centre (1000, 2000), pen 20 and size 220 at 1440 dpi: half pen 10,
// extents 100 either way.
const Calls kX = {{8, 929, 1929}, {7, 1071, 2071}, {8, 1071, 1929}, {7, 929, 2071}};
// Runs the full 100 along both axes, where kX stops at 71 (100 / sqrt 2) so that its arms are 100
// long. Kind 12 pairs this one with the square.
const Calls kCornerX = {{8, 900, 1900}, {7, 1100, 2100}, {8, 1100, 1900}, {7, 900, 2100}};
const Calls kPlus = {{8, 1000, 1900}, {7, 1000, 2100}, {8, 900, 2000}, {7, 1100, 2000}};
// Bounds use half the size with no pen taken off: 1000 - 220 / 2 = 890.
const Calls kCircle = {{37, 890, 1890, 1110, 2110, 0, 1}};
const Calls kSquare = {{31, 890, 1890, 1110, 2110, 0, 1}};
// The tip is 92 from the centre, the base 46 beyond it and 80 to either side: close to
// equilateral, with the marker's point at the centroid.
const Calls kUp = {{8, 908, 2000}, {7, 1046, 1920}, {7, 1046, 2080}, {7, 908, 2000}};
const Calls kDown = {{8, 1092, 2000}, {7, 954, 1920}, {7, 954, 2080}, {7, 1092, 2000}};
const Calls kDiamond = {
    {8, 900, 2000}, {7, 1000, 2100}, {7, 1100, 2000}, {7, 1000, 1900}, {7, 900, 2000}};

class Marker : public RecordingTable {
 protected:
  void SetUp() override {
    RecordingTable::SetUp();
    saved_port_ = current_port;
    port_ = Port{};
    // At 1440 dpi a twip is one pixel, so pen and size reach the calls unscaled.
    port_.resolution_x = port_.resolution_y = 1440;
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = 1440;
    // Colour and width differ from the marker's, so a pen that was not restored would show up in
    // strokes().
    port_.pen_color = color_spec(0x123456, PATTERN_SOLID);
    port_.pen_background = COLOR_WHITE;
    port_.pen_width_twips = 77;
    current_port = &port_;
    gfx_mapping_on = 0;
  }
  void TearDown() override {
    // Drops states a test pushed while the test's port is still current.
    while (gfx_pop_state()) {
    }
    gfx_mapping_on = 0;
    current_port = saved_port_;
    RecordingTable::TearDown();
  }
  // The marker's strokes between the pen it sets and the pen it restores.
  Calls strokes(uint32_t kind, int32_t pen = 20, int32_t size = 220, int32_t v = 1000,
                int32_t h = 2000) {
    recorded_calls.clear();
    EXPECT_EQ(draw_marker((kind << MARKER_KIND_SHIFT) | kRgb, pen, size, v, h), 1);
    Calls calls = recorded();
    // The EXPECT above does not stop the test, and front() and back() need calls to look at.
    if (calls.size() < 2) return {};
    EXPECT_EQ(calls.front(), (std::vector<int64_t>{4, kPenWord, kWhiteWord, pen}));
    EXPECT_EQ(calls.back(), (std::vector<int64_t>{4, 0x01123456, kWhiteWord, 77}));
    return Calls(calls.begin() + 1, calls.end() - 1);
  }
  Port port_{};
  Port *saved_port_ = nullptr;
};

TEST_F(Marker, EveryKindDrawsItsShapes) {
  const struct {
    uint32_t kind;
    Calls shapes;
  } cases[] = {
      {1, kX},
      {2, kPlus},
      {3, kCircle},
      {4, kSquare},
      {5, kUp},
      {6, kDown},
      {7, kDiamond},
      {8, calls_joined({kUp, kDown})},
      {9, calls_joined({kX, kPlus})},
      {10, calls_joined({kX, kCircle})},
      {11, calls_joined({kPlus, kCircle})},
      {12, calls_joined({kCornerX, kSquare})},
      {13, calls_joined({kPlus, kSquare})},
      {14, calls_joined({kX, kDiamond})},
      {15, calls_joined({kPlus, kDiamond})},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(strokes(c.kind), c.shapes) << "kind " << c.kind;
    // Kinds above 15 repeat the table.
    EXPECT_EQ(strokes(c.kind + 15), c.shapes) << "kind " << c.kind + 15;
  }
}

TEST_F(Marker, KindZeroDrawsNothing) {
  // The colour word has no kind bits set, so not even the pen is touched.
  const MarkerSpec marker{10, 10, kRgb, 20, 220};
  EXPECT_EQ(draw_marker_spec(&marker), 0);
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(Marker, PenAsWideAsTheMarkerCollapsesOntoTheCentre) {
  // Half of 220 less half the pen is 0 at 220 and would be negative at 221 and 600, where the
  // extent must stop at 0. Kinds 3 and 4 are left out because their calls hold bounds, not points.
  for (int32_t pen : {220, 221, 600}) {
    for (uint32_t kind : {1u, 2u, 5u, 6u, 7u}) {
      for (const std::vector<int64_t> &call : strokes(kind, pen)) {
        EXPECT_EQ(call[1], 1000) << pen << " kind " << kind;
        EXPECT_EQ(call[2], 2000) << pen << " kind " << kind;
      }
    }
  }
}

TEST_F(Marker, SizesFollowThePortResolution) {
  port_.resolution_x = 720;  // half the pixels across
  // strokes() still expects a pen of 20 in the pen call; the halving shows in the extents alone.
  const Calls plus = strokes(2);
  // Across: pen 10 px, half pen 5, extent 110 / 2 - 5 = 50; down as before.
  const Calls expected = {{8, 1000, 1950}, {7, 1000, 2050}, {8, 900, 2000}, {7, 1100, 2000}};
  EXPECT_EQ(plus, expected);
}

TEST_F(Marker, UnderAZoomMappingSizesStayAndTrianglesTurn) {
  ZoomMapping level{};
  level.active = 1;
  level.depth = 1;
  port_.zoom_mappings = &level;
  port_.resolution_x = port_.resolution_y = 96;  // not used: sizes are taken as they are
  gfx_mapping_on = 1;
  // The triangles swap their v offsets here, so kind 5 records the calls of kDown.
  EXPECT_EQ(strokes(5), kDown);
  EXPECT_EQ(strokes(6), kUp);
  EXPECT_EQ(strokes(2), kPlus);
  EXPECT_EQ(gfx_mapping_on, 1);
  // `level` is a local, so the port must let go of it before it goes out of scope.
  port_.zoom_mappings = nullptr;
}

TEST_F(Marker, AWorldMappingIsAppliedToTheCentreOnly) {
  ASSERT_EQ(gfx_push_state(), 1);
  const Rect viewport{0, 0, 100, 200};
  ASSERT_EQ(gfx_push_viewport(&viewport), 1);
  gfx_set_mapping(0, 0, 7500, 7500, 0);  // world (7500, 7500) is port (0, 200)
  const Calls circle = strokes(3, 20, 220, 7500, 7500);
  // The bounds are (0, 200) plus and minus 110: the size is not scaled by the mapping.
  EXPECT_EQ(circle, (Calls{{37, -110, 90, 110, 310, 0, 1}}));
  // Covers the pen calls too, as recorded_calls still holds the full sequence from strokes().
  for (const DeviceCall &c : recorded_calls) EXPECT_EQ(c.mapping_on, 0) << c.slot;
  EXPECT_EQ(gfx_mapping_on, 1);
}

}  // namespace
