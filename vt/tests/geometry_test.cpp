// Points, rectangles and boxes: conversions, arithmetic, clipping and
// their stored forms.
#include "vt/base/geometry.h"

#include <cmath>
#include <limits>

#include "vt/lib/environment.h"
#include "vt/lib/units.h"
#include "vt/tests/inline_store.h"

namespace geometry_test {

using vt_test::Bytes;
using vt_test::load_inline;
using vt_test::store_inline;
using vt_test::VtTest;

// Pins down the value rules of points, rectangles and boxes, then their stored bytes and unit
// conversions. Converting to integers drops the fraction, stops at the integer limits and turns a
// value that is not a number into 0. Rectangles keep their corners as given, even reversed, until
// Normalize is called. Tests that need an archive medium or the current environment run on the
// VtTest fixture, the others stand alone.
TEST(Geometry, FloatToIntTruncatesTowardZero) {
  struct Case {
    VtPoint2f in;
    VtPoint2i out;
  } cases[] = {
      {{2.5f, -2.5f}, {2, -2}},        {{-0.9f, 0.9f}, {0, 0}},
      {{2.9f, -2.9f}, {2, -2}},        {{3e9f, -3e9f}, {INT32_MAX, INT32_MIN}},
      {{std::nanf(""), 7.0f}, {0, 7}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(VtPoint2iFromFloat(c.in), c.out) << c.in.x << ", " << c.in.y;
  }
  // Corners are converted one by one and not reordered: x runs from 3 to 1 here, so the result
  // stays reversed.
  const VtRect2i r = VtRect2iFromFloat(VtRect2f({3.7f, 1}, {1.2f, 5}));
  EXPECT_EQ(r.min, VtPoint2i(3, 1));
  EXPECT_EQ(r.max, VtPoint2i(1, 5));
  EXPECT_EQ(VtRect2fFromInt(r).max, VtPoint2f(1, 5));
  EXPECT_EQ(VtPoint3fFrom2i({4, -5}), VtPoint3f(4, -5, 0));
  EXPECT_EQ(VtRect2fFromBox(VtBox3fFromRect(VtRect2f({1, 2}, {3, 4}))), VtRect2f({1, 2}, {3, 4}));
}

TEST(Geometry, PointArithmetic) {
  // Division truncates toward zero as well: -7 / 2 gives -3, not -4.
  EXPECT_EQ(VtPoint2i(7, -7) / 2, VtPoint2i(3, -3));
  EXPECT_EQ(DivideBy(VtPoint2i(7, -7), VtPoint2i(2, 2)), VtPoint2i(3, -3));
  VtPoint2i p(1, 2);
  p += VtPoint2i(3, 4);
  p *= VtPoint2i(2, 3);
  EXPECT_EQ(p, VtPoint2i(8, 18));
  EXPECT_EQ(-(VtPoint2f(1, 2) - VtPoint2f(0.5f, 4)) * 2.0f, VtPoint2f(-1, 4));
  EXPECT_EQ(VtPoint3f(1, 2, 3) + VtPoint3f(1, 1, 1), VtPoint3f(2, 3, 4));
  EXPECT_EQ(Length(VtPoint2f(3, 4)), 5.0f);
  EXPECT_EQ(Distance(VtPoint2f(1, 1), VtPoint2f(4, 5)), 5.0f);
}

TEST(Geometry, FloatEqualityHasNoTolerance) {
  const float y = 2.0f;
  const float next = std::nextafter(y, 3.0f);
  EXPECT_TRUE(VtPoint2f(1, y) == VtPoint2f(1, 2));
  EXPECT_TRUE(VtPoint2f(1, y) != VtPoint2f(1, next));
  // A point with a coordinate that is not a number differs even from itself, so it can never be
  // found by comparison.
  const VtPoint2f nan(std::nanf(""), 0);
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
}

TEST(Geometry, EdgesBelongToTheRectangle) {
  const VtRect2i r({0, 0}, {10, 10});
  for (VtPoint2i p : {VtPoint2i(0, 0), VtPoint2i(10, 10), VtPoint2i(0, 5), VtPoint2i(10, 3)}) {
    EXPECT_TRUE(r.Contains(p)) << p.x << ", " << p.y;
  }
  EXPECT_FALSE(r.Contains({11, 5}));
  EXPECT_TRUE(r.Intersects(VtRect2i({10, 10}, {20, 20})));
  EXPECT_FALSE(r.Intersects(VtRect2i({11, 0}, {20, 20})));
  // The width is max minus min, 10, although 11 integer columns lie inside because both edges
  // belong to the rectangle.
  EXPECT_EQ(r.Width(), 10);
}

TEST(Geometry, IntersectClipsInPlace) {
  struct Case {
    VtRect2f clip;
    bool changed;
    VtRect2f result;
    bool normalized;
  } cases[] = {
      {{{5, 5}, {20, 20}}, true, {{5, 5}, {10, 10}}, true},
      {{{20, 20}, {30, 30}}, true, {{20, 20}, {10, 10}}, false},
      {{{0, 0}, {10, 10}}, false, {{0, 0}, {10, 10}}, true},
  };
  for (const Case &c : cases) {
    VtRect2f r({0, 0}, {10, 10});
    // The result tells whether the rectangle changed, not whether anything is left. Clipping to a
    // disjoint one takes the larger min, 20, and the smaller max, 10, so an empty result shows up
    // as a rectangle that is not normalized.
    EXPECT_EQ(r.Intersect(c.clip), c.changed);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(r.IsNormalized(), c.normalized);
  }
  VtRect2f nan({0, 0}, {std::nanf(""), 10});
  // Comparisons with a value that is not a number are false, so that edge is never clipped and no
  // change is reported.
  EXPECT_FALSE(nan.Intersect(VtRect2f({0, 0}, {5, 10})));
}

TEST(Geometry, NormalizeExchangesReversedAxes) {
  VtRect2i r({5, 1}, {2, 4});
  EXPECT_FALSE(r.IsNormalized());
  r.Normalize();
  // Each axis is handled alone: x is exchanged from 5, 2 to 2, 5, while y is already in order and
  // stays.
  EXPECT_EQ(r, VtRect2i({2, 1}, {5, 4}));
  VtBox3f b({1, 5, 0}, {2, 1, -1});
  b.Normalize();
  EXPECT_TRUE(b.IsNormalized());
  EXPECT_EQ(b.min, VtPoint3f(1, 1, -1));
  EXPECT_EQ(b.max, VtPoint3f(2, 5, 0));
}

TEST_F(VtTest, StoredGeometrySizes) {
  const VtRect2f rf({1, 2}, {3, 4});
  const VtRect2i ri({1, 2}, {3, 4});
  const VtBox3f box({1, 2, 3}, {4, 5, 6});
  // Float coordinates are stored as 8-byte doubles, so four take 32 bytes and a box's six take 48;
  // integers keep 4 bytes each.
  EXPECT_EQ(store_inline(medium, [&](VtArchive &a) { a << rf; }).size(), 32u);
  EXPECT_EQ(store_inline(medium, [&](VtArchive &a) { a << ri; }).size(), 16u);
  const Bytes stored = store_inline(medium, [&](VtArchive &a) { a << box; });
  ASSERT_EQ(stored.size(), 48u);
  VtBox3f back;
  EXPECT_EQ(load_inline(medium, stored, [&](VtArchive &a) { a >> back; }), 0);
  EXPECT_EQ(back.min, box.min);
  EXPECT_EQ(back.max, box.max);
}

TEST_F(VtTest, OptionalPointForm) {
  VtPoint2i one(1, 2);
  EXPECT_EQ(store_inline(medium, [](VtArchive &a) { vt_write_optional<VtPoint2i>(a, nullptr); }),
            Bytes({0, 0}));
  const Bytes present = store_inline(medium, [&](VtArchive &a) { vt_write_optional(a, &one); });
  // A 16-bit marker comes first, all ones when a point follows and zero when none does; the two
  // 4-byte coordinates come after it.
  EXPECT_EQ(present, Bytes({0xFF, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0}));
  VtPoint2i *slot = vt_new<VtPoint2i>(9, 9);
  EXPECT_EQ(load_inline(medium, present, [&](VtArchive &a) { vt_read_optional(a, &slot); }), 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, one);
  EXPECT_EQ(load_inline(medium, Bytes({0, 0}), [&](VtArchive &a) { vt_read_optional(a, &slot); }),
            0);
  // Reading an absent point clears the slot, even though it held one before.
  EXPECT_EQ(slot, nullptr);
}

TEST_F(VtTest, CutGeometryKeepsItsCoordinates) {
  VtRect2f r({7, 7}, {8, 8});
  // Twelve bytes hold one and a half of the four coordinates, so the read fails partway and must
  // not leave half-read values in the rectangle.
  const Bytes cut(12, 0);
  EXPECT_EQ(load_inline(medium, cut, [&](VtArchive &a) { a >> r; }), VT_STREAM_BAD);
  EXPECT_EQ(r.max, VtPoint2f(8, 8));
}

TEST_F(VtTest, PointsInOtherUnits) {
  ASSERT_NE(VtEnvironment::GetCurrent(), nullptr);
  VtPoint2f p(1, 2);
  p.ToTwips(VT_UNIT_INCH);
  EXPECT_EQ(p, VtPoint2f(1440, 2880));
  // An inch is 1440 twips and a point is 20, so 1440 and 2880 twips come back as 72 and 144
  // points.
  p.FromTwips(VT_UNIT_POINT);
  EXPECT_EQ(p, VtPoint2f(72, 144));
  VtRect2f r({0, 1}, {2, 3});
  r.ToTwips(VT_UNIT_POINT);
  EXPECT_EQ(r, VtRect2f({0, 20}, {40, 60}));
  // No unit has the number 9; the conversion then yields an all-default rectangle instead of
  // keeping the old values.
  r.ToTwips(9);
  EXPECT_EQ(r, VtRect2f());
}

}  // namespace geometry_test
