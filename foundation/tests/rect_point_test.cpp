/*
 * Checks integer geometry on points and rectangles: the triangle a point falls in, intersection,
 * containment, squared distance and small constructors. A rectangle's edges belong to it, so
 * rectangles that merely touch still overlap. The constructors fill a given destination or else a
 * static record that later calls reuse, so how long a result stays valid depends on the calls
 * after it. Coordinates near two billion check that products are not formed in 32 bits.
 */
#include "foundation/rect_point.h"

#include <gtest/gtest.h>

namespace {

TEST(RectQuadrant, GivesTheTriangleCutByTheDiagonals) {
  struct Case {
    // The vertical coordinate comes before the horizontal one here, the reverse of the argument
    // order of make_point.
    int32_t top, left, bottom, right, v, h;
    // 1 is the right triangle, 2 the top, 3 the left and 4 the bottom; 0 stands for a point
    // outside or a rectangle without height or width.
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

TEST(RectIntersect, OverlapAndEmptiness) {
  struct Case {
    Rect a, b, out;
    bool overlap;
  } cases[] = {
      {{0, 0, 9, 9}, {10, 0, 20, 9}, {10, 0, 9, 9}, false},        // written although empty
      {{0, 0, 10, 10}, {10, 10, 20, 20}, {10, 10, 10, 10}, true},  // one shared cell
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
      {{0, 0, 10, 10}, {-5, 4, 5, 40}, {0, 4, 5, 10}, true},
      {{0, 0, 10, 10}, {0, 11, 10, 20}, {0, 11, 10, 10}, false},
  };
  for (const Case &c : cases) {
    // The values of -1 occur in no expected result, so they show that the destination is written
    // even when there is no overlap.
    Rect out{-1, -1, -1, -1};
    // The result takes the larger top and left and the smaller bottom and right. In the first case
    // top 10 lies below bottom 9, which makes it empty.
    EXPECT_EQ(rect_intersect(&c.a, &c.b, &out), c.overlap);
    EXPECT_EQ(out.top, c.out.top);
    EXPECT_EQ(out.left, c.out.left);
    EXPECT_EQ(out.bottom, c.out.bottom);
    EXPECT_EQ(out.right, c.out.right);
  }
  // The destination may be one of the sources.
  Rect a{0, 0, 10, 10};
  const Rect b{5, 5, 20, 20};
  EXPECT_TRUE(rect_intersect(&a, &b, &a));
  EXPECT_EQ(a.top, 5);
  EXPECT_EQ(a.right, 10);
}

TEST(RectContainsPoint, EdgesAreInside) {
  const Rect r{0, 0, 10, 20};
  EXPECT_TRUE(rect_contains_point(0, 0, &r));
  EXPECT_TRUE(rect_contains_point(10, 20, &r));
  EXPECT_FALSE(rect_contains_point(11, 5, &r));
  EXPECT_FALSE(rect_contains_point(5, -1, &r));
}

TEST(MakePoint, FillsTheDestinationOrRotatesStaticRecords) {
  Point mine{};
  // The first argument is h and the second v, so (3, 7) gives v 7 and h 3.
  EXPECT_EQ(make_point(3, 7, &mine), &mine);
  EXPECT_EQ(mine.v, 7);
  EXPECT_EQ(mine.h, 3);
  // Eight results without a destination are held at once; the ninth
  // reuses the first record.
  Point *held[9];
  for (int i = 0; i < 9; i++) held[i] = make_point(i, -i, nullptr);
  // Starts at 1 because the ninth call has already overwritten record 0 with 8 and -8.
  for (int i = 1; i < 8; i++) {
    EXPECT_EQ(held[i]->h, i);
    EXPECT_EQ(held[i]->v, -i);
  }
  EXPECT_EQ(held[8], held[0]);
  Point3 *p = make_point3(1, 2, 3, nullptr);
  EXPECT_EQ(p->h, 1);
  EXPECT_EQ(p->v, 2);
  EXPECT_EQ(p->depth, 3);
  Rect *r = make_rect(1, 2, 3, 4, nullptr);
  // Without a destination make_rect has one record only, so this call changes what r points to.
  EXPECT_EQ(make_rect(5, 6, 7, 8, nullptr), r);
  EXPECT_EQ(r->top, 5);
  EXPECT_EQ(r->right, 8);
}

TEST(PointDist2, SquaresWithoutOverflow) {
  const Point a{0, 0}, b{3, -4}, far{2000000000, -2000000000};
  EXPECT_EQ(point_dist2(&a, &b), 25);
  // Each difference is 2000000000 and its square 4e18; the sum of 8e18 still fits in a signed
  // 64-bit integer.
  EXPECT_EQ(point_dist2(&far, &a), 8000000000000000000LL);
}

TEST(RectQuadrant, LargeCoordinatesDoNotOverflow) {
  // Products of a side and a coordinate reach about 4e18, far beyond 32 bits, and a wrapped
  // product could pick another triangle.
  EXPECT_EQ(rect_quadrant_of_point(0, 0, 2000000000, 2000000000, 1000000000, 1999999999), 1);
  EXPECT_EQ(rect_quadrant_of_point(0, 0, 2000000000, 2000000000, 1999999999, 1000000000), 4);
}

}  // namespace
