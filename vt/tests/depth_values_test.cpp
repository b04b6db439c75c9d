// 3D paths, vectors, transforms and views: storage growth, chain order,
// stored forms, rotation senses and the host view record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "vt/graphics/path3f.h"
#include "vt/graphics/transform3.h"
#include "vt/graphics/vector3f.h"
#include "vt/graphics/view3.h"
#include "vt/lib/path.h"
#include "vt/tests/inline_store.h"
#include "vt/tests/vt_fixture.h"

namespace depth_values_test {

using vt_test::Bytes;
using vt_test::load_inline;
using vt_test::store_inline;
using vt_test::VtTest;

// Gives each point three different coordinates, so swapped axes would show. Small whole numbers
// are exact in a float, which allows plain equality.
VtPoint3f pt(float v) { return VtPoint3f(v, v + 1, v + 2); }

// Four points fit inside the object. After that the room grows by 32 at a time: the fifth point
// makes it 36, and the 37th makes it 68.
TEST(Path3f, InlineRoomThenLinearGrowth) {
  VtPath3f path;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(path.AddPoint(pt(float(i))), 0);
  EXPECT_EQ(path.GetCapacity(), 4);
  ASSERT_EQ(path.AddPoint(pt(4)), 0);
  EXPECT_EQ(path.GetCapacity(), 36);
  for (int i = 5; i < 37; ++i) path.AddPoint(pt(float(i)));
  EXPECT_EQ(path.GetCapacity(), 68);
  EXPECT_EQ(path.GetPoint(36), pt(36));
  // Reserve also shrinks: asking for less than the count drops the points beyond it, so two of the
  // 37 remain and the first ones keep their values.
  ASSERT_EQ(path.Reserve(2), 0);  // back to the inline room
  EXPECT_EQ(path.GetCapacity(), 4);
  EXPECT_EQ(path.GetCount(), 2);
  EXPECT_EQ(path.GetPoint(1), pt(1));
}

// The index is taken modulo the count, also below zero: with four points, 5 reads point 1 and -1
// reads point 3.
TEST(Path3f, PointAccessWraps) {
  VtPath3f path;
  for (int i = 0; i < 4; ++i) path.AddPoint(pt(float(i)));
  const struct {
    int index;
    float point;
  } cases[] = {{0, 0}, {3, 3}, {4, 0}, {5, 1}, {-1, 3}};
  for (const auto &c : cases) EXPECT_EQ(path.GetPoint(c.index), pt(c.point)) << c.index;
}

TEST(Path3f, EmptySubPathHasNoPointToDivideBy) {
  VtPath3f path;
  EXPECT_EQ(path.GetCount(), 0);
  // With a count of 0 there is nothing to take a remainder by, so both indexes must lead to the
  // same place. The addresses are compared because an empty path has no point value to expect.
  EXPECT_EQ(&path.GetPoint(7), &path.GetPoint(0));
  VtPoint3f out(9, 9, 9);
  // No plane can be drawn through an empty path: the answer is 0 and the result keeps its old
  // value.
  EXPECT_EQ(PlaneZAt(path, VtPoint3f(1, 1, 0), out), 0);
  EXPECT_EQ(out, VtPoint3f(9, 9, 9));
}

TEST(Path3f, NewSubPathsGoBehindTheHead) {
  VtPath3f path;
  // The first start fills the empty head instead of adding to the chain, so the count stays 1. The
  // second argument does not set the number of points: each sub-path begins with just the one
  // given.
  ASSERT_EQ(path.StartSubPath(pt(0), 3), 0);
  EXPECT_EQ(path.CountSubPaths(), 1);
  ASSERT_EQ(path.StartSubPath(pt(10), 3), 0);
  // Points go to the sub-path started last, not to the head. The head therefore still has one
  // point at the end, while this one has two.
  path.AddPoint(pt(11));
  ASSERT_EQ(path.StartSubPath(pt(20), 3), 0);
  EXPECT_EQ(path.CountSubPaths(), 3);
  EXPECT_EQ(path.GetCount(), 1);
  // The chain now reads 0, 20, 10, because each new sub-path goes in directly after the head and
  // pushes the older ones back.
  VtPath3f *newest = path.GetNextSubPath();
  EXPECT_EQ(newest->GetPoint(0), pt(20));
  EXPECT_EQ(newest->GetNextSubPath()->GetCount(), 2);
  // The head is part of the path object itself, so clearing still leaves one sub-path.
  path.Clear(false);
  EXPECT_EQ(path.CountSubPaths(), 1);
}

TEST(Path3f, FromAPlanePathAtDepthZero) {
  VtPath2f flat;
  flat.StartSubPath(VtPathVertex({1, 2}), 2);
  flat.AddVertex(VtPathVertex({3, 4}));
  flat.StartSubPath(VtPathVertex({5, 6}), 1);
  VtPath3f path;
  // An old point that the conversion must replace, not add to: the head has two points afterwards,
  // both from the flat path.
  path.AddPoint(pt(9));
  ASSERT_EQ(VtPath3fFrom2f(flat, path), 0);
  ASSERT_EQ(path.CountSubPaths(), 2);
  EXPECT_EQ(path.GetCount(), 2);
  EXPECT_EQ(path.GetPoint(1), VtPoint3f(3, 4, 0));
  EXPECT_EQ(path.GetNextSubPath()->GetPoint(0), VtPoint3f(5, 6, 0));
}

// The three points fix the plane, and the depth is read where it meets x = 2, y = 5. A vertical
// plane has no single depth there, so the answer is 0.
TEST(Path3f, PlaneDepth) {
  const struct {
    VtPoint3f p0, p1, p2;
    int answer;
    float z;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0},
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0, 9},  // vertical plane: result untouched
      {{0, 0, 1}, {1, 0, 2}, {0, 1, 1}, 1, 3},  // z = 1 + x at (2, 5)
  };
  for (const auto &c : cases) {
    VtPath3f poly;
    poly.AddPoint(c.p0);
    poly.AddPoint(c.p1);
    poly.AddPoint(c.p2);
    // The 9 shows whether the call wrote a depth, since no row that succeeds expects it.
    VtPoint3f out(0, 0, 9);
    EXPECT_EQ(PlaneZAt(poly, VtPoint3f(2, 5, 0), out), c.answer);
    EXPECT_FLOAT_EQ(out.z, c.z);
  }
}

