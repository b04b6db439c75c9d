// Polylines through the recording device: the buffer, the fill and the
// outline, thin, wide and dashed, with their joins and caps.
#include "graphics/gfx_polyline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/mem_fault.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/tests/recording_table.h"

namespace {

constexpr ColorSpec kFill[2] = {color_spec(0x3366cc, PATTERN_SOLID), COLOR_WHITE};

// The style byte travels in the pattern part of the pen's second colour. At the fixture's 72 dpi a
// pixel is 20 twips, so 60 is a pen of 3 pixels and 80 one of 4.
GfxPen pen_of(int32_t twips, uint8_t style) {
  return GfxPen{COLOR_BLACK, color_spec(0xffffff, style), twips};
}

// A shape the device filled: the points between begin polygon and polygon.
struct Filled {
  std::vector<Point> corners;
  // Reads the first corner unconditionally, so the shape must have at least one; the same holds
  // for max_h.
  int32_t min_h() const {
    int32_t m = corners[0].h;
    for (const Point &p : corners) m = std::min(m, p.h);
    return m;
  }
  int32_t max_h() const {
    int32_t m = corners[0].h;
    for (const Point &p : corners) m = std::max(m, p.h);
    return m;
  }
};

// Slot 34 opens a shape and slot 33 ends it; the moves (8) and lines (7) between them give its
// corners, with v as the first argument and h as the second. Moves and lines outside a polygon are
// left to device_lines.
std::vector<Filled> filled_shapes() {
  std::vector<Filled> out;
  bool open = false;
  for (const DeviceCall &c : recorded_calls) {
    if (c.slot == 34) {
      out.push_back({});
      open = true;
    } else if (open && (c.slot == 7 || c.slot == 8)) {
      out.back().corners.push_back(Point{int32_t(c.args[0]), int32_t(c.args[1])});
    } else if (c.slot == 33) {
      open = false;
    }
  }
  return out;
}

// The device's own lines outside polygons: each run of a move and lines.
std::vector<std::vector<Point>> device_lines() {
  std::vector<std::vector<Point>> out;
  bool in_polygon = false;
  for (const DeviceCall &c : recorded_calls) {
    if (c.slot == 34) in_polygon = true;
    if (c.slot == 33) in_polygon = false;
    if (in_polygon || (c.slot != 7 && c.slot != 8)) continue;
    if (c.slot == 8) out.push_back({});
    out.back().push_back(Point{int32_t(c.args[0]), int32_t(c.args[1])});
  }
  return out;
}

std::vector<DeviceCall> calls_of(int slot) {
  std::vector<DeviceCall> out;
  for (const DeviceCall &c : recorded_calls)
    if (c.slot == slot) out.push_back(c);
  return out;
}

// Puts a port of 72 dpi, unzoomed and without mapping, under the recording device, so that the
// recorded coordinates can be compared directly with the points a case gives. Cases record points,
// draw them, and then read the calls back as slots, shapes, lines or dots.
class Polyline : public RecordingTable {
 protected:
  void SetUp() override {
    RecordingTable::SetUp();
    saved_port_ = current_port;
    port_ = Port{};
    port_.resolution_x = port_.resolution_y = 72;
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = 72;
    current_port = &port_;
    gfx_mapping_on = 0;
    gfx_set_force_miter(0);
  }
  void TearDown() override {
    // Without a pen and a fill nothing is drawn, but the point buffer is still released. This
    // comes first, while the port and the recording table of the case are still in place.
    gfx_draw_polyline(nullptr, nullptr, 0, nullptr, nullptr);  // frees what a case left
    gfx_set_force_miter(0);
    current_port = saved_port_;
    RecordingTable::TearDown();
  }
  static void record(const std::vector<Point> &points) {
    gfx_begin_polyline();
    for (const Point &p : points) gfx_polyline_add_point(p.v, p.h);
  }
  // The calls are cleared after recording and before drawing, so that a case sees only what the
  // drawing itself asked of the device.
  static void draw(const std::vector<Point> &points, const GfxPen &pen, int16_t close = 0,
                   const ColorSpec *fill = nullptr) {
    record(points);
    recorded_calls.clear();
    gfx_draw_polyline(fill, &pen, close, nullptr, nullptr);
  }

