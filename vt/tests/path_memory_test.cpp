// Allocation failures anywhere in path work: each operation answers 1100
// and leaves a path that is still whole (freed cleanly at its end), or
// completes.
#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "vt/lib/polygon.h"
#include "vt/lib/smooth.h"
#include "vt/tests/inline_store.h"
#include "vt/tests/path_points.h"

namespace path_memory_test {

using vt_test::Bytes;
using vt_test::load_inline;
using vt_test::points_of;
using vt_test::store_inline;
using vt_test::VtTest;

// Three overlapping rings of 40 vertices (on the heap), each a square
// with its edges cut into ten.
void three_rings(VtPath2f *path) {
  for (float offset : {0.0f, 500.0f, 1000.0f}) {
    const VtPoint2f corners[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    for (int side = 0; side < 4; side++) {
      const VtPoint2f from = corners[side] + VtPoint2f(offset, offset);
      const VtPoint2f to = corners[(side + 1) % 4] + VtPoint2f(offset, offset);
      for (int i = 0; i < 10; i++) {
        const VtPathVertex v(from + (to - from) * (static_cast<float>(i) / 10.0f));
        if (side == 0 && i == 0) {
          path->StartSubPath(v, 40);
        } else {
          path->AddVertex(v);
        }
      }
    }
  }
}

// Runs `attempt` on a path `prepare` filled, with the nth allocation of
// the attempt failing for n = 1, 2, ... until it meets no failure; each
// failed run must answer 1100. Answers how many runs failed.
template <typename Prepare, typename Attempt>
int sweep(Prepare prepare, Attempt attempt) {
  int failures = 0;
  for (long n = 1; n < 10000; n++) {
    VtPath2f path;
    prepare(&path);
    mem_fault_arm(n, false);
    const int status = attempt(&path);
    if (mem_fault_disarm() == 0) {
      EXPECT_EQ(status, 0);
      break;
    }
    failures++;
    EXPECT_EQ(status, VT_NO_MEMORY) << n;
  }
  pending_error = PendingError{};
  return failures;
}

void nothing(VtPath2f *) {}

TEST_F(VtTest, EveryAllocationFailureOfPathWork) {
  EXPECT_GT(sweep(three_rings, [](VtPath2f *path) { return MergeSubPaths(path, -1); }), 3);
  VtPath2f source;
  for (int i = 0; i < 12; i++) {
    source.AddVertex(VtPathVertex(VtPoint2f(i * 1000.0f, (i % 2) * 3000.0f)));
  }
  EXPECT_GT(sweep(nothing,
                  [&](VtPath2f *curve) {
                    return vt_smooth_path_into(source, curve, VT_SMOOTH_CUBIC, 8, VT_KNOTS_BY_X, 0,
                                               0);
                  }),
            3);
  VtPath2f rings;
  three_rings(&rings);
  const Bytes stored = store_inline(medium, [&](VtArchive &a) { a << rings; });
  EXPECT_GT(sweep(nothing,
                  [&](VtPath2f *back) {
                    return load_inline(medium, stored, [&](VtArchive &a) { a >> *back; });
                  }),
            2);
  EXPECT_GT(sweep(three_rings,
                  [](VtPath2f *theirs) {
                    VtPath2f mine;
                    mine.Start(VtPathVertex(), 1);
                    const int status = mine.TakeSubPaths(*theirs);
                    if (status == 0) {
                      EXPECT_EQ(mine.CountSubPaths(), 4u);
                    }
                    return status;
                  }),
            0);
}

TEST(PathMemory, FailedGrowthKeepsThePath) {
  VtPath2f path;
  for (int i = 0; i < 4; i++) path.AddVertex(VtPathVertex(VtPoint2f(static_cast<float>(i), 0)));
  const vt_test::Points before = points_of(path);
  mem_fault_arm(1, true);
  EXPECT_EQ(path.AddVertex(VtPathVertex(VtPoint2f(9, 9))), VT_NO_MEMORY);
  EXPECT_EQ(path.InsertVertex(VtPathVertex(VtPoint2f(9, 9)), 2), VT_NO_MEMORY);
  EXPECT_EQ(path.StartSubPath(VtPathVertex(VtPoint2f(9, 9)), 1), VT_NO_MEMORY);
  mem_fault_disarm();
  pending_error = PendingError{};
  EXPECT_EQ(points_of(path), before);
  EXPECT_EQ(path.CountSubPaths(), 1u);
  EXPECT_EQ(path.GetCapacity(), 4u);
}

}  // namespace path_memory_test