TEST(Vector3f, Products) {
  VtVector3f a(1, 0, 0), b(0, 1, 0), r;
  Cross(a, b, r);
  EXPECT_EQ(r, VtPoint3f(0, 0, 1));
  // Each component needs the old operands. If x were written into a first, the 1 in a.x would be
  // lost and z, which is a.x * b.y - a.y * b.x, would come out as 0.
  Cross(a, b, a);  // result may be an operand
  EXPECT_EQ(a, VtPoint3f(0, 0, 1));
  VtVector3f v(3, 4, 0);
  EXPECT_FLOAT_EQ(v.Length(), 5);
  v.Normalize();
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  // A zero vector has no length to divide by. It must stay zero instead of turning into NaN, and
  // its cosine with another vector is 0.
  VtVector3f zero;
  zero.Normalize();
  EXPECT_EQ(zero, VtPoint3f(0, 0, 0));
  EXPECT_EQ(zero.CosAngle(v), 0);
}

TEST(Vector3f, SameDirectionWithinAboutTwoPointSixDegrees) {
  // Tilts the z axis towards x by the given angle, with length 1.
  auto at = [](double degrees) {
    double a = degrees * 3.141592653589793 / 180;
    return VtVector3f(float(std::sin(a)), 0, float(std::cos(a)));
  };
  // The vectors need not have length 1: (0, 0.01, 1) is about 0.6 degrees off and passes, (0, 0.1,
  // 1) is about 5.7 degrees off and does not. Opposite and zero vectors count as different.
  const VtVector3f up(0, 0, 1);
  const struct {
    VtVector3f other;
    int same;
  } cases[] = {{at(2), 1},
               {at(3), 0},
               {VtVector3f(0, 0, -1), 0},
               {VtVector3f(), 0},
               {VtVector3f(0, 0.01f, 1), 1},
               {VtVector3f(0, 0.1f, 1), 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(up.SameDirection(c.other), c.same) << c.other.y << " " << c.other.x;
    EXPECT_EQ(up.NotSameDirection(c.other), 1 - c.same);
  }
  // Against itself the vector answers -1, not 1. Callers should test for nonzero and not compare
  // with 1.
  EXPECT_EQ(up.SameDirection(up), -1);
}

TEST_F(VtTest, Path3fStoredFormReadsChainOrder) {
  VtPath3f path;
  path.StartSubPath(pt(0), 2);
  path.StartSubPath(pt(10), 2);
  path.StartSubPath(pt(20), 2);
  path.AddPoint(pt(21));
  // Chain order now: s0, s2 (2 points), s1.
  const Bytes bytes = store_inline(medium, [&](VtArchive &a) { path.Write(a); });
  // Reading puts each further sub-path directly behind the head, just as StartSubPath does, so all
  // but the head come back in reverse: stored as 0, 20, 10, read as 0, 10, 20. Code that relies on
  // the chain order must allow for this.
  VtPath3f back;
  ASSERT_EQ(load_inline(medium, bytes, [&](VtArchive &a) { back.Read(a); }), 0);
  ASSERT_EQ(back.CountSubPaths(), 3);
  EXPECT_EQ(back.GetPoint(0), pt(0));
  EXPECT_EQ(back.GetNextSubPath()->GetPoint(0), pt(10));
  EXPECT_EQ(back.GetNextSubPath()->GetNextSubPath()->GetPoint(1), pt(21));

  VtPath3f empty, emptyBack;
  const Bytes none = store_inline(medium, [&](VtArchive &a) { empty.Write(a); });
  // The starting values differ from the ones expected, so a field that was not read would fail its
  // check.
  int16_t version = 0;
  unsigned subPaths = 0, points = 9;
  // Reads the raw fields to fix the layout: the version, the number of sub-paths, then the points
  // of the first. An empty path is stored as one sub-path with no points.
  load_inline(medium, none,
              [&](VtArchive &a) { a.ReadShort(&version).ReadUInt(&subPaths).ReadUInt(&points); });
  EXPECT_EQ(version, 1);
  EXPECT_EQ(subPaths, 1u);
  EXPECT_EQ(points, 0u);
  ASSERT_EQ(load_inline(medium, none, [&](VtArchive &a) { emptyBack.Read(a); }), 0);
  EXPECT_EQ(emptyBack.CountSubPaths(), 1);
  EXPECT_EQ(emptyBack.GetCount(), 0);
}

TEST_F(VtTest, Path3fNewerVersionKeepsThePath) {
  VtPath3f path;
  path.AddPoint(pt(1));
  // A version above 1 must be refused before the path is touched, so the point added earlier is
  // still there.
  const Bytes newer = store_inline(medium, [](VtArchive &a) { a.WriteShort(2).WriteUInt(0); });
  EXPECT_EQ(load_inline(medium, newer, [&](VtArchive &a) { path.Read(a); }), VT_NEWER_SCHEMA);
  EXPECT_EQ(path.GetCount(), 1);
}

// About x and y a turn of 90 degrees is right-handed, taking y to z and z to x. About z it runs
// the other way, taking x to -y, so a sign must not be carried over from one axis to another.
TEST(Transform3, RotationSenses) {
  const struct {
    VtTransform3 m;
    VtPoint3f in, out;
  } cases[] = {
      {VtTransform3().SetRotationZ(90), {1, 0, 0}, {0, -1, 0}},
      {VtTransform3().SetRotationX(90), {0, 1, 0}, {0, 0, 1}},
      {VtTransform3().SetRotationY(90), {0, 0, 1}, {1, 0, 0}},
      {VtTransform3(), {3, 4, 5}, {3, 4, 5}},
      {VtTransform3().SetTranslation({1, 2, 3}), {1, 1, 1}, {2, 3, 4}},
      {VtTransform3().SetScale({2, 3, 4}), {1, 1, 1}, {2, 3, 4}},
  };
  for (const auto &c : cases) {
    VtPoint3f p = c.m.TransformPoint3(c.in);
    // The cosine of 90 degrees computed from radians is not exactly 0, so the images are compared
    // with a tolerance.
    EXPECT_NEAR(p.x, c.out.x, 1e-6);
    EXPECT_NEAR(p.y, c.out.y, 1e-6);
    EXPECT_NEAR(p.z, c.out.z, 1e-6);
  }
}

TEST(Transform3, ProductsPerspectiveAndMappings) {
  VtTransform3 r;
  r.SetRotationX(33);
  VtTransform3 same = r;
  same.Multiply(VtTransform3());
  // Compares bytes, which is stricter than comparing values: a 0 that turned into -0 would fail.
  EXPECT_EQ(std::memcmp(same.m, r.m, sizeof r.m), 0);
  // other acts first: translate, then scale.
  VtTransform3 ts =
      VtTransform3().SetScale({2, 2, 2}).Multiply(VtTransform3().SetTranslation({1, 0, 0}));
  // The origin moves to 1 and is then doubled to 2. In the opposite order it would end at 1.
  EXPECT_EQ(ts.TransformPoint3({0, 0, 0}), VtPoint3f(2, 0, 0));

  VtTransform3 p;
  // With the eye distance at 10, points are divided by 1 + z / 10. Depth 0 stays as it is, and
  // depth 10 is halved, z included.
  p.SetPerspective({0, 0, 10}, 0);
  EXPECT_EQ(p.TransformPoint3({4, 4, 0}), VtPoint3f(4, 4, 0));
  EXPECT_EQ(p.TransformPoint3({4, 4, 10}), VtPoint3f(2, 2, 5));
  VtTransform3 w;
  w.m[3][3] = -2;  // w below 0 is not divided by
  EXPECT_EQ(w.TransformPoint3({1, 2, 3}), VtPoint3f(1, 2, 3));

  VtTransform3 map;
  // Maps the first rectangle onto the second: (5, 10) is the middle of the source and lands on the
  // middle of the target, (150, 200).
  map.SetRectMapping({{0, 0}, {10, 20}}, {{100, 100}, {200, 300}});
  EXPECT_EQ(map.TransformPoint2({5, 10}), VtPoint3f(150, 200, 0));
  // The two corners are transformed but not sorted again: 1 becomes -1 and 2 becomes -2, so min
  // ends up above max. Callers that mirror a box have to expect this.
  VtBox3f mirrored = VtTransform3().SetScale({-1, -1, 1}).TransformRect({{1, 1}, {2, 2}});
  EXPECT_GT(mirrored.min.x, mirrored.max.x);
}

TEST(Transform3, PlaneAndFaceOrientations) {
  const struct {
    int plane, kind, flip, alignment;
    VtPoint3f xImage;  // where (1, 0, 0) goes, before the origin
  } cases[] = {
      {0, 1, 0, 2, {1, 0, 0}},  {0, 0, 0, 4, {1, 0, 0}},  {1, 0, 0, 2, {0, 1, 0}},
      {1, 1, 0, 0, {0, 1, 0}},  {2, 0, 0, 4, {0, 0, -1}}, {2, 1, 1, 3, {0, 0, 1}},
      {2, 1, 0, 0, {0, 0, -1}}, {7, 1, 0, 99, {1, 0, 0}},
  };
  for (const auto &c : cases) {
    // An output of SetPlaneOrientation, set in advance to show whether it was written. The unknown
    // plane 7 leaves it at 99 and applies only the move to the origin.
    int alignment = 99;
    VtTransform3 t;
    t.SetPlaneOrientation({10, 0, 0}, c.plane, c.kind, alignment, c.flip);
    EXPECT_EQ(alignment, c.alignment) << c.plane << c.kind << c.flip;
    // Takes off the origin passed to the call, which leaves the turned axis alone.
    VtPoint3f x = t.TransformPoint3({1, 0, 0}) - VtPoint3f(10, 0, 0);
    EXPECT_NEAR(x.x, c.xImage.x, 1e-6) << c.plane << c.kind << c.flip;
    EXPECT_NEAR(x.y, c.xImage.y, 1e-6) << c.plane << c.kind << c.flip;
    EXPECT_NEAR(x.z, c.xImage.z, 1e-6) << c.plane << c.kind << c.flip;
  }
  VtTransform3 back;
  // Face 5 looks the opposite way, so the z axis is reversed.
  back.SetFaceOrientation({0, 0, 0}, 5);
  VtPoint3f z = back.TransformPoint3({0, 0, 1});
  EXPECT_NEAR(z.z, -1, 1e-6);
}

TEST_F(VtTest, ViewStoredForm) {
  VtView3 view;
  const Bytes bytes = store_inline(medium, [&](VtArchive &a) { view.Write(a); });
  int16_t version = 0, kind = 9;
  float f[6] = {};
  // Reads the default view field by field, without VtView3's own reader. A change made to Write
  // and Read together would pass a round trip but fail here.
  load_inline(medium, bytes, [&](VtArchive &a) {
    a.ReadShort(&version).ReadShort(&kind);
    for (float &v : f) a.ReadFloat(&v);
  });
  EXPECT_EQ(version, 1);
  EXPECT_EQ(kind, 0);
  const float expected[6] = {30, 30, 0.5f, 0.5f, 2, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i], expected[i]) << i;

  VtView3 other;
  // These values differ from the defaults of the view they are read into, so a field that Read
  // skipped would show in the getters below.
  other.Set(2, 45, -10, {0.25f, 0.75f, 3}, 1.5f);
  const Bytes changed = store_inline(medium, [&](VtArchive &a) { other.Write(a); });
  ASSERT_EQ(load_inline(medium, changed, [&](VtArchive &a) { view.Read(a); }), 0);
  EXPECT_EQ(view.GetProjection(), 2);
  EXPECT_EQ(view.GetElevation(), -10);
  EXPECT_EQ(view.GetViewPoint(), VtPoint3f(0.25f, 0.75f, 3));
  EXPECT_EQ(view.GetDistance(), 1.5f);

  const Bytes newer = store_inline(medium, [](VtArchive &a) { a.WriteShort(2); });
  EXPECT_EQ(load_inline(medium, newer, [&](VtArchive &a) { view.Read(a); }), VT_NEWER_SCHEMA);
}

