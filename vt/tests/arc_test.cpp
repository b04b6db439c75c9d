// Ellipses and arcs: their stored forms and their polygons.
#include "vt/graphics/arc.h"

#include "vt/tests/inline_store.h"

namespace arc_test {

using vt_test::Bytes;
using vt_test::load_inline;
using vt_test::store_inline;
using vt_test::VtTest;

TEST_F(VtTest, ArcStoresStartAndSweepBeforeItsEllipse) {
  const VtArc2f arc(VtSegment2f({1, 2}, {30, 40}), 15, -90);
  const VtSegment2f &as_segment = arc;
  const Bytes stored = store_inline(medium, [&](VtArchive &a) { a << as_segment; });
  ASSERT_EQ(stored.size(), 48u);
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 8),
            Bytes({0, 0, 0, 0, 0, 0, 0x2E, 0x40}));  // 15.0
  VtArc2f back;
  EXPECT_EQ(back.sweep, 360.0f);
  EXPECT_EQ(load_inline(medium, stored, [&](VtArchive &a) { a >> back; }), 0);
  EXPECT_EQ(back.start, 15.0f);
  EXPECT_EQ(back.sweep, -90.0f);
  EXPECT_EQ(back.first, VtPoint2f(1, 2));
  EXPECT_EQ(back.second, VtPoint2f(30, 40));
  const VtSegment2f plain({1, 2}, {3, 4});
  EXPECT_EQ(store_inline(medium, [&](VtArchive &a) { a << plain; }).size(), 32u);
}

}  // namespace arc_test
