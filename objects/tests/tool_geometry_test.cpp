// The arithmetic of the drawing tools and of reshaping: rounding, the
// quarter arc of the arc tool, arc frames, and scaling a selection about
// the fixed edge of the pressed handle with its confinement.
#include "objects/frames/tool_geometry.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Rect = std::array<int32_t, 4>;

TEST(ToolGeometryTest, MulDivRoundsHalfAwayFromZeroIn64Bits) {
  struct Case {
    int32_t a, b, c, expected;
  } cases[] = {
      {7, 1, 2, 4},
      {-7, 1, 2, -4},
      {7, 1, -2, -4},
      {-7, 1, -2, 4},
      {0, 5, 3, 0},
      {5, 5, 0, 0},
      {200000, 65536, 65536, 200000},
      {5, 3, 4, 4},
      {-5, 3, 4, -4},
      {46341, 100, 65536, 71},
  };
  for (const Case &c : cases)
    EXPECT_EQ(muldiv_round(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST(ToolGeometryTest, QuarterArcRunsFromStartToEnd) {
  const int32_t start[2] = {100, 100};
  struct Case {
    int32_t end_v, end_h;
    int mode;
    Rect expected;
    int32_t angle;
  } cases[] = {
      {140, 180, 1, {100, 20, 180, 180}, 0},     // right and down, leaving horizontally
      {60, 20, 1, {20, 20, 100, 180}, 1800},     // left and up
      {140, 20, 1, {100, 20, 180, 180}, 900},    // left and down
      {60, 180, 1, {20, 20, 100, 180}, 2700},    // right and up
      {140, 180, 2, {60, 100, 140, 260}, 1800},  // right and down, leaving vertically
      {60, 20, 2, {60, -60, 140, 100}, 0},       // left and up
      {140, 20, 2, {60, -60, 140, 100}, 2700},   // left and down
      {60, 180, 2, {60, 100, 140, 260}, 900},    // right and up
  };
  for (const Case &c : cases) {
    const int32_t end[2] = {c.end_v, c.end_h};
    Rect out{};
    EXPECT_EQ(arc_quarter_geometry(start, end, c.mode, out.data()), c.angle)
        << c.end_v << "," << c.end_h << " mode " << c.mode;
    EXPECT_EQ(out, c.expected) << c.end_v << "," << c.end_h << " mode " << c.mode;
  }
}

TEST(ToolGeometryTest, ArcBoundsHoldTheArcAndItsCentre) {
  struct Case {
    int32_t start, sweep;
    Rect expected;
  } cases[] = {
      {0, 900, {0, 100, 100, 200}},      // the upper-right quarter
      {900, 900, {0, 0, 100, 100}},      // the upper-left quarter
      {450, -900, {29, 100, 171, 200}},  // across 0: reaches the right edge
      {0, 3600, {0, 0, 200, 200}},       // the whole ellipse
      {1800, 1800, {100, 0, 200, 200}},  // the lower half
  };
  for (const Case &c : cases) {
    Rect r = {0, 0, 200, 200};
    arc_bounds(r.data(), c.start, c.sweep);
    EXPECT_EQ(r, c.expected) << c.start << " " << c.sweep;
  }
}

TEST(ToolGeometryTest, EdgesScaleAboutTheFixedEdge) {
  struct Case {
    ResizeAxis axis;
    int32_t p, edge;
    int high;
    int32_t expected;
  } cases[] = {
      {{100, 300, 0, 0}, 50, 100, 0, 50},    // the left edge dragged left
      {{100, 300, 0, 0}, 50, 300, 1, 300},   // the fixed right edge stays
      {{200, 200, 0, 0}, 50, 120, 0, 120},   // a middle handle moves nothing
      {{200, 100, 0, 0}, 300, 400, 1, 700},  // a second object scales with the first
      {{200, 100, 0, 0}, 300, 100, 0, 100},
      {{103, 100, 0, 0}, 102, 101, 0, 101},            // 2/3 of a pixel rounds up
      {{103, 100, 0, 0}, 98, 101, 0, 99},              // and away from the fixed edge
      {{100, 100, 0, 1}, 130, 100, 1, 130},            // no extent: the high side follows
      {{100, 100, 0, 1}, 130, 100, 0, 100},            // and the low side stays
      {{0, 100000, 0, 0}, -100000, 20000, 0, -60000},  // no 32-bit overflow
  };
  for (const Case &c : cases)
    EXPECT_EQ(resize_map_edge(c.axis, c.p, c.edge, c.high), c.expected)
        << c.axis.moving << "/" << c.axis.fixed << " p " << c.p << " edge " << c.edge;
}

TEST(ToolGeometryTest, ResizesStayInsideTheAreaAndTheLimit) {
  struct Case {
    ResizeAxis axis;
    int32_t selection[2], area[2], limit;
    int frozen;
    int32_t expected[2];
  } cases[] = {
      {{300, 100, 0, 0}, {100, 300}, {0, 500}, 1000, 0, {0, 500}},        // the area's edge
      {{300, 100, 0, 0}, {100, 300}, {0, 100000}, 300, 0, {0, 400}},      // the extent limit
      {{300, 100, -3, 0}, {100, 300}, {0, 500}, 1000, 0, {3, 503}},       // the press offset
      {{200, 200, 5, 0}, {100, 300}, {0, 500}, 1000, 1, {195, 195}},      // a frozen middle
      {{200, 200, 0, 0}, {100, 300}, {0, 500}, 150, 0, {50, 350}},        // a free middle
      {{100, 300, 0, 0}, {100, 300}, {0, 500}, 1000, 0, {0, 500}},        // the left edge
      {{100, 300, 0, 0}, {100, 300}, {-100, 2000}, 1000, 0, {-1, 1000}},  // the pane
  };
  for (const Case &c : cases) {
    int32_t bounds[2] = {-1, 1000};
    resize_clamp_axis(c.axis, c.selection, c.area, c.limit, c.frozen, bounds);
    EXPECT_EQ(bounds[0], c.expected[0]) << c.axis.moving << "/" << c.axis.fixed;
    EXPECT_EQ(bounds[1], c.expected[1]) << c.axis.moving << "/" << c.axis.fixed;
  }
}

}  // namespace
