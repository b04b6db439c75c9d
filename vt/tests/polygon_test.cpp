// Containment by the even-odd rule and the union of overlapping rings.
#include "vt/lib/polygon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/tests/path_points.h"

namespace polygon_test {

using vt_test::Points;
using vt_test::points_of;

// The first point opens a new subpath and the rest are added from index 1, so repeated calls
// gather several rings in one path. points[0] is read without a check, so the list must not be
// empty. Vertices go in with flag 0, which lets a test tell a flag set by the merge.
void add_ring(VtPath2f *path, const Points &points) {
  path->StartSubPath(VtPathVertexWithFlag(points[0], 0), static_cast<uint32_t>(points.size()));
  for (size_t i = 1; i < points.size(); i++) path->AddVertex(VtPathVertexWithFlag(points[i], 0));
}

// With x0 < x1 and y0 < y1 the corners run in one fixed direction. That matters to the merge: an
// inner ring running the same way is swallowed, one running the other way stays as a hole.
Points square(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A point is inside for 0 < x <= 10 and 0 < y <= 10: the edges at 10 belong to the square, those
// at 0 do not. So (10, 10) is in, while (10, 0) is out because of its y.
TEST(Polygon, SquareEdgesByTheRayRules) {
  for (bool reversed : {false, true}) {
    Points ring = square(0, 0, 10, 10);
    // The same corners in the opposite order must give the same answers, since counting crossings
    // does not depend on the ring's direction.
    if (reversed) ring = {ring[3], ring[2], ring[1], ring[0]};
    VtPath2f path;
    add_ring(&path, ring);
    struct Case {
      VtPoint2f p;
      bool inside;
    } cases[] = {
        {{5, 5}, true},   {{10, 5}, true},  {{5, 10}, true},  {{10, 10}, true},
        {{0, 5}, false},  {{5, 0}, false},  {{0, 0}, false},  {{10, 0}, false},
        {{0, 10}, false}, {{11, 5}, false}, {{-1, 5}, false},
    };
    for (const Case &c : cases) {
      // The last digit of the message is the direction: "5, 51" means the point (5, 5) in the
      // reversed ring.
      EXPECT_EQ(IsInside(path, c.p, 1) != 0, c.inside) << c.p.x << ", " << c.p.y << reversed;
    }
  }
}

// With 0 as the last argument the rings count together: (1, 1) is enclosed once and is in, (5, 5)
// is enclosed twice and is out. With 1 the same (5, 5) is in.
TEST(Polygon, InsideOverAllRings) {
  VtPath2f empty;
  EXPECT_EQ(IsInside(empty, {0, 0}, 0), 0);
  VtPath2f framed;
  add_ring(&framed, square(0, 0, 10, 10));
  add_ring(&framed, square(3, 3, 7, 7));
  EXPECT_NE(IsInside(framed, {1, 1}, 0), 0);
  EXPECT_EQ(IsInside(framed, {5, 5}, 0), 0);
  EXPECT_NE(IsInside(framed, {5, 5}, 1), 0);
  VtPath2i plain;
  plain.Start({0, 0}, 3);
  plain.AddPoint({10, 0});
  plain.AddPoint({0, 10});
  EXPECT_NE(IsInside(plain, {2, 2}, 1), 0);
  // The slanted side is x + y = 10, so (2, 2) is in and (6, 6) is out, although it lies within the
  // triangle's bounds.
  EXPECT_EQ(IsInside(plain, {6, 6}, 1), 0);
}

struct MergeCase {
  const char *name;
  Points first;
  Points second;
  // Compared as an ordered list, so it fixes the starting vertex and the direction as well as the
  // shape.
  Points merged;  // the single ring left
};

TEST(Polygon, MergeTwoRings) {
  // In the first case the starting corner (5, 5) of the first ring is covered, so the result
  // starts at (15, 5). A reversed second ring cuts its overlap out and leaves an L. Along a shared
  // edge the end points (10, 0) and (10, 10) stay, although they lie on straight sides.
  const MergeCase cases[] = {
      {"first inside the second",
       square(5, 5, 15, 15),
       square(0, 0, 10, 10),
       {{15, 5}, {15, 15}, {5, 15}, {5, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}}},
      {"reversed second",
       square(0, 0, 10, 10),
       {{5, 5}, {5, 15}, {15, 15}, {15, 5}},
       {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}},
      {"shared edge",
       square(0, 0, 10, 10),
       square(10, 0, 20, 10),
       {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}},
      {"identical", square(0, 0, 10, 10), square(0, 0, 10, 10), square(0, 0, 10, 10)},
      {"inner second", square(0, 0, 10, 10), square(2, 2, 4, 4), square(0, 0, 10, 10)},
      {"inner first", square(2, 2, 4, 4), square(0, 0, 10, 10), square(0, 0, 10, 10)},
  };
  for (const MergeCase &c : cases) {
    VtPath2f path;
    add_ring(&path, c.first);
    add_ring(&path, c.second);
    EXPECT_EQ(MergeSubPaths(&path, 0), 0) << c.name;
    EXPECT_EQ(path.CountSubPaths(), 1u) << c.name;
    EXPECT_EQ(points_of(path), c.merged) << c.name;
  }
}

TEST(Polygon, OverlappingSquaresGiveEightVertices) {
  for (int corner : {0, -1}) {
    VtPath2f path;
    add_ring(&path, square(0, 0, 10, 10));
    add_ring(&path, square(5, 5, 15, 15));
    ASSERT_EQ(MergeSubPaths(&path, corner), 0);
    EXPECT_EQ(path.CountSubPaths(), 1u);
    EXPECT_EQ(points_of(path),
              (Points{{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 10}, {0, 10}}));
    // Vertex 2 is (10, 5), where the rings cross, and carries the flag only when the second
    // argument of MergeSubPaths is not 0. Vertex 3 is (15, 5), a corner of the input, and is never
    // flagged.
    EXPECT_EQ(path.GetVertex(2).TestFlag0() != 0, corner != 0);
    EXPECT_FALSE(path.GetVertex(3).TestFlag0());
    EXPECT_EQ(path.GetBounds(), VtRect2f({0, 0}, {15, 15}));
  }
}

// The small square lies in the triangle's bounding box but beyond its slanted side: its nearest
// corner (6, 6) has the sum 12 against 10. Overlapping bounds alone must not join rings.
TEST(Polygon, RingsThatDoNotMeetStayApart) {
  VtPath2f path;
  add_ring(&path, {{0, 0}, {10, 0}, {0, 10}});
  add_ring(&path, square(6, 6, 10, 10));
  add_ring(&path, square(50, 50, 60, 60));
  EXPECT_EQ(MergeSubPaths(&path, 0), 0);
  EXPECT_EQ(path.CountSubPaths(), 3u);
  EXPECT_EQ(path.GetCount(), 3u);
}

// The rings share the single point (10, 10). The merged ring keeps all 4 + 4 vertices and passes
// that point twice; its starting vertex is left open, so the points are counted and not compared
// as a list.
TEST(Polygon, SquaresTouchingAtACorner) {
  VtPath2f path;
  add_ring(&path, square(0, 0, 10, 10));
  add_ring(&path, square(10, 10, 20, 20));
  EXPECT_EQ(MergeSubPaths(&path, 0), 0);
  EXPECT_EQ(path.CountSubPaths(), 1u);
  const Points ring = points_of(path);
  EXPECT_EQ(ring.size(), 8u);
  int through_corner = 0;
  for (VtPoint2f p : ring) through_corner += p == VtPoint2f(10, 10);
  EXPECT_EQ(through_corner, 2);
}

// The first two squares do not touch each other; the bar added last joins both. (20, 5) lies in
// the bar, (20, 9) above it in the gap between the squares.
TEST(Polygon, ThreeRingsMergeIntoOne) {
  VtPath2f path;
  add_ring(&path, square(0, 0, 10, 10));
  add_ring(&path, square(30, 0, 40, 10));
  add_ring(&path, square(5, 2, 35, 8));
  EXPECT_EQ(MergeSubPaths(&path, 0), 0);
  EXPECT_EQ(path.CountSubPaths(), 1u);
  EXPECT_EQ(path.GetBounds(), VtRect2f({0, 0}, {40, 10}));
  EXPECT_NE(IsInside(path, {20, 5}, 1), 0);
  EXPECT_EQ(IsInside(path, {20, 9}, 1), 0);
}

TEST(Polygon, RingsFoldedOntoThemselvesEnd) {
  // B runs back over its own bottom edge: its crossings with A, rounded,
  // would split the folded edges without end.
  VtPath2f a, b;
  add_ring(&a, {{7.5f, 17.5f}, {12.5f, 15}, {12.5f, 7.5f}});
  add_ring(&b, {{15, 12.5f}, {7.5f, 12.5f}, {12.5f, 30}, {10, 12.5f}});
  // The rings are left apart, and the counts below check that neither ends up with fewer vertices
  // than it came with.
  EXPECT_EQ(UniteRings(&a, &b, 0), VT_NOTHING_DONE);
  EXPECT_GE(a.GetCount(), 3u);
  EXPECT_GE(b.GetCount(), 4u);
}

// Four bars around a square merge into the outer ring and a hole that
// runs the other way; later pieces over the hole cut it, split it, fill
// it or stand in it as an island, whatever the order of merging.
TEST(Polygon, MergingKeepsHoles) {
  // Each bar is 10 wide and runs 5 past the square at both ends, so the hole is (10, 10) to (90,
  // 90). The overshoot leaves notches at the corners: (-3, -3) is within the bounds but outside
  // the shape.
  const std::vector<Points> frame = {square(-5, 0, 105, 10), square(90, -5, 100, 105),
                                     square(-5, 90, 105, 100), square(0, -5, 10, 105)};
  struct Case {
    const char *name;
    std::vector<Points> pieces;
    // Outer ring, holes and islands all count: a bar across the hole leaves the outer ring and two
    // holes, 3 in all.
    uint32_t rings;
    std::vector<VtPoint2f> in;
    std::vector<VtPoint2f> out;
  };
  const Case cases[] = {
      {"the frame alone", {}, 2, {{5, 50}, {50, 95}, {95, 5}}, {{50, 50}, {11, 11}, {-3, -3}}},
      {"a bar across the hole",
       {square(40, 5, 60, 95)},
       3,
       {{50, 50}, {5, 50}},
       {{25, 50}, {75, 50}}},
      {"an island in the hole",
       {square(40, 40, 60, 60)},
       3,
       {{50, 50}, {5, 50}},
       {{25, 50}, {65, 50}}},
      {"a piece filling the hole", {square(5, 5, 95, 95)}, 1, {{50, 50}, {5, 50}}, {{-3, -3}}},
      {"a corner of the hole covered",
       {square(5, 5, 50, 50)},
       2,
       {{30, 30}, {5, 70}},
       {{70, 70}, {30, 70}}},
  };
  for (const Case &c : cases) {
    // Stepwise, the piece meets a hole ring made by an earlier merge; at once, the hole has yet to
    // form while the piece is already in the path.
    for (bool stepwise : {false, true}) {
      VtPath2f path;
      for (const Points &bar : frame) add_ring(&path, bar);
      if (stepwise) {
        ASSERT_EQ(MergeSubPaths(&path, 0), 0) << c.name;
      }
      for (const Points &piece : c.pieces) add_ring(&path, piece);
      ASSERT_EQ(MergeSubPaths(&path, 0), 0) << c.name;
      const std::string what = std::string(c.name) + (stepwise ? ", stepwise" : ", at once");
      EXPECT_EQ(path.CountSubPaths(), c.rings) << what;
      for (VtPoint2f p : c.in)
        EXPECT_NE(IsInside(path, p, 0), 0) << what << ": " << p.x << "," << p.y;
      for (VtPoint2f p : c.out)
        EXPECT_EQ(IsInside(path, p, 0), 0) << what << ": " << p.x << "," << p.y;
      // The pieces lie within the frame, so they must not change the bounds.
      EXPECT_EQ(path.GetBounds(), VtRect2f({-5, -5}, {105, 105})) << what;
    }
  }
}

// A ring inside another that runs the other way is a hole, not a piece
// swallowed by it.
TEST(Polygon, AnInnerRingRunningTheOtherWayStays) {
  VtPath2f path;
  add_ring(&path, square(0, 0, 10, 10));
  add_ring(&path, {{3, 3}, {3, 7}, {7, 7}, {7, 3}});
  EXPECT_EQ(MergeSubPaths(&path, 0), 0);
  EXPECT_EQ(path.CountSubPaths(), 2u);
  EXPECT_EQ(IsInside(path, {5, 5}, 0), 0);
  EXPECT_NE(IsInside(path, {1, 5}, 0), 0);
}

}  // namespace polygon_test
