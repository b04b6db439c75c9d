// Ribbons: side faces compared pair by pair in the viewing frame and drawn
// back to front; in a pick pass drawn unsorted, each naming its element.
#include "vt/graphics/ribbon_faces.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/pick_target.h"
#include "vt/lib/path.h"
#include "vt/tests/render_fixture.h"

namespace {

using RibbonTest = vt_test::RenderTest;
using Quad = std::vector<VtPoint3f>;

RibbonFace *add_face(RibbonFaceStore &store, int id, const Quad &corners,
                     const VtPath2f *source = nullptr) {
  RibbonFace *face = store.NewFace();
  face->id = id;
  face->intensity = 0x10000;
  face->source = source;
  face->polygon.Start(corners[0], 4);
  face->bounds = VtBox3f(corners[0], corners[0]);
  for (VtPoint3f p : corners) {
    if (p != corners[0]) face->polygon.AddPoint(p);
    face->bounds.min =
        VtPoint3f(std::min(face->bounds.min.x, p.x), std::min(face->bounds.min.y, p.y),
                  std::min(face->bounds.min.z, p.z));
    face->bounds.max =
        VtPoint3f(std::max(face->bounds.max.x, p.x), std::max(face->bounds.max.y, p.y),
                  std::max(face->bounds.max.z, p.z));
  }
  return face;
}

// A square of side 10 at (x, y) on the screen, its depth z0 + slope x.
Quad square(float x, float y, float z0, float slope = 0) {
  Quad q;
  for (VtPoint2f p :
       {VtPoint2f(x, y), VtPoint2f(x + 10, y), VtPoint2f(x + 10, y + 10), VtPoint2f(x, y + 10)})
    q.emplace_back(p.x, p.y, z0 + slope * p.x);
  return q;
}

TEST_F(RibbonTest, FacesAreComparedByDepthRangesCrossingsAndPoints) {
  const struct {
    const char *what;
    int idA, idB;
    Quad a, b;
    int order;
  } cases[] = {
      {"neighbours along one outline", 0, 1, square(0, 0, 0), square(5, 5, 50), 0},
      {"apart on the screen", 0, 5, square(0, 0, 0), square(20, 0, 50), 0},
      {"touching edges only", 0, 5, square(0, 0, 0), square(10, 0, 50), 0},
      {"a wholly nearer", 0, 5, square(0, 0, 0), square(5, 5, 50), 2},
      {"a wholly farther", 0, 5, square(0, 0, 50), square(5, 5, 0), 1},
      // Depth ranges overlap: two parallel tilted faces 3 apart, whose
      // edges cross at x = 5.
      {"a nearer where the edges cross", 0, 5, square(0, 0, 0, 1), square(5, -5, 3, 1), 2},
      {"a farther where the edges cross", 0, 5, square(0, 0, 0, 1), square(5, -5, -3, 1), 1},
      // Almost in one plane: the crossings differ by 0.0005 and do not
      // decide; b's first corner inside a does.
      {"b a hair behind a", 0, 5, square(0, 0, 0, 1), square(5, 5, 0.0005f, 1), 2},
      {"b a hair before a", 0, 5, square(0, 0, 0, 1), square(5, 5, -0.0005f, 1), 1},
  };
  for (const auto &c : cases) {
    RibbonFaceStore store;
    RibbonFace *a = add_face(store, c.idA, c.a);
    RibbonFace *b = add_face(store, c.idB, c.b);
    EXPECT_EQ(CompareFaces(*a, *b), c.order) << c.what;
    EXPECT_EQ(CompareFaces(*b, *a), c.order == 0 ? 0 : 3 - c.order) << c.what;
  }
}

// The faces in the order their fills reached the device, by the x of
// their first corner (the placement of the default view keeps x).
std::vector<float> fill_order(const vt_test::RenderLog &log) {
  std::vector<float> xs;
  for (const auto &c : log.calls)
    if (c.kind == "path" && c.closed != 0) xs.push_back(c.rings[0][0].x);
  return xs;
}

TEST_F(RibbonTest, TheFartherFaceIsDrawnFirstWhicheverWasBuiltFirst) {
  VtPath2f source;
  for (bool farFirst : {true, false}) {
    log.calls.clear();
    RibbonFaceStore store;
    if (farFirst) add_face(store, 0, square(1, 0, 50), &source);
    add_face(store, 5, square(6, 0, 0), &source);
    if (!farFirst) add_face(store, 10, square(1, 0, 50), &source);
    store.OrderFaces();
    store.EmitFaces(driver, log, VtBrush::SolidBlack, VtPen::Null, 0, 0, 0x8000);
    EXPECT_EQ(fill_order(log), std::vector<float>({1, 6})) << farFirst;
  }
}

TEST_F(RibbonTest, UnorderedFacesComeNewestFirstAndACycleIsLeftUndrawn) {
  VtPath2f source;
  RibbonFaceStore store;
  add_face(store, 0, square(0, 0, 0), &source);
  add_face(store, 5, square(100, 0, 0), &source);
  RibbonFace *a = add_face(store, 10, square(200, 0, 0), &source);
  RibbonFace *b = add_face(store, 15, square(300, 0, 0), &source);
  // a before b and b before a: neither is ever free.
  store.AddLink(a->drawnAfter, b);
  store.AddLink(b->drawnBefore, a);
  store.AddLink(b->drawnAfter, a);
  store.AddLink(a->drawnBefore, b);
  EXPECT_EQ(store.EmitFaces(driver, log, VtBrush::SolidBlack, VtPen::Null, 0, 0, 0x8000), 1);
  EXPECT_EQ(fill_order(log), std::vector<float>({100, 0}));
}

TEST_F(RibbonTest, EdgesFollowTheCapFlagsAndTheRidges) {
  VtPath2f source;
  const struct {
    int atZero, atDepth, ridgeFirst, ridgeSecond;
    int lines;
  } cases[] = {{-1, -1, 0, 0, 2}, {0, 0, 0, 0, 0}, {0, -1, -1, 0, 2}, {-1, -1, -1, -1, 4}};
  for (const auto &c : cases) {
    log.calls.clear();
    RibbonFaceStore store;
    RibbonFace *face = add_face(store, 0, square(0, 0, 0), &source);
    face->ridgeFirst = c.ridgeFirst;
    face->ridgeSecond = c.ridgeSecond;
    store.EmitFaces(driver, log, VtBrush::SolidBlack, VtPen::Black, c.atZero, c.atDepth, 0x8000);
    EXPECT_EQ(log.count("line"), c.lines) << c.atZero << c.atDepth << c.ridgeFirst;
  }
}

// Two closed squares of the chain, one behind the other along the view.
void add_ring(VtPath2f &chain, float x, float y, float side) {
  chain.StartSubPath(VtPathVertex(VtPoint2f(x, y)), 4);
  chain.AddVertex(VtPathVertex(VtPoint2f(x + side, y)));
  chain.AddVertex(VtPathVertex(VtPoint2f(x + side, y + side)));
  chain.AddVertex(VtPathVertex(VtPoint2f(x, y + side)));
}

TEST_F(RibbonTest, DrawnRibbonsNeverPaintAFaceOverOneInFrontOfIt) {
  view3d(2, 30, 30);
  VtPath2f chain;
  add_ring(chain, 0, 0, 300);
  add_ring(chain, 400, 100, 300);
  add_ring(chain, 100, 500, 200);
  ASSERT_EQ(driver.DrawRibbons(chain, 400, VtBrush::Solid(VtColor::Blue), VtPen::Black, 0), 1);
  // The same faces again, to name each fill by its first corner.
  RibbonFaceStore store;
  ASSERT_EQ(store.BuildFaces(driver, chain, 400), 1);
  const VtTransform3 &placement = driver.GetViewTransform()->GetPlacement();
  std::map<std::pair<float, float>, const RibbonFace *> byCorner;
  std::map<const RibbonFace *, int> listed;  // the order pairs are compared in
  int built = 0;
  for (const RibbonFace *f = store.GetFaces(); f != nullptr; f = f->next, built++) {
    const VtPoint3f p = placement.TransformPoint3(f->polygon.GetPoint(0));
    byCorner[{p.x, p.y}] = f;
    listed[f] = built;
  }
  std::vector<const RibbonFace *> drawn;
  for (const auto &c : log.calls) {
    if (c.kind != "path" || c.closed == 0) continue;
    auto it = byCorner.find({c.rings[0][0].x, c.rings[0][0].y});
    ASSERT_NE(it, byCorner.end());
    drawn.push_back(it->second);
  }
  EXPECT_EQ(static_cast<int>(drawn.size()), built);
  int ordered = 0;
  for (size_t i = 0; i < drawn.size(); i++)
    for (size_t j = i + 1; j < drawn.size(); j++) {
      // Drawn i, then j: the comparison did not put j first.
      const bool iListedFirst = listed[drawn[i]] < listed[drawn[j]];
      const int c =
          iListedFirst ? CompareFaces(*drawn[i], *drawn[j]) : CompareFaces(*drawn[j], *drawn[i]);
      EXPECT_NE(c, iListedFirst ? 2 : 1) << i << " " << j;
      ordered += c != 0 ? 1 : 0;
    }
  EXPECT_GT(ordered, 0);
}

class NamedTarget : public VtPickTarget {
 public:
  void OnPicked(intptr_t) override {}
};

TEST_F(RibbonTest, APickPassReportsEveryFaceUnsorted) {
  view3d(2, 30, 30);
  NamedTarget element;
  const VtBrush fill = VtBrush::Solid(VtColor::Blue);
  VtPath2f ring;
  add_ring(ring, 0, 0, 300);
  VtPath2f chain;
  chain.AppendPath(ring, -1, -1, &fill, nullptr, &element);
  driver.pickMode = 1;
  ASSERT_EQ(driver.DrawRibbons(chain, 400, VtBrush::SolidBlack, VtPen::Null, 0), 1);
  RibbonFaceStore store;
  ASSERT_EQ(store.BuildFaces(driver, chain, 400), 1);
  // Newest first, as built: no sorting in a pick pass.
  const VtTransform3 &placement = driver.GetViewTransform()->GetPlacement();
  std::vector<float> built;
  for (const RibbonFace *f = store.GetFaces(); f != nullptr; f = f->next)
    built.push_back(placement.TransformPoint3(f->polygon.GetPoint(0)).x);
  EXPECT_EQ(fill_order(log), built);
  ASSERT_EQ(driver.targets.size(), built.size());
  for (size_t i = 0; i < built.size(); i++) {
    EXPECT_EQ(driver.targets[i], &element);
    EXPECT_EQ(driver.parts[i], reinterpret_cast<intptr_t>(&fill));
  }
}

TEST_F(RibbonTest, AnOutlineOfThreeVerticesHasAtMostThreeFacesNumberedInTurn) {
  view3d(2, 30, 30);
  VtPath2f chain;
  for (VtPoint2f p : {VtPoint2f(0, 0), VtPoint2f(300, 0), VtPoint2f(100, 200)})
    chain.AddVertex(VtPathVertex(p));
  RibbonFaceStore store;
  ASSERT_EQ(store.BuildFaces(driver, chain, 400), 1);
  std::vector<int> ids;
  for (const RibbonFace *f = store.GetFaces(); f != nullptr; f = f->next) ids.push_back(f->id);
  ASSERT_FALSE(ids.empty());
  ASSERT_LE(ids.size(), 3u);
  for (int id : ids) EXPECT_LT(id, 3);
}

}  // namespace