  Port port_{};
  Port *saved_port_ = nullptr;
};

TEST_F(Polyline, RepeatsAreKeptOnceAndTheBufferGrowsBy64ThenDoubles) {
  gfx_begin_polyline();
  EXPECT_EQ(gfx_polyline_recording, 1);
  gfx_polyline_add_point(5, 5);
  gfx_polyline_add_point(5, 5);
  EXPECT_EQ(gfx_polyline_count(), 1);
  struct Step {
    int32_t count, capacity;
  };
  // The buffer grows only when a point no longer fits: 64 points fill the first block, the 65th
  // doubles it to 128, and the 1025th takes it from 1024 to 2048.
  const Step steps[] = {{64, 64}, {65, 128}, {1024, 1024}, {1025, 2048}, {2049, 4096}};
  // Each new point has the current count as its v, so it differs from the one before it. A
  // repeated point would not be counted and the loop would not end.
  for (const Step &s : steps) {
    while (gfx_polyline_count() < s.count) gfx_polyline_add_point(gfx_polyline_count(), 0);
    EXPECT_EQ(gfx_polyline_capacity(), s.capacity) << s.count;
  }
  gfx_stop_polyline();
  EXPECT_EQ(gfx_polyline_recording, 0);
  EXPECT_EQ(gfx_polyline_count(), 2049);  // stopping keeps the points
  gfx_draw_polyline(nullptr, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(gfx_polyline_count(), 0);
  EXPECT_EQ(gfx_polyline_capacity(), 0);
}

TEST_F(Polyline, AFailedGrowthDropsThePoints) {
  gfx_begin_polyline();
  // Fills the first block exactly, so that the next point must grow the buffer and meets the armed
  // failure.
  for (int32_t i = 0; i < 64; i++) ASSERT_EQ(gfx_polyline_add_point(i, 0), 1);
  mem_fault_arm(1, false);
  EXPECT_EQ(gfx_polyline_add_point(64, 0), 0);
  mem_fault_disarm();
  EXPECT_EQ(gfx_polyline_count(), 0);
  EXPECT_EQ(gfx_polyline_capacity(), 0);
  EXPECT_EQ(gfx_polyline_add_point(7, 8), 1);  // recording goes on afresh
  EXPECT_EQ(gfx_polyline_count(), 1);
}

TEST_F(Polyline, WithoutMemoryForTheStrokeTheOutlineIsDrawnThin) {
  for (int style : {int{LINE_DASH_WIDE}, 2}) {
    // The points are recorded before the fault is armed, so that the failure falls on the stroke
    // and not on the point buffer. At 80 twips both styles would otherwise give filled shapes;
    // here only pen (4), move (8) and line (7) remain.
    record({{20, 10}, {20, 50}});
    recorded_calls.clear();
    const GfxPen pen = pen_of(80, static_cast<uint8_t>(style));
    mem_fault_arm(1, false);
    gfx_draw_polyline(nullptr, &pen, 0, nullptr, nullptr);
    EXPECT_EQ(mem_fault_disarm(), 1) << style;
    EXPECT_EQ(recorded_slots(), (std::vector<int>{4, 8, 7})) << style;
  }
}

TEST_F(Polyline, WhatIsDrawnFollowsThePointsPenAndFill) {
  const GfxPen pen = pen_of(20, 0);
  struct Case {
    const char *name;
    std::vector<Point> points;
    GfxPen pen;
    const ColorSpec *fill;
    int16_t close;
    std::vector<int> slots;
  };
  const ColorSpec no_fill[2] = {color_spec(0x3366cc, PATTERN_NONE), COLOR_WHITE};
  const Case cases[] = {
      {"one distinct point", {{1, 1}, {1, 1}}, pen, kFill, 1, {}},
      {"thin open", {{1, 1}, {1, 9}, {9, 9}}, pen, kFill, 0, {4, 8, 7, 7}},
      {"thin closed", {{1, 1}, {1, 9}, {9, 9}}, pen, nullptr, 1, {4, 8, 7, 7, 7}},
      {"filled and closed",
       {{1, 1}, {1, 9}, {9, 9}},
       pen,
       kFill,
       1,
       {5, 34, 8, 7, 7, 33, 4, 8, 7, 7, 7}},
      {"fill of kind 0", {{1, 1}, {1, 9}, {9, 9}}, pen, no_fill, 1, {4, 8, 7, 7, 7}},
      {"pen of width 0", {{1, 1}, {1, 9}}, pen_of(0, 0), nullptr, 0, {}},
      {"pen of kind 0",
       {{1, 1}, {1, 9}},
       {color_spec(0, PATTERN_NONE), COLOR_WHITE, 20},
       nullptr,
       0,
       {}},
  };
  for (const Case &c : cases) {
    draw(c.points, c.pen, c.close, c.fill);
    EXPECT_EQ(recorded_slots(), c.slots) << c.name;
    // Drawing ends the recording even in the cases where nothing reaches the device.
    EXPECT_EQ(gfx_polyline_recording, 0) << c.name;
  }
}

TEST_F(Polyline, WideStyleIsThinAtThreePixelsAndQuadrilateralsAtFour) {
  // 60 twips are 3 pixels and still give a plain device line; 80 twips are 4 pixels, the first
  // width here that becomes a filled shape.
  draw({{20, 10}, {20, 50}}, pen_of(60, LINE_DASH_WIDE));
  EXPECT_EQ(recorded_slots(), (std::vector<int>{4, 8, 7}));
  draw({{20, 10}, {20, 50}}, pen_of(80, LINE_DASH_WIDE));
  EXPECT_EQ(recorded_slots(), (std::vector<int>{5, 4, 34, 8, 7, 7, 7, 33}));
  const std::vector<Filled> quads = filled_shapes();
  ASSERT_EQ(quads.size(), 1u);
  // The pen's two pixels either side of the line, butt ends.
  const std::vector<Point> corners = {{18, 10}, {22, 10}, {22, 50}, {18, 50}};
  EXPECT_EQ(quads[0].corners.size(), corners.size());
  for (size_t i = 0; i < corners.size() && i < quads[0].corners.size(); i++) {
    EXPECT_EQ(quads[0].corners[i].v, corners[i].v) << i;
    EXPECT_EQ(quads[0].corners[i].h, corners[i].h) << i;
  }
}

TEST_F(Polyline, DashLengthsFollowTheThicknessClass) {
  // Style 2 at 4 pixels: dashes of 12, gaps of 4, as filled shapes.
  draw({{20, 10}, {20, 74}}, pen_of(80, 2));
  const std::vector<Filled> dashes = filled_shapes();
  ASSERT_EQ(dashes.size(), 4u);
  for (size_t i = 0; i < dashes.size(); i++) {
    EXPECT_EQ(dashes[i].min_h(), 10 + 16 * int32_t(i)) << i;
    EXPECT_EQ(dashes[i].max_h(), 22 + 16 * int32_t(i)) << i;
  }
  // At 3 pixels: lines of 6 and gaps of 6, drawn by the device.
  draw({{20, 10}, {20, 70}}, pen_of(60, 2));
  const std::vector<std::vector<Point>> lines = device_lines();
  ASSERT_EQ(lines.size(), 5u);
  for (size_t i = 0; i < lines.size(); i++) {
    ASSERT_EQ(lines[i].size(), 2u) << i;
    EXPECT_EQ(lines[i][0].h, 10 + 12 * int32_t(i)) << i;
    EXPECT_EQ(lines[i][1].h, 16 + 12 * int32_t(i)) << i;
  }
  // Style 3 at 4 pixels: dots of the pen's size, 8 apart.
  draw({{20, 10}, {20, 50}}, pen_of(80, 3));
  // Dots come through slot 37 as rectangles: v and h of one corner, then of the opposite one. The
  // first is centred on the line's start at 10 and reaches from 8 to 12. The 40 pixels hold five
  // dots, with none on the end point at 50.
  const std::vector<DeviceCall> dots = calls_of(37);
  ASSERT_EQ(dots.size(), 5u);
  for (size_t i = 0; i < dots.size(); i++)
    EXPECT_EQ(dots[i].args,
              (std::vector<int64_t>{18, 8 + 8 * int64_t(i), 22, 12 + 8 * int64_t(i), 1, 0}))
        << i;
}

// Slots and arguments of what the device was asked to draw, leaving out
// the pen and fill, which carry the style byte itself.
std::vector<std::pair<int, std::vector<int64_t>>> drawn() {
  std::vector<std::pair<int, std::vector<int64_t>>> out;
  for (const DeviceCall &c : recorded_calls)
    if (c.slot != 4 && c.slot != 5) out.emplace_back(c.slot, c.args);
  return out;
}

TEST_F(Polyline, DashStylesPastTheLastDrawAsTheLast) {
  const std::vector<Point> points = {{20, 10}, {20, 90}, {60, 90}};
  // One width on each side of the change at 4 pixels, so that both device lines and filled shapes
  // are compared.
  for (int32_t twips : {60, 80}) {
    draw(points, pen_of(twips, LINE_DASH_LAST));
    const auto last = drawn();
    // The style before the last must draw differently, or the equality below would prove nothing.
    draw(points, pen_of(twips, LINE_DASH_LAST - 1));
    EXPECT_NE(drawn(), last) << twips;
    for (int style : {LINE_DASH_LAST + 1, 15}) {
      draw(points, pen_of(twips, static_cast<uint8_t>(style)));
      EXPECT_EQ(drawn(), last) << twips << " " << style;
    }
  }
}

TEST_F(Polyline, ADashRunsOnAroundACorner) {
  // 10 along, then down: the first dash of 12 turns the corner and its
  // two pieces meet in a miter.
  draw({{20, 10}, {20, 20}, {40, 20}}, pen_of(80, line_style_byte(2, LINE_JOIN_MITER, 0)));
  const std::vector<Filled> shapes = filled_shapes();
  ASSERT_GE(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].max_h(), 22);  // the outer corner of the miter
  ASSERT_EQ(shapes[1].corners.size(), 4u);
  EXPECT_EQ(shapes[1].corners[3].v, 22);  // the second piece ends 2 below the corner
  EXPECT_EQ(shapes[1].corners[3].h, 22);
}

// With a pen of 4 pixels a mitered right angle takes the first segment from 50 to 52. The sharp
// angle gets a bevel unless the miter is forced; its half angle is about 1.7 degrees, so the point
// then lies 2 / tan(1.7), about 67, beyond 110, at 177. Collinear segments have no corner to
// extend to, so they get the extra shape even when forced.
TEST_F(Polyline, JoinsMiterBevelOrForce) {
  struct Case {
    const char *name;
    std::vector<Point> points;
    uint8_t join;
    int16_t force;
    size_t shapes;        // segments, and a bevel when one is drawn
    int32_t first_max_h;  // how far the first segment reaches
  };
  const Case cases[] = {
      {"right angle", {{10, 10}, {10, 50}, {50, 50}}, LINE_JOIN_MITER, 0, 2, 52},
      {"sharp angle", {{50, 10}, {50, 110}, {56, 10}}, LINE_JOIN_MITER, 0, 3, 110},
      {"sharp angle forced", {{50, 10}, {50, 110}, {56, 10}}, LINE_JOIN_MITER, 1, 2, 177},
      {"collinear", {{10, 10}, {10, 50}, {10, 90}}, LINE_JOIN_MITER, 1, 3, 50},
      {"bevel", {{10, 10}, {10, 50}, {50, 50}}, 2, 1, 3, 50},
  };
  for (const Case &c : cases) {
    gfx_set_force_miter(c.force);
    draw(c.points, pen_of(80, line_style_byte(LINE_DASH_WIDE, c.join, 0)));
    const std::vector<Filled> shapes = filled_shapes();
    EXPECT_EQ(shapes.size(), c.shapes) << c.name;
    ASSERT_FALSE(shapes.empty()) << c.name;
    // The bevel is drawn before the two segments, so with three shapes the first segment is the
    // second one.
    const Filled &first = c.shapes == 3 ? shapes[1] : shapes[0];
    EXPECT_EQ(first.max_h(), c.first_max_h) << c.name;
  }
}

// Dots are counted as caps plus round joins. The open square has two ends and two inner corners: 2
// dots with miter joins, 2 + 2 = 4 with round ones. Closed, it has no ends but four corners, so 0
// or 4.
TEST_F(Polyline, RoundCapsAndJoinsAreDotsAndAClosedLineHasNoCaps) {
  struct Case {
    const char *name;
    std::vector<Point> points;
    int16_t close;
    uint8_t join;
    size_t dots;
  };
  const std::vector<Point> square = {{10, 10}, {10, 50}, {50, 50}, {50, 10}};
  std::vector<Point> shut = square;
  shut.push_back(square[0]);
  const Case cases[] = {
      {"open", square, 0, LINE_JOIN_MITER, 2},
      {"closed by the flag", square, 1, LINE_JOIN_MITER, 0},
      {"closed by its ends", shut, 0, LINE_JOIN_MITER, 0},
      {"open, round joins", square, 0, LINE_JOIN_ROUND, 4},
      {"closed, round joins", square, 1, LINE_JOIN_ROUND, 4},
  };
  for (const Case &c : cases) {
    draw(c.points, pen_of(80, line_style_byte(LINE_DASH_WIDE, c.join, LINE_CAP_ROUND)), c.close);
    EXPECT_EQ(calls_of(37).size(), c.dots) << c.name;
    // One quadrilateral for each segment: three for the open square, four when the flag or the
    // repeated first point closes it. Five points mark the latter case. Miters at right angles add
    // no shape of their own.
    EXPECT_EQ(filled_shapes().size(), c.close || c.points.size() == 5 ? 4u : 3u) << c.name;
  }
}

TEST_F(Polyline, SquareCapsReachHalfAPenBeyondTheEnds) {
  // Half of the 4-pixel pen is 2, so the ends move from 10 to 8 and from 50 to 52.
  draw({{20, 10}, {20, 50}}, pen_of(80, line_style_byte(LINE_DASH_WIDE, 0, 2)));
  const std::vector<Filled> quads = filled_shapes();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].min_h(), 8);
  EXPECT_EQ(quads[0].max_h(), 52);
}

