// Smooth curves through data points: quadratic and cubic, open and
// closed, knot placement and thinning.
#include "vt/lib/smooth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/mem_fault.h"
#include "vt/lib/smooth_impl.h"
#include "vt/tests/path_points.h"

namespace smooth_test {

using vt_test::Points;
using vt_test::points_of;

// Data points are corners.
void fill(VtPath2f *path, const Points &points) {
  // The points go in as one open ring in the given order. Closing a curve is asked for through the
  // smoothing call, not by repeating the first point here.
  for (VtPoint2f p : points) path->AddVertex(VtPathVertex(p));
}

// Flag 0 of a vertex is its corner mark, listed by vertex index so that a whole curve can be
// compared at once. Only the ring given is read, not the sub-paths chained behind it.
std::vector<bool> corners_of(const VtPath2f &ring) {
  std::vector<bool> out;
  for (uint32_t i = 0; i < ring.GetCount(); i++) out.push_back(ring.GetVertex(i).TestFlag0());
  return out;
}

TEST(Smooth, OpenQuadraticThroughThreePoints) {
  VtPath2f source, curve;
  fill(&source, {{0, 0}, {1000, 1000}, {2000, 0}});
  // Three points make a single segment with the middle point as its control point. A quarter of
  // the way along, x is 0.375 * 1000 + 0.0625 * 2000 = 500 and y is 0.375 * 1000 = 375.
  EXPECT_EQ(vt_smooth_path_into(source, &curve, VT_SMOOTH_QUADRATIC, 4, 0, 0, 0), 0);
  EXPECT_EQ(points_of(curve), (Points{{0, 0}, {500, 375}, {1000, 500}, {1500, 375}, {2000, 0}}));
  EXPECT_EQ(corners_of(curve), (std::vector<bool>{true, false, false, false, false}));
  // At a hundredth of the size the curve has the same five vertices, but
  // the inner ones lie within the thinning tolerance of the start and go.
  VtPath2f small, quadratic, thinned;
  fill(&small, {{0, 0}, {10, 10}, {20, 0}});
  // The quadratic step is called directly here, so its result shows before any thinning.
  EXPECT_EQ(vt_smooth_quadratic(small, &quadratic, 4, 0, 0), 0);
  EXPECT_EQ(points_of(quadratic), (Points{{0, 0}, {5, 3.75f}, {10, 5}, {15, 3.75f}, {20, 0}}));
  EXPECT_EQ(corners_of(quadratic), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(vt_smooth_path_into(small, &thinned, VT_SMOOTH_QUADRATIC, 4, 0, 0, 0), 0);
  EXPECT_EQ(points_of(thinned), (Points{{0, 0}, {20, 0}}));
}

TEST(Smooth, OpenCubicBeforeThinning) {
  VtPath2f source, curve;
  fill(&source, {{0, 0}, {10, 10}, {20, 0}, {30, 10}});
  // At ten units between points thinning would take vertices away, so the count is checked on the
  // cubic step alone: 1 + 5 * 4 = 21.
  EXPECT_EQ(vt_smooth_cubic(source, &curve, 4, 0, 0), 0);
  EXPECT_EQ(curve.GetCount(), 1 + (4u + 1) * 4);  // the start, then n + 1 segments
  EXPECT_EQ(VtPoint2f(curve.GetVertex(curve.GetCount() - 1)), VtPoint2f(30, 10));
}

TEST(Smooth, FewPointsOrNoStepsAreCopied) {
  VtPath2f two;
  fill(&two, {{0, 0}, {1000, 1000}});
  VtPath2f three;
  fill(&three, {{0, 0}, {1000, 1000}, {2000, 0}});
  // The first case has too few points for a cubic, the second and fourth have no usable step
  // count, and the third asks for no smoothing. Each still returns 0, because a plain copy counts
  // as success.
  struct Case {
    const VtPath2f *source;
    int type;
    int steps;
  } cases[] = {{&two, VT_SMOOTH_CUBIC, 4},
               {&three, VT_SMOOTH_CUBIC, 0},
               {&three, VT_SMOOTH_NONE, 4},
               {&three, VT_SMOOTH_QUADRATIC, -3}};
  for (const Case &c : cases) {
    VtPath2f target;
    // The target already holds a ring, so the copy has to arrive as a second sub-path. An empty
    // target, as in the other tests, has its first ring filled instead.
    fill(&target, {{5, 5}});
    EXPECT_EQ(vt_smooth_path_into(*c.source, &target, c.type, c.steps, 0, 0, 0), 0);
    ASSERT_EQ(target.CountSubPaths(), 2u);
    EXPECT_EQ(points_of(*target.GetNextSubPath()), points_of(*c.source));
  }
}

TEST(Smooth, OpenCubicSegments) {
  VtPath2f source, curve;
  // Points 30000 apart keep the vertices well clear of the thinning tolerance, so the full count
  // of 5 * 3 + 1 = 16 survives.
  const Points data = {{0, 0}, {30000, 30000}, {60000, 0}, {90000, 30000}};
  fill(&source, data);
  EXPECT_EQ(vt_smooth_path_into(source, &curve, VT_SMOOTH_CUBIC, 3, 0, 0, 0), 0);
  ASSERT_EQ(curve.GetCount(), (4u + 1) * 3 + 1);
  EXPECT_EQ(VtPoint2f(curve.GetVertex(0)), data.front());
  EXPECT_TRUE(curve.GetVertex(0).TestFlag0());
  EXPECT_EQ(VtPoint2f(curve.GetVertex(curve.GetCount() - 1)), data.back());
  EXPECT_FALSE(curve.GetVertex(curve.GetCount() - 1).TestFlag0());
}

TEST(Smooth, ClosedQuadraticHasNoCorners) {
  VtPath2f source, curve;
  fill(&source, {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}});
  EXPECT_EQ(vt_smooth_path_into(source, &curve, VT_SMOOTH_QUADRATIC, 4, 0, 1, 0), 0);
  // Four points closed give four segments of four steps. There is no extra start vertex as on an
  // open curve, which would make 17.
  ASSERT_EQ(curve.GetCount(), 16u);
  for (bool corner : corners_of(curve)) EXPECT_FALSE(corner);
  // It ends at the midpoint it began from: the last and the first.
  EXPECT_EQ(VtPoint2f(curve.GetVertex(15)), VtPoint2f(0, 5000));
  // Vertex 3 ends the first segment, at the midpoint of (0, 0) and (10000, 0).
  EXPECT_EQ(VtPoint2f(curve.GetVertex(3)), VtPoint2f(5000, 0));
}

TEST(Smooth, KnotsByIndex) {
  const struct {
    Points data;
    std::vector<int> corners;  // the last vertex is not one
  } cases[] = {
      {{{0, 0}, {10000, 10000}, {20000, 0}, {30000, 10000}}, {0, 4}},
      // Every fourth vertex, not every fifth.
      {{{0, 0}, {10000, 10000}, {20000, 0}, {30000, 10000}, {40000, 0}, {50000, 10000}},
       {0, 4, 8, 12}},
  };
  // Six points give four segments, which join at vertices 4, 8 and 12. With the start that makes
  // four corners, one at the end of every fourth step.
  for (const auto &c : cases) {
    VtPath2f source, curve;
    fill(&source, c.data);
    EXPECT_EQ(vt_smooth_path_into(source, &curve, VT_SMOOTH_QUADRATIC, 4, VT_KNOTS_BY_INDEX, 0, 0),
              0);
    std::vector<bool> expected(curve.GetCount(), false);
    for (int i : c.corners) expected[static_cast<size_t>(i)] = true;
    EXPECT_EQ(corners_of(curve), expected) << c.data.size();
  }
}

TEST(Smooth, KnotsByXLandOnTheCurve) {
  for (bool backwards : {false, true}) {
    Points data = {{0, 0}, {30000, 30000}, {60000, 0}};
    // The braced list copies the three points before data is assigned, so reversing the vector
    // from its own elements works.
    if (backwards) data = {data[2], data[1], data[0]};
    VtPath2f source, curve;
    fill(&source, data);
    EXPECT_EQ(vt_smooth_path_into(source, &curve, VT_SMOOTH_CUBIC, 5, VT_KNOTS_BY_X, 0, 0), 0);
    int marked = 0;
    // Both ends are left out: the start is a corner with or without knots, and only the mark for
    // the inner data point is of interest.
    for (uint32_t i = 1; i + 1 < curve.GetCount(); i++) {
      if (!curve.GetVertex(i).TestFlag0()) continue;
      marked++;
      // Only x is compared. The knot sits where the curve passes the x of the data point, and a
      // smoothed cubic need not pass through that point's y.
      EXPECT_LT(std::fabs(curve.GetVertex(i).x - 30000), 1.0f) << backwards;
    }
    EXPECT_EQ(marked, 1) << backwards;
  }
}

TEST(Smooth, ThinningKeepsDataPoints) {
  // Two data points 5 apart both stay; the angular tolerance is 0.1 in x.
  VtPath2f source, curve;
  fill(&source, {{0, 0}, {5, 0}, {5000, 5000}, {10000, 0}});
  EXPECT_EQ(vt_smooth_path_into(source, &curve, VT_SMOOTH_QUADRATIC, 4, VT_KNOTS_BY_INDEX, 0, 0),
            0);
  for (uint32_t i = 1; i < curve.GetCount(); i++) {
    const VtPathVertex &v = curve.GetVertex(i);
    const VtPathVertex &before = curve.GetVertex(i - 1);
    const bool near = std::fabs(v.x - before.x) < 20 && std::fabs(v.y - before.y) < 20;
    // Neighbours less than 20 apart in both x and y may both stay only if both are corners. Any
    // other such pair means that thinning left a vertex it should have dropped.
    EXPECT_FALSE(near && !(v.TestFlag0() && before.TestFlag0())) << i;
  }
  const struct {
    Points angles;
    uint32_t count;
  } cases[] = {
      {{{0, 0}, {1, 1000}, {2, 0}}, 5},
      // Vertices a quarter of a degree apart, within 20 in y: all stay.
      {{{0, 0}, {1, 10}, {2, 0}}, 5},
  };
  for (const auto &c : cases) {
    VtPath2f angles, angular;
    fill(&angles, c.angles);
    // The last argument makes x an angle. The vertices lie at x 0, 0.5, 1, 1.5 and 2, all further
    // apart than 0.1, so none goes even where y changes by only 1.25.
    EXPECT_EQ(vt_smooth_path_into(angles, &angular, VT_SMOOTH_QUADRATIC, 4, 0, 0, 1), 0);
    EXPECT_EQ(angular.GetCount(), c.count) << c.angles[1].y;
  }
}

TEST(Smooth, ClosedAngularCurvePutsTheClosingPointOnOneTurn) {
  VtPath2f source, curve;
  fill(&source, {{370, 0}, {500, 1000}, {350, 0}});
  // With one step a segment every vertex is the midpoint of two neighbouring data points: (370 +
  // 500) / 2 = 435, then (500 + 350) / 2 = 425. Only the closing point is moved to another turn.
  EXPECT_EQ(vt_smooth_path_into(source, &curve, VT_SMOOTH_QUADRATIC, 1, 0, 1, 1), 0);
  // 370 taken on the turn of 350 is 10: the last midpoint lies at 180.
  EXPECT_EQ(points_of(curve), (Points{{435, 500}, {425, 500}, {180, 0}}));
  VtPath2f plain;
  EXPECT_EQ(vt_smooth_path_into(source, &plain, VT_SMOOTH_QUADRATIC, 1, 0, 1, 0), 0);
  // Without the angular flag the closing midpoint is the plain mean, (350 + 370) / 2 = 360.
  EXPECT_EQ(VtPoint2f(plain.GetVertex(plain.GetCount() - 1)), VtPoint2f(360, 0));
}

TEST(Smooth, InPlaceAndWithoutMemory) {
  VtPath2f path;
  fill(&path, {{0, 0}, {1000, 1000}, {2000, 0}});
  EXPECT_EQ(vt_smooth_path(&path, VT_SMOOTH_NONE, 4, 0, 0, 0), 0);
  EXPECT_EQ(path.GetCount(), 3u);
  // In place the curve replaces the data points: five vertices in the same ring, not a second
  // sub-path behind the old three.
  EXPECT_EQ(vt_smooth_path(&path, VT_SMOOTH_QUADRATIC, 4, 0, 0, 0), 0);
  EXPECT_EQ(path.GetCount(), 5u);
  VtPath2f source, curve;
  fill(&source, {{0, 0}, {1000, 1000}, {2000, 0}});
  // The source is filled before the fault is armed and the status is kept in a variable, so the
  // fault covers the smoothing call alone.
  mem_fault_arm(1, true);
  const int status = vt_smooth_path_into(source, &curve, VT_SMOOTH_QUADRATIC, 40, 0, 0, 0);
  mem_fault_disarm();
  EXPECT_EQ(status, VT_NO_MEMORY);
  // Forty steps need 41 vertices, far beyond this capacity, so the call had to ask for memory and
  // fail.
  EXPECT_EQ(curve.GetCapacity(), 4u);
}

}  // namespace smooth_test
