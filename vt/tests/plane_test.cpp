// Line intersection, spans, near points and the grid of equal plots.
#include "vt/lib/plane.h"

#include <gtest/gtest.h>

namespace plane_test {

TEST(Plane, IntersectLines) {
  const VtRect2f x_axis({0, 0}, {10, 0});
  struct Case {
    // min and max are the two ends of a segment here, not sorted corners: the last case runs from
    // (10, 10) to (0, -10) and meets y = 0 at x = 5.
    VtRect2f other;
    int onSegments;
    int answer;
    VtPoint2f out;
  } cases[] = {
      {{{5, -5}, {5, 5}}, 1, 1, {5, 0}},
      {{{20, -5}, {20, 5}}, 1, 0, {20, 0}},
      {{{20, -5}, {20, 5}}, 0, 1, {20, 0}},
      {{{0, 1}, {10, 1}}, 0, 0, {-1, -1}},  // parallel: out untouched
      {{{10, 10}, {0, -10}}, 1, 1, {5, 0}},
  };
  for (const Case &c : cases) {
    VtPoint2f out(-1, -1);
    // Off the segment the answer is 0, yet out still gets the crossing (20, 0); only parallel
    // lines keep the (-1, -1) seed.
    EXPECT_EQ(vt_intersect_lines(x_axis, c.other, &out, c.onSegments), c.answer);
    EXPECT_EQ(out, c.out) << c.other.min.x << ", " << c.other.min.y;
  }
}

TEST(Plane, SpanAndNearness) {
  const VtRect2f steep({0, 10}, {1, 0});
  EXPECT_TRUE(vt_point_in_span(steep, {50, 0}));  // tested on y alone
  EXPECT_TRUE(vt_point_in_span(steep, {50, 10}));
  EXPECT_FALSE(vt_point_in_span(steep, {0, 11}));
  EXPECT_TRUE(vt_points_near({0, 0}, {19.9f, -19.9f}, {20, 20}));
  // The tolerance is exclusive: 19.9 is near, 20 is not.
  EXPECT_FALSE(vt_points_near({0, 0}, {20, 0}, {20, 20}));
}

TEST(Plane, BestGridAndItsCells) {
  const VtRect2f area({0, 0}, {100, 100});
  int rows = -1, cols = -1;
  vt_best_grid(area, 0, 0, 3, &rows, &cols);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 2);
  VtRect2f cell;
  vt_grid_cell(area, 0, 3, 2, 2, 2, &cell);
  // The last of three items is alone in its row and centred: (100 - 50) / 2 = 25. Item 0's row has
  // the higher y.
  EXPECT_EQ(cell, VtRect2f({25, 0}, {75, 50}));
  vt_grid_cell(area, 0, 3, 2, 2, 0, &cell);
  EXPECT_EQ(cell, VtRect2f({0, 50}, {50, 100}));
  vt_grid_cell(area, 0, 3, 2, 2, 1, &cell);
  EXPECT_EQ(cell, VtRect2f({50, 50}, {100, 100}));
  // Two items side by side beat two rows; no room leaves the answers.
  vt_best_grid(VtRect2f({0, 0}, {200, 100}), 0, 0, 2, &rows, &cols);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(cols, 2);
  vt_best_grid(area, 0, 200, 3, &rows, &cols);
  vt_best_grid(area, 0, 0, 0, &rows, &cols);
  EXPECT_EQ(rows, 1);
  // With no rows or columns the cell keeps item 1's plot from the call before.
  vt_grid_cell(area, 0, 3, 0, 0, 2, &cell);
  EXPECT_EQ(cell, VtRect2f({50, 50}, {100, 100}));
}

}  // namespace plane_test