TEST_F(Polyline, PointsAndPenSizeGoThroughTheCallbacks) {
  // A pen 2 units wide on points in units, mapped ten times larger; the
  // size map makes the pen 8 pixels wide, so it is drawn wide.
  record({{0, 0}, {0, 4}});
  recorded_calls.clear();
  const GfxPen pen = pen_of(2, LINE_DASH_WIDE);
  gfx_draw_polyline(
      nullptr, &pen, 0,
      [](Point *p) {
        p->v *= 10, p->h *= 10;
        return p;
      },
      [](Point *p) {
        // Ignores its input: the result serves to choose between thin and wide, and 8 is well over
        // the 4 pixels where wide begins.
        p->v = p->h = 8;
        return p;
      });
  const std::vector<Filled> quads = filled_shapes();
  ASSERT_EQ(quads.size(), 1u);
  // The shape is built in units and its corners are mapped afterwards: half the pen is 1 unit,
  // which becomes 10, and the length of 4 becomes 40. The 8 pixels of the size map do not appear
  // in the corners.
  const std::vector<Point> corners = {{-10, 0}, {10, 0}, {10, 40}, {-10, 40}};
  ASSERT_EQ(quads[0].corners.size(), corners.size());
  for (size_t i = 0; i < corners.size(); i++) {
    EXPECT_EQ(quads[0].corners[i].v, corners[i].v) << i;
    EXPECT_EQ(quads[0].corners[i].h, corners[i].h) << i;
  }
}

}  // namespace
