// Random rings, curves and damaged stored paths: every operation ends
// with one of its statuses, never a crash or a hang.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "testsupport/fuzz_rounds.h"
#include "vt/lib/polygon.h"
#include "vt/lib/smooth.h"
#include "vt/tests/inline_store.h"
#include "vt/tests/path_points.h"

namespace path_fuzz_test {

using vt_test::Bytes;
using vt_test::load_inline;
using vt_test::Points;
using vt_test::store_inline;
using vt_test::VtTest;

// Rings of 1 to 8 vertices on a coarse grid, so that vertices, edges and
// crossings often coincide.
void random_rings(std::mt19937 &random, VtPath2f *path) {
  std::uniform_int_distribution<int> coordinate(0, 12);
  const int rings = 1 + static_cast<int>(random() % 4);
  for (int r = 0; r < rings; r++) {
    const int n = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < n; i++) {
      const VtPathVertex v(VtPoint2f(static_cast<float>(coordinate(random)) * 2.5f,
                                     static_cast<float>(coordinate(random)) * 2.5f),
                           static_cast<int>(random() % 2));
      if (i == 0) {
        path->StartSubPath(v, static_cast<uint32_t>(n));
      } else {
        path->AddVertex(v);
      }
    }
  }
}

// The rings as text in chain order, one per line, so that a failing round can be
// written down as a fixed case.
std::string rings_text(const VtPath2f &path) {
  std::ostringstream out;
  for (const VtPath2f *ring = &path; ring != nullptr; ring = ring->GetNextSubPath()) {
    for (uint32_t i = 0; i < ring->GetCount(); i++) {
      out << " {" << ring->At(i).x << ", " << ring->At(i).y << "}";
    }
    out << "\n";
  }
  return out.str();
}

TEST(PathFuzz, MergingRandomRingsEnds) {
  std::mt19937 random(11);
  FuzzBudget budget(400);
  for (int round = 0; budget.more(round); round++) {
    VtPath2f path;
    random_rings(random, &path);
    const uint32_t before = path.CountSubPaths();
    const std::string rings = rings_text(path);
    const int status = MergeSubPaths(&path, -1);
    EXPECT_TRUE(status == 0 || status == VT_NO_MEMORY) << round << ":\n" << rings;
    EXPECT_LE(path.CountSubPaths(), before) << round << ":\n" << rings;
  }
}

// A ring folded onto itself and two triangles: a merge leaves a hole that
// is split for a triangle whose own merge then fails (the walk does not
// close). The triangle stays a ring of its own, so the split-off piece of
// the hole must not stay behind as a ring more than the chain began with.
TEST(PathFuzz, FailedMergeAddsNoRings) {
  // Added in this order; the rings after the first chain in reverse.
  const Points added[] = {
      {{12.5f, 17.5f}, {10, 7.5f}, {15, 17.5f}, {10, 7.5f}},
      {{17.5f, 17.5f}, {15, 12.5f}, {15, 20}},
      {{15, 15}, {17.5f, 17.5f}, {12.5f, 17.5f}},
  };
  VtPath2f path;
  for (const Points &ring : added) {
    path.StartSubPath(VtPathVertex(ring[0]), static_cast<uint32_t>(ring.size()));
    for (size_t i = 1; i < ring.size(); i++) path.AddVertex(VtPathVertex(ring[i]));
  }
  EXPECT_EQ(MergeSubPaths(&path, -1), VT_NO_MEMORY);
  EXPECT_LE(path.CountSubPaths(), 3u) << rings_text(path);
  for (const VtPath2f *ring = &path; ring != nullptr; ring = ring->GetNextSubPath()) {
    EXPECT_NE(ring->GetCount(), 0u) << rings_text(path);
  }
}

TEST(PathFuzz, SmoothingRandomLinesEnds) {
  std::mt19937 random(125);
  std::uniform_real_distribution<float> coordinate(-5000, 5000);
  FuzzBudget budget(300);
  for (int round = 0; budget.more(round); round++) {
    VtPath2f source, curve;
    const int n = static_cast<int>(random() % 9);
    for (int i = 0; i < n; i++) {
      source.AddVertex(VtPathVertex(VtPoint2f(coordinate(random), coordinate(random))));
    }
    const int type = static_cast<int>(random() % 4);
    const int steps = static_cast<int>(random() % 12) - 1;
    const int knots = static_cast<int>(random() % 3);
    const int closed = static_cast<int>(random() % 2);
    const int angular = static_cast<int>(random() % 2);
    EXPECT_EQ(vt_smooth_path_into(source, &curve, type, steps, knots, closed, angular), 0);
  }
}

TEST_F(VtTest, DamagedStoredPathsRead) {
  VtPath2f path;
  std::mt19937 random(3);
  random_rings(random, &path);
  random_rings(random, &path);
  const Bytes stored = store_inline(medium, [&](VtArchive &a) { a << path; });
  FuzzBudget budget(300);
  for (int round = 0; budget.more(round); round++) {
    Bytes damaged = stored;
    for (int hits = 1 + static_cast<int>(random() % 4); hits > 0; hits--) {
      damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    }
    damaged.resize(random() % (damaged.size() + 1));
    VtPath2f back;
    const int status = load_inline(medium, damaged, [&](VtArchive &a) { a >> back; });
    EXPECT_TRUE(status == 0 || status == VT_STREAM_BAD || status == VT_NEWER_SCHEMA) << status;
  }
}

}  // namespace path_fuzz_test
