// Ellipses and arcs: their stored forms and their polygons.
#include "vt/graphics/arc.h"

#include <cmath>
#include <vector>

#include "vt/lib/numeric.h"
#include "vt/tests/inline_store.h"
#include "vt/tests/path_points.h"

namespace arc_test {

using vt_test::Bytes;
using vt_test::load_inline;
using vt_test::Points;
using vt_test::points_of;
using vt_test::store_inline;
using vt_test::VtTest;

// The first pair is the centre and the second the two radii, so angle 0 lies at (1100, 200).
const VtSegment2f kUnit({100, 200}, {1000, 500});

// The points of the unit ellipse at these angles.
Points at_angles(const std::vector<float> &angles) {
  Points out;
  for (float a : angles) out.push_back(kUnit.PointAt(a));
  return out;
}

TEST_F(VtTest, ArcStoresStartAndSweepBeforeItsEllipse) {
  const VtArc2f arc(VtSegment2f({1, 2}, {30, 40}), 15, -90);
  const VtSegment2f &as_segment = arc;
  const Bytes stored = store_inline(medium, [&](VtArchive &a) { a << as_segment; });
  // Six 8-byte doubles: start and sweep, then the four of the segment. The store goes through a
  // base reference, so the arc's own form must be chosen by the object's real type.
  ASSERT_EQ(stored.size(), 48u);
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 8),
            Bytes({0, 0, 0, 0, 0, 0, 0x2E, 0x40}));  // 15.0
  VtArc2f back;
  // A new arc sweeps the full circle, so the -90 found below can only come from the stream.
  EXPECT_EQ(back.sweep, 360.0f);
  EXPECT_EQ(load_inline(medium, stored, [&](VtArchive &a) { a >> back; }), 0);
  EXPECT_EQ(back.start, 15.0f);
  EXPECT_EQ(back.sweep, -90.0f);
  EXPECT_EQ(back.first, VtPoint2f(1, 2));
  EXPECT_EQ(back.second, VtPoint2f(30, 40));
  const VtSegment2f plain({1, 2}, {3, 4});
  EXPECT_EQ(store_inline(medium, [&](VtArchive &a) { a << plain; }).size(), 32u);
}

TEST(Arc, PointsAtAngles) {
  EXPECT_EQ(kUnit.PointAt(0), VtPoint2f(1100, 200));
  EXPECT_EQ(kUnit.PointAt(90), VtPoint2f(100 + 1000 * vt_cos_degrees(90), 700));
}

TEST(Arc, QuarterArcsEndExactlyAtTheirEnd) {
  VtPath2i path;
  // Seven steps of 12 reach 84; the next would pass 90, so the end itself is added as the ninth
  // point.
  EXPECT_EQ(VtArc2f(kUnit, 0, 90).ToPolygon(0, &path, 12), 0);
  EXPECT_EQ(points_of(path), at_angles({0, 12, 24, 36, 48, 60, 72, 84, 90}));
  // A negative sweep is walked upwards from its lower end, -90, and still finishes exactly on 0.
  EXPECT_EQ(VtArc2f(kUnit, 0, -90).ToPolygon(1, &path, 12), 0);
  EXPECT_EQ(points_of(path), at_angles({-90, -78, -66, -54, -42, -30, -18, -6, 0}));
  // Mode 2 closes the slice through the centre, kUnit.first, after the end point at 50.
  EXPECT_EQ(VtArc2f(kUnit, 30, 20).ToPolygon(2, &path, 12), 0);
  EXPECT_EQ(points_of(path),
            (Points{kUnit.PointAt(30), kUnit.PointAt(42), kUnit.PointAt(50), kUnit.first}));
}

TEST(Arc, WholeEllipseStopsOneStepShort) {
  VtPath2i path;
  // The point put in here must be gone afterwards: ToPolygon replaces the path's old content.
  path.Start({9, 9}, 1);
  EXPECT_EQ(kUnit.ToPolygon(&path, 90), 0);
  EXPECT_EQ(points_of(path), at_angles({0, 90, 180, 270}));
  // An ellipse 1000 across takes 12 - 1000 / 150 = 6 degrees a step.
  EXPECT_EQ(kUnit.ToPolygon(&path, 0), 0);
  EXPECT_EQ(path.GetCount(), 60u);
  EXPECT_EQ(VtPoint2f(path.GetPoint(59)), kUnit.PointAt(354));
}

TEST(Arc, SweepsThatCannotBeDrawn) {
  VtPath2i path;
  EXPECT_EQ(VtArc2f(kUnit, 0, std::nanf("")).ToPolygon(0, &path, 10), VT_OUT_OF_RANGE);
  EXPECT_EQ(path.GetCount(), 0u);
  // An endless sweep is held to 360 degrees: 36 steps of 10 plus the end point make 37.
  EXPECT_EQ(VtArc2f(kUnit, 0, INFINITY).ToPolygon(0, &path, 10), 0);
  EXPECT_EQ(path.GetCount(), 37u);
  // A negative step falls back to the automatic 6 degrees, giving 60 steps and the end point.
  EXPECT_EQ(VtArc2f(kUnit, 0, 1e30f).ToPolygon(0, &path, -5), 0);
  EXPECT_EQ(path.GetCount(), 61u);
}

}  // namespace arc_test
