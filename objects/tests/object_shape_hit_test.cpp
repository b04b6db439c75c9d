// Shape hit tests in pixels: lines with their slope-scaled slack,
// ellipses filled and outlined, arcs by angle, boxes by border, polygons
// straight and smoothed, filled and open.
#include "objects/object_shape_hit.h"

#include <gtest/gtest.h>

#include "docfile/serializer.h"

namespace {

struct PointCase {
  int v, h;
  int hit;
};

// The line from the frame's top-left to bottom-right, 100 wide, 10 high.
TEST(ShapeHit, ShallowLineTakesThreeTimesTheSlopeAlongButThreeAcross) {
  const PointCase cases[] = {
      {5, 50, 1},   // on the line
      {5, 80, 1},   // 30 along: the horizontal slack is 3 x 100 / 10
      {5, 81, 0},   // 31 along
      {8, 50, 1},   // 3 below
      {9, 50, 0},   // 4 below
      {2, 50, 1},   // 3 above
      {1, 50, 0},   // 4 above
      {-3, 0, 1},   // 3 off the start's corner
      {-4, 0, 0},   // beyond the box's slack
      {10, 104, 0}  // beyond the end
  };
  for (const PointCase &c : cases) {
    EXPECT_EQ(segment_hit(0, 0, 10, 100, c.v, c.h) != 0, c.hit != 0) << c.v << "," << c.h;
    // The same line given end first, and mirrored, hits the same points.
    EXPECT_EQ(segment_hit(10, 100, 0, 0, c.v, c.h) != 0, c.hit != 0) << c.v << "," << c.h;
    EXPECT_EQ(segment_hit(0, 100, 10, 0, c.v, 100 - c.h) != 0, c.hit != 0) << c.v << "," << c.h;
  }
}

TEST(ShapeHit, StraightLinesHitAnywhereWithinTheirSlack) {
  const PointCase cases[] = {{3, 50, 1}, {-3, 50, 1}, {4, 50, 0}, {0, -3, 1}, {0, 104, 0}};
  for (const PointCase &c : cases)
    EXPECT_EQ(segment_hit(0, 0, 0, 100, c.v, c.h) != 0, c.hit != 0) << c.v << "," << c.h;
}

TEST(ShapeHit, EllipsesFilledInsideAndUnfilledOnlyNearTheOutline) {
  const int32_t oval[4] = {0, 0, 100, 200};
  const PointCase filled[] = {{50, 100, 1}, {50, 0, 1}, {0, 100, 1}, {5, 5, 0}, {50, 201, 0}};
  for (const PointCase &c : filled)
    EXPECT_EQ(ellipse_contains_point(oval, c.v, c.h) != 0, c.hit != 0) << c.v << "," << c.h;
  // Pen 1: up to 4 inside the outline, 3 outside.
  const PointCase outline[] = {{50, 100, 0}, {50, 0, 1},  {50, 4, 1},  {50, 6, 0},
                               {50, -3, 1},  {50, -4, 0}, {0, 100, 1}, {60, 100, 0}};
  for (const PointCase &c : outline)
    EXPECT_EQ(ellipse_outline_hit(oval, c.v, c.h, 1) != 0, c.hit != 0) << c.v << "," << c.h;
  const int32_t upright[4] = {0, 10, 50, 10};
  EXPECT_NE(ellipse_contains_point(upright, 20, 10), 0);
  EXPECT_EQ(ellipse_contains_point(upright, 20, 11), 0);
}

TEST(ShapeHit, AnglesRunCounterClockwiseOnTheEllipsesOwnScale) {
  const int32_t wide[4] = {0, 0, 100, 200};  // centre (50, 100)
  struct AngleCase {
    int v, h, angle;
  } cases[] = {{50, 150, 0},   {0, 100, 900},  {50, 50, 1800}, {100, 100, 2700}, {50, 100, 0},
               {25, 150, 449}, {25, 50, 1350}, {75, 50, 2249}, {75, 150, 3149}};
  for (const AngleCase &c : cases)
    EXPECT_NEAR(ellipse_point_angle(wide, c.v, c.h), c.angle, 2) << c.v << "," << c.h;
}

// An arc from 0 sweeping 900 on the ellipse {0, 0, 200, 200}: the upper
// right quarter.
TEST(ShapeHit, ArcsAreHitOnlyWithinTheirSweep) {
  const int32_t ellipse[4] = {0, 0, 200, 200};
  // 45 degrees on the outline: (100 - 70.7, 100 + 70.7); 135 mirrored.
  const PointCase outline[] = {{29, 171, 1}, {29, 29, 0},   {100, 200, 1},
                               {0, 100, 1},  {171, 171, 0}, {100, 100, 0}};
  for (const PointCase &c : outline) {
    EXPECT_EQ(arc_shape_hit(ellipse, 0, 900, 0, 1, c.v, c.h) != 0, c.hit != 0) << c.v << "," << c.h;
    // The same quarter swept the other way.
    EXPECT_EQ(arc_shape_hit(ellipse, 900, -900, 0, 1, c.v, c.h) != 0, c.hit != 0)
        << c.v << "," << c.h;
  }
  // Filled, the wedge is hit inside; a sweep past 3600 wraps.
  EXPECT_NE(arc_shape_hit(ellipse, 0, 900, 1, 0, 60, 140), 0);
  EXPECT_EQ(arc_shape_hit(ellipse, 0, 900, 1, 0, 140, 140), 0);
  EXPECT_NE(arc_shape_hit(ellipse, 3150, 900, 1, 0, 60, 140), 0);
  EXPECT_NE(arc_shape_hit(ellipse, 3150, 900, 1, 0, 140, 140), 0);
}

TEST(ShapeHit, UnfilledBoxesNearTheirBorderOnly) {
  const int32_t frame[4] = {0, 0, 100, 100};
  const int32_t insets[4] = {2, 2, 2, 2};
  const PointCase cases[] = {{50, 5, 1}, {50, 6, 0}, {95, 50, 1}, {94, 50, 0}, {50, 50, 0}};
  for (const PointCase &c : cases)
    EXPECT_EQ(box_shape_hit(frame, insets, 0, c.v, c.h) != 0, c.hit != 0) << c.v << "," << c.h;
  EXPECT_NE(box_shape_hit(frame, insets, 1, 50, 50), 0);
}

TEST(ShapeHit, PolygonIndexesWrapWhenClosedAndClampWhenOpen) {
  struct WrapCase {
    int index, closed, result;
  } cases[] = {{-2, 1, 3}, {-1, 1, 4}, {5, 1, 0}, {6, 1, 1}, {-2, 0, 0}, {6, 0, 4}, {2, 0, 2}};
  for (const WrapCase &c : cases)
    EXPECT_EQ(polygon_index_wrap(c.index, 5, c.closed), c.result) << c.index << "," << c.closed;
}

// A diamond in a 100 x 100 frame at the origin.
const RecPoint kDiamond[] = {{0, 8192}, {8192, 16383}, {16383, 8192}, {8192, 0}};

TEST(ShapeHit, PolygonsByInsideWhenFilledAndClosedElseByOutline) {
  const int32_t frame[4] = {0, 0, 100, 100};
  struct PolygonCase {
    int smoothed, filled, closed, v, h, hit;
  } cases[] = {
      {0, 1, 1, 50, 50, 1},  // inside a filled diamond
      {0, 1, 1, 5, 5, 0},    // outside its corner
      {0, 0, 1, 50, 50, 0},  // inside an unfilled one
      {0, 0, 1, 75, 25, 1},  // on an edge
      {0, 0, 1, 25, 25, 1},  // on its closing edge
      {0, 0, 0, 25, 25, 0},  // no closing edge when open
      {0, 0, 0, 75, 25, 1},  // the other edges stay
      {0, 1, 0, 50, 50, 0},  // a fill needs a closed shape
      {1, 1, 1, 50, 50, 1},  // smoothed, still around the centre
      {1, 1, 1, 25, 25, 0},  // the smoothed curve cuts the corner's edge inwards
      {1, 0, 0, 0, 50, 1},   // an open smoothed curve reaches its first point
  };
  for (const PolygonCase &c : cases) {
    PolygonShape shape{kDiamond, 4, c.smoothed, c.filled, c.closed};
    EXPECT_EQ(point_in_polygon(frame, shape, c.v, c.h) != 0, c.hit != 0)
        << c.smoothed << c.filled << c.closed << " " << c.v << "," << c.h;
  }
}

}  // namespace
