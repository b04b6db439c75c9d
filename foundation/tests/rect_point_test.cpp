#include "foundation/rect_point.h"

#include <gtest/gtest.h>

namespace {

TEST(RectQuadrant, GivesTheTriangleCutByTheDiagonals) {
  struct Case {
    int32_t top, left, bottom, right, v, h;
    int quadrant;
  } cases[] = {
      // A wide rectangle 0..10 x 0..40.
      {0, 0, 10, 40, 5, 38, 1},
      {0, 0, 10, 40, 1, 20, 2},
      {0, 0, 10, 40, 5, 2, 3},
      {0, 0, 10, 40, 9, 20, 4},
      // A tall one 0..40 x 0..10.
      {0, 0, 40, 10, 20, 9, 1},
      {0, 0, 40, 10, 2, 5, 2},
      {0, 0, 40, 10, 20, 1, 3},
      {0, 0, 40, 10, 38, 5, 4},
      // A square pad as the edit bar lays it out.
      {10, 100, 30, 120, 20, 119, 1},
      {10, 100, 30, 120, 11, 110, 2},
      {10, 100, 30, 120, 20, 101, 3},
      {10, 100, 30, 120, 29, 110, 4},
      // The corners belong to the triangle the diagonal's test gives.
      {0, 0, 10, 10, 0, 0, 3},
      {0, 0, 10, 10, 10, 10, 4},
      // Outside, and rectangles without height or width.
      {0, 0, 10, 40, 11, 20, 0},
      {0, 0, 10, 40, 5, -1, 0},
      {5, 0, 5, 40, 5, 20, 0},
      {0, 7, 10, 7, 5, 7, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(rect_quadrant_of_point(c.top, c.left, c.bottom, c.right, c.v, c.h), c.quadrant)
        << "rect {" << c.top << "," << c.left << "," << c.bottom << "," << c.right << "} point ("
        << c.v << "," << c.h << ")";
  }
}

TEST(RectQuadrant, LargeCoordinatesDoNotOverflow) {
  EXPECT_EQ(rect_quadrant_of_point(0, 0, 2000000000, 2000000000, 1000000000, 1999999999), 1);
  EXPECT_EQ(rect_quadrant_of_point(0, 0, 2000000000, 2000000000, 1999999999, 1000000000), 4);
}

}  // namespace
