// Paths: inline room and growth, chains, editing and stored forms.
#include "vt/lib/path.h"

#include <vector>

#include "foundation/mem_fault.h"
#include "vt/tests/inline_store.h"
#include "vt/tests/path_points.h"

namespace path_test {

using vt_test::Bytes;
using vt_test::load_inline;
using vt_test::store_inline;
using vt_test::VtTest;

using vt_test::Points;
using vt_test::points_of;

// The first point of every sub-path, in chain order.
template <typename Path>
Points ring_starts(const Path &path) {
  Points out;
  for (const Path *ring = &path; ring != nullptr; ring = ring->GetNextSubPath()) {
    // Reads vertex 0 without a count check, so callers pass chains whose rings each hold a vertex.
    out.push_back(ring->At(0));
  }
  return out;
}

// Three distinct points, so that a compared list shows order as well as content.
const VtPoint2f A(1, 1), B(2, 2), C(3, 3);

TEST(Path, NewPathIsOneEmptySubPath) {
  VtPath2f path;
  // The address merely serves as a recognisable non-null brush and is not read through by the
  // test. A path without a fill of its own hands back the fallback it was given.
  const VtBrush *d = reinterpret_cast<const VtBrush *>(&path);
  EXPECT_EQ(path.GetCount(), 0u);
  EXPECT_EQ(path.GetCapacity(), 4u);
  EXPECT_EQ(path.CountSubPaths(), 1u);
  EXPECT_EQ(path.GetBounds(), VtRect2f());
  EXPECT_EQ(path.GetFill(d), d);
}

TEST(Path, StorageGrowsByThirtyTwo) {
  VtPath2f path;
  std::vector<uint32_t> capacities;
  for (int i = 0; i < 37; i++) {
    ASSERT_EQ(path.AppendVertex(VtPathVertex(VtPoint2f(static_cast<float>(i), 0))), 0);
    // Samples on both sides of each growth: the 4th vertex still fits in 4, the 5th raises the
    // capacity to 36, the 36th fills that and the 37th raises it to 68.
    if (i == 3 || i == 4 || i == 35 || i == 36) capacities.push_back(path.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<uint32_t>{4, 36, 36, 68}));
  EXPECT_EQ(path.GetVertex(36).x, 36.0f);
  EXPECT_EQ(path.GetBounds(), VtRect2f({0, 0}, {36, 0}));
}

TEST(Path, ReserveDropsTheSurplusAndKeepsItsBlock) {
  VtPath2i path;
  path.Start(A, 3);
  path.AddPoint(B);
  path.AddPoint(C);
  // Reserving less than the count cuts the path: of A, B and C the first two stay, while the
  // capacity remains 4.
  EXPECT_EQ(path.Reserve(2), 0);
  EXPECT_EQ(path.GetCapacity(), 4u);
  EXPECT_EQ(points_of(path), (Points{A, B}));
  EXPECT_EQ(path.Reserve(100), 0);
  // Makes each allocation from here on fail, so a call that succeeds cannot have allocated.
  mem_fault_arm(1, true);
  EXPECT_EQ(path.Reserve(100), 0);  // no allocation: the capacity is already 100
  EXPECT_EQ(path.Reserve(101), VT_NO_MEMORY);
  // Exactly one failure was met, by Reserve(101). It leaves the old block and both points in
  // place.
  EXPECT_EQ(mem_fault_disarm(), 1);
  EXPECT_EQ(path.GetCapacity(), 100u);
  EXPECT_EQ(points_of(path), (Points{A, B}));
}

TEST(Path, AddVertexMergesConsecutiveDuplicates) {
  VtPath2f path;
  path.AddVertex(VtPathVertexWithFlag(A, 0));
  // AddVertex drops a point equal to the last one, and the vertex already there keeps its flag 0.
  // AppendVertex below does not compare, so the count rises to 2.
  path.AddVertex(VtPathVertexWithFlag(A, 1));
  ASSERT_EQ(path.GetCount(), 1u);
  EXPECT_TRUE(path.GetVertex(0).TestFlag0());
  path.AppendVertex(VtPathVertex(A));
  EXPECT_EQ(path.GetCount(), 2u);
}

TEST(Path, NewRingsLinkBehindTheHead) {
  VtPath2i path;
  // On an empty path the first call fills the head instead of linking a ring. Later rings go
  // directly behind the head, so the chain grows from A to A, B and then to A, C, B.
  path.StartSubPath(A, 1);
  path.StartSubPath(B, 1);
  path.StartSubPath(C, 1);
  // Points join the newest ring, which is the one right behind the head, not the end of the chain.
  path.AddPoint(VtPoint2f(4, 4));
  EXPECT_EQ(ring_starts(path), (Points{A, C, B}));
  EXPECT_EQ(points_of(*path.GetNextSubPath()), (Points{C, VtPoint2f(4, 4)}));
  EXPECT_EQ(path.CountSubPaths(), 3u);
  path.Clear();
  EXPECT_EQ(path.CountSubPaths(), 1u);
  EXPECT_EQ(path.GetCount(), 0u);
}

TEST(Path, IndicesWrapAround) {
  VtPath2f path;
  path.Start(VtPathVertex(A), 3);
  path.AddVertex(VtPathVertex(B));
  path.AddVertex(VtPathVertex(C));
  // Wrapping goes by the count, not the capacity: with three vertices in room for four, index 3 is
  // vertex 0 and index 4 is vertex 1.
  EXPECT_EQ(VtPoint2f(path.GetVertex(3)), A);
  EXPECT_EQ(VtPoint2f(path.GetVertex(4)), B);
}

TEST(Path, InsertRemoveRotate) {
  VtPath2f path;
  path.Start(VtPathVertexWithFlag(A, 0), 3);
  path.AddVertex(VtPathVertex(C));
  // InsertVertex also merges a duplicate: A at position 1 equals its neighbour at 0, so the count
  // stays 2 and the old vertex keeps its flag.
  EXPECT_EQ(path.InsertVertex(VtPathVertexWithFlag(A, 1), 1), 0);
  EXPECT_EQ(path.GetCount(), 2u);
  EXPECT_TRUE(path.GetVertex(0).TestFlag0());
  EXPECT_EQ(path.InsertVertex(VtPathVertex(B), 1), 0);
  EXPECT_EQ(points_of(path), (Points{A, B, C}));
  // A second argument of 1 moves vertices to higher indices and 0 moves them to lower ones. From
  // C, A, B, two steps up give A, B, C, and one step down then gives B, C, A.
  path.RotateVertices(1, 1);
  EXPECT_EQ(points_of(path), (Points{C, A, B}));
  path.RotateVertices(2, 1);
  path.RotateVertices(1, 0);
  EXPECT_EQ(points_of(path), (Points{B, C, A}));
  path.RemoveVertex(0);
  EXPECT_EQ(points_of(path), (Points{C, A}));
  EXPECT_EQ(path.FindVertex(A), 1);
  EXPECT_EQ(path.FindVertex(B), -1);
  EXPECT_EQ(path.GetBounds(), VtRect2f(A, C));
}

TEST(Path, AppendBackwardsAsANewRing) {
  VtPath2f other;
  other.Start(VtPathVertex(A), 3);
  other.AddVertex(VtPathVertex(B));
  other.AddVertex(VtPathVertex(C));
  VtPath2f path;
  path.Start(VtPathVertex(VtPoint2f(9, 9)), 1);
  const VtPen *pen = reinterpret_cast<const VtPen *>(&other);
  // The arguments 1 and 0 ask for a new ring and for reverse order. The pen goes to that new ring,
  // so the head still answers with the fallback.
  EXPECT_EQ(path.AppendPath(other, 1, 0, nullptr, pen, nullptr), 0);
  ASSERT_NE(path.GetNextSubPath(), nullptr);
  EXPECT_EQ(points_of(*path.GetNextSubPath()), (Points{C, B, A}));
  EXPECT_EQ(path.GetNextSubPath()->GetPen(nullptr), pen);
  EXPECT_EQ(path.GetPen(nullptr), nullptr);
  VtPath2i self;
  self.Start(A, 2);
  self.AddPoint(B);
  // Source and target are the same path, so the number of points to copy must be settled before
  // the first is added; a loop up to the growing count would not stop at A, B, A, B.
  EXPECT_EQ(self.AppendPath(self, 0, 1), 0);
  EXPECT_EQ(points_of(self), (Points{A, B, A, B}));
}

TEST(Path, SwapAndTakeSubPaths) {
  VtPath2f small, large;
  small.Start(VtPathVertex(A), 1);
  large.Start(VtPathVertex(B), 40);
  for (int i = 0; i < 39; i++) large.AddVertex(VtPathVertex(VtPoint2f(5, static_cast<float>(i))));
  // The two sides differ in storage: one vertex in the inline room against 40 in a larger block.
  // Contents, capacities and bounds must all change sides.
  small.Swap(large, 0);
  EXPECT_EQ(small.GetCount(), 40u);
  EXPECT_EQ(small.GetCapacity(), 40u);
  EXPECT_EQ(points_of(large), (Points{A}));
  EXPECT_EQ(large.GetCapacity(), 4u);
  // B at (2, 2) sets the left edge, and the points at x = 5 with y from 0 to 38 set the rest.
  EXPECT_EQ(small.GetBounds(), VtRect2f({2, 0}, {5, 38}));

  VtPath2f mine, theirs;
  mine.Start(VtPathVertex(A), 1);
  theirs.StartSubPath(VtPathVertex(B), 1);
  theirs.StartSubPath(VtPathVertex(C), 1);
  // The taken rings follow the existing head in their own order, and the source is left as one
  // empty ring.
  EXPECT_EQ(mine.TakeSubPaths(theirs), 0);
  EXPECT_EQ(ring_starts(mine), (Points{A, B, C}));
  EXPECT_EQ(theirs.CountSubPaths(), 1u);
  EXPECT_EQ(theirs.GetCount(), 0u);
}

TEST(Path, ConversionsReverseLaterRings) {
  VtPath2f rich;
  rich.StartSubPath(VtPathVertexWithFlag(A, 0), 1);
  rich.StartSubPath(VtPathVertex(B), 1);
  rich.StartSubPath(VtPathVertex(C), 1);  // chain A, C, B
  VtPath2i plain;
  // Linking each converted ring right behind the new head turns the later ones round: A, C, B
  // becomes A, B, C. Converting back turns them round again and restores the first order.
  EXPECT_EQ(VtPath2iFromPath2f(rich, &plain), 0);
  EXPECT_EQ(ring_starts(plain), (Points{A, B, C}));
  VtPath2f back;
  EXPECT_EQ(VtPath2fFromPath2i(plain, &back), 0);
  EXPECT_EQ(ring_starts(back), (Points{A, C, B}));
  EXPECT_TRUE(back.GetVertex(0).TestFlag0());
}

TEST_F(VtTest, StoredPaths) {
  VtPath2f empty;
  const Bytes six = store_inline(medium, [&](VtArchive &a) { a << empty; });
  // Three two-byte numbers, low byte first: the schema 1, one sub-path, and its vertex count 0.
  EXPECT_EQ(six, Bytes({1, 0, 1, 0, 0, 0}));
  VtPath2f read;
  // The target starts with a point, so the load has to replace old content and not add to it.
  read.Start(VtPathVertex(A), 1);
  EXPECT_EQ(load_inline(medium, six, [&](VtArchive &a) { a >> read; }), 0);
  EXPECT_EQ(read.GetCount(), 0u);

  VtPath2f dup;
  dup.AppendVertex(VtPathVertex(VtPoint2f(0, 0)));
  dup.AppendVertex(VtPathVertex(VtPoint2f(0, 0)));
  dup.AppendVertex(VtPathVertex(VtPoint2f(5, 5)));
  const Bytes stored = store_inline(medium, [&](VtArchive &a) { a << dup; });
  // Six bytes of header and counts plus 18 for each of three vertices make 60, so the duplicate is
  // written out. Loading merges it, which leaves two points.
  EXPECT_EQ(stored.size(), 2u + 2 + 2 + 3 * 18);
  EXPECT_EQ(load_inline(medium, stored, [&](VtArchive &a) { a >> read; }), 0);
  EXPECT_EQ(points_of(read), (Points{VtPoint2f(0, 0), VtPoint2f(5, 5)}));
  EXPECT_EQ(read.GetBounds(), VtRect2f({0, 0}, {5, 5}));

  VtPath2i rings;
  rings.StartSubPath(A, 1);
  rings.StartSubPath(B, 1);
  rings.StartSubPath(C, 1);  // chain A, C, B
  VtPath2i back;
  const Bytes three = store_inline(medium, [&](VtArchive &a) { a << rings; });
  EXPECT_EQ(load_inline(medium, three, [&](VtArchive &a) { a >> back; }), 0);
  // A round trip is not neutral for chain order: the rings behind the head come back reversed.
  EXPECT_EQ(ring_starts(back), (Points{A, B, C}));

  Bytes newer = six;
  // The first byte belongs to the schema number; a value above the known 1 is refused.
  newer[0] = 2;
  EXPECT_EQ(load_inline(medium, newer, [&](VtArchive &a) { a >> read; }), VT_NEWER_SCHEMA);
}

TEST_F(VtTest, OptionalPathAndCutInput) {
  VtPath2i path;
  path.Start(A, 2);
  path.AddPoint(B);
  const Bytes stored = store_inline(medium, [&](VtArchive &a) { vt_write_optional(a, &path); });
  // A path that is present is preceded by two 0xFF bytes.
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 2), Bytes({0xFF, 0xFF}));
  VtPath2i *slot = nullptr;
  EXPECT_EQ(load_inline(medium, stored, [&](VtArchive &a) { vt_read_optional(a, &slot); }), 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(points_of(*slot), (Points{A, B}));
  // A cut input keeps what was read before the cut.
  const Bytes cut(stored.begin(), stored.end() - 3);
  // Three bytes short, the input ends inside vertex B, so A is kept and B is dropped whole rather
  // than added half read. The slot is still filled despite the error status.
  EXPECT_EQ(load_inline(medium, cut, [&](VtArchive &a) { vt_read_optional(a, &slot); }),
            VT_STREAM_BAD);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(points_of(*slot), (Points{A}));
  // The path made for the slot belongs to the caller, also after a failed load.
  vt_delete(slot);
}

TEST_F(VtTest, OversizedPathIsRefusedWhenStored) {
  VtPath2i path;
  // 0x10000 points is one more than a two-byte count can hold, 65535. Reserving them at once
  // avoids growing in small steps.
  ASSERT_EQ(path.Reserve(0x10000), 0);
  // AddPoint keeps equal neighbours, unlike AddVertex; otherwise the path would stay at one point
  // and the limit would not be reached.
  for (uint32_t i = 0; i < 0x10000; i++) path.AddPoint(A);
  int status = 0;
  store_inline(
      medium, [&](VtArchive &a) { a << path; }, &status);
  EXPECT_EQ(status, VT_OUT_OF_RANGE);
}

}  // namespace path_test