// The record holds whole numbers. The rotation loses its fraction towards zero, so -29.9 becomes
// -29. The view point is stored in hundredths, and its z stops at 1001: 10.0 still fits as 1000,
// but 12.34 would be 1234 and is cut.
TEST(View3, HostViewRecord) {
  const struct {
    float rotation, z;
    int16_t storedRotation, storedZ;
  } cases[] = {{-29.9f, 12.34f, -29, 1001},
               {30, 2.0f, 30, 200},
               {359.9f, 10.0f, 359, 1000},
               {0, 327.67f, 0, 1001}};
  for (const auto &c : cases) {
    VtView3 view;
    view.SetRotation(c.rotation);
    view.SetViewPoint({0.5f, 0.25f, c.z});
    ViewRecord record{};
    view.ToViewRecord(record);
    EXPECT_EQ(record.rotation, c.storedRotation);
    EXPECT_EQ(record.viewZ, c.storedZ) << c.z;
    EXPECT_EQ(record.viewY, 25);
    // The way back cannot restore what was cut: a z of 12.34 returns as 10.01.
    VtView3 back;
    back.FromViewRecord(record);
    EXPECT_EQ(back.GetRotation(), c.storedRotation);
    EXPECT_FLOAT_EQ(back.GetViewPoint().z, c.storedZ / 100.0f);
  }
}

TEST(ViewTransform3, FitsTheBoxIntoTheTarget) {
  VtView3 flat;
  flat.SetProjection(3);
  VtViewTransform3 view(flat);
  VtBox3f data({0, 0, 0}, {100, 50, 10}), outer;
  // The box goes in with the data's size and comes back in target units. Here the axes scale
  // separately, 100 to 1000 and 50 to 1000, so the proportions are not kept. The answer -1 means
  // that the fit worked.
  EXPECT_EQ(view.FitToRect({1000, 1000}, 1, nullptr, data, outer), -1);
  EXPECT_FLOAT_EQ(data.max.x - data.min.x, 1000);
  EXPECT_FLOAT_EQ(view.GetProjectedBounds().max.y - view.GetProjectedBounds().min.y, 1000);
  EXPECT_FLOAT_EQ(view.GetDepth(data.min), 0);  // the front of the box
}

TEST(ViewTransform3, MarginsTooLargeFallBackToTheFitWithoutThem) {
  VtViewTransform3 view;
  VtBox3f data({0, 0, 0}, {100, 100, 100}), outer;
  // Margins of 5000 on each side cannot fit into a target of 100. The answer is 0, but the box is
  // still usable: it equals the one fitted without margins, and the outer box starts where the
  // data box does.
  const VtBox3f margins({5000, 5000, 5000}, {5000, 5000, 5000});
  EXPECT_EQ(view.FitToRect({100, 100}, 1, &margins, data, outer), 0);
  VtBox3f plain({0, 0, 0}, {100, 100, 100}), plainOuter;
  VtViewTransform3 reference;
  reference.FitToRect({100, 100}, 1, nullptr, plain, plainOuter);
  EXPECT_EQ(data.max, plain.max);
  EXPECT_EQ(outer.min, data.min);
}

TEST(ViewTransform3, DegenerateTargetsEnd) {
  // Empty, NaN and infinite sizes give no usable scale. The fit must still come to an end and
  // answer 0.
  const VtPoint2f targets[] = {{0, 0}, {0, 100}, {NAN, 100}, {INFINITY, 5}};
  for (VtPoint2f target : targets) {
    VtViewTransform3 view;
    VtBox3f data({0, 0, 0}, {10, 10, 10}), outer;
    const VtBox3f margins({1, 1, 1}, {1, 1, 1});
    EXPECT_EQ(view.FitToRect(target, 1, &margins, data, outer), 0) << target.x;
  }
}

TEST(ViewTransform3, PerspectiveDepthIsDistanceFromTheEye) {
  VtView3 seen;
  // Looks straight at the front with no turn, the eye centred and two box depths away, so the
  // expected distance can be worked out by hand.
  seen.Set(0, 0, 0, {0.5f, 0.5f, 2}, 0);
  VtViewTransform3 view(seen);
  VtBox3f data({0, 0, 0}, {10, 10, 10}), outer;
  view.FitToRect({100, 100}, 1, nullptr, data, outer);
  const float depth = data.max.z - data.min.z;
  EXPECT_FLOAT_EQ(view.GetDepthOffset(), depth * 2);
  // The middle of the front face lies straight ahead of the eye, so its depth is the plain
  // distance, twice the depth of the fitted box.
  VtPoint3f centreFront((data.min.x + data.max.x) / 2, (data.min.y + data.max.y) / 2, data.min.z);
  EXPECT_NEAR(view.GetDepth(centreFront), depth * 2, 1e-3);
}

TEST(ViewTransform3, DeviceMappingFlipsYAndDropsZ) {
  VtViewTransform3 view;
  view.SetDeviceMapping({0, 0}, {10, 500}, {1440, 720}, -1);
  // There are 1440 twips to an inch, so 1440 and 720 pixels per inch give 1 and 0.5 pixels per
  // twip.
  EXPECT_EQ(view.GetPixelsPerTwip(), VtPoint2f(1, 0.5f));
  // x is 10 + 100 * 1 = 110. y runs upwards from the device origin, 500 - 200 * 0.5 = 400, and z
  // is dropped.
  EXPECT_EQ(view.GetDevice().TransformPoint3({100, 200, 7}), VtPoint3f(110, 400, 0));
  // No fit has been run on this view, so the full transform gives the same point as the device
  // step alone.
  EXPECT_EQ(view.GetFull().TransformPoint3({100, 200, 0}), VtPoint3f(110, 400, 0));
}

}  // namespace depth_values_test
