/*
 * Builds, orders and draws the side walls between an outline at depth 0 and its copy at another
 * depth. BuildFaces fills the face list, OrderFaces links faces whose drawing order matters, and
 * EmitFaces takes a face off the list once nothing has to come before it, so the calls run in that
 * order. Corners stay in the viewing frame, where depths can be compared, and the placement
 * transform comes in at drawing. Blocks own the memory, so taking a face or link off a list frees
 * nothing.
 */
#include "vt/graphics/ribbon_faces.h"

#include <cmath>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/pick_target.h"
#include "vt/graphics/render_driver.h"
#include "vt/lib/path.h"
#include "vt/lib/plane.h"
#include "vt/lib/polygon.h"

// Faces do not move once handed out, which lets links and the face list hold plain pointers into
// the blocks.
struct RibbonFaceStore::FaceBlock {
  static constexpr int kSize = 16;
  FaceBlock *next = nullptr;
  RibbonFace items[kSize];
};

struct RibbonFaceStore::LinkBlock {
  static constexpr int kSize = 32;
  LinkBlock *next = nullptr;
  RibbonLink items[kSize];
};

// Faces and links go with their blocks, so the lists running through them need no walk of their
// own.
RibbonFaceStore::~RibbonFaceStore() {
  while (linkBlocks != nullptr) {
    LinkBlock *next = linkBlocks->next;
    vt_delete(linkBlocks);
    linkBlocks = next;
  }
  while (faceBlocks != nullptr) {
    FaceBlock *next = faceBlocks->next;
    vt_delete(faceBlocks);
    faceBlocks = next;
  }
}

namespace {

// The next free slot of the newest block, a new block when it is full;
// null without memory.
template <typename Block>
auto *take_slot(Block *&blocks, int &used) {
  // The count belongs to the newest block alone, as older blocks are full. It is reset after the
  // allocation succeeds, so a failed call leaves the store unchanged.
  if (blocks == nullptr || used == Block::kSize) {
    auto *block = vt_new<Block>();
    if (block == nullptr) return static_cast<decltype(&block->items[0])>(nullptr);
    block->next = blocks;
    blocks = block;
    used = 0;
  }
  return &blocks->items[used++];
}

}  // namespace

RibbonFace *RibbonFaceStore::NewFace() {
  RibbonFace *face = take_slot(faceBlocks, facesUsed);
  if (face == nullptr) return nullptr;
  face->next = faces;
  faces = face;
  return face;
}

int RibbonFaceStore::AddLink(RibbonLink *&list, RibbonFace *face) {
  RibbonLink *link = take_slot(linkBlocks, linksUsed);
  if (link == nullptr) return VT_NO_MEMORY;
  link->face = face;
  link->next = list;
  list = link;
  return 0;
}

// Walks the pointers that lead to the nodes, so the head and a middle node are unlinked the same
// way. A face that is not in the list is no error.
void RibbonFaceStore::RemoveLink(RibbonLink *&list, const RibbonFace *face) {
  for (RibbonLink **at = &list; *at != nullptr; at = &(*at)->next) {
    if ((*at)->face != face) continue;
    *at = (*at)->next;
    return;
  }
}

// --- building ----------------------------------------------------------

namespace {

VtBox3f bounds_of(const VtPath3f &polygon) {
  // Starting from point 0 instead of an empty box keeps the origin out of the bounds; the polygon
  // must have at least one point.
  VtBox3f box(polygon.GetPoint(0), polygon.GetPoint(0));
  for (int i = 1; i < polygon.GetCount(); i++) {
    const VtPoint3f p = polygon.GetPoint(i);
    box.min =
        VtPoint3f(std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y), std::fmin(box.min.z, p.z));
    box.max =
        VtPoint3f(std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y), std::fmax(box.max.z, p.z));
  }
  return box;
}

}  // namespace

int RibbonFaceStore::BuildFaces(VtRenderDriver &driver, const VtPath2f &chain, float depth) {
  const VtTransform3 &viewing = driver.GetViewTransform()->GetViewing();
  int n = 0;
  for (const VtPath2f *sub = &chain; sub != nullptr; sub = sub->GetNextSubPath()) {
    const uint32_t count = sub->GetCount();
    if (count < 2) continue;
    // n advances for skipped faces too, so a difference of 1 still means neighbours. A four-vertex
    // outline takes ids 0 to 3, the extra step below skips 4, and the next outline starts at 5.
    for (uint32_t j = 0; j < count; j++, n++) {
      const VtPathVertex &v0 = sub->GetVertex(j);
      const VtPathVertex &v1 = sub->GetVertex(j + 1);
      const VtPoint3f corners[4] = {
          {v1.x, v1.y, 0}, {v0.x, v0.y, 0}, {v0.x, v0.y, depth}, {v1.x, v1.y, depth}};
      // The shade is taken from the corners before the viewing transform; a negative answer drops
      // the face.
      const int q = driver.ShadeTriangle(corners[0], corners[1], corners[2], 0, 0);
      if (q < 0) continue;
      RibbonFace *face = NewFace();
      // Faces built before memory ran out stay in the list.
      if (face == nullptr) return 0;
      face->intensity = q;
      face->ridgeFirst = v0.TestFlag0();
      face->ridgeSecond = v1.TestFlag0();
      face->id = n;
      face->source = sub;
      face->polygon.Start(viewing.TransformPoint3(corners[0]), 4);
      for (int k = 1; k < 4; k++) face->polygon.AddPoint(viewing.TransformPoint3(corners[k]));
      face->bounds = bounds_of(face->polygon);
    }
    n++;  // outlines never neighbour each other
  }
  return 1;
}

// --- ordering --------------------------------------------------------------

int RibbonFaceStore::OrderFaces() {
  for (RibbonFace *a = faces; a != nullptr; a = a->next) {
    // b starts behind a, so a pair is compared once and gets at most one link in each direction.
    for (RibbonFace *b = a->next; b != nullptr; b = b->next) {
      const int c = CompareFaces(*a, *b);
      if (c == 0) continue;
      RibbonFace *first = c == 1 ? a : b;
      RibbonFace *second = c == 1 ? b : a;
      // drawnAfter is filled first on purpose. If the second link fails, the order is merely not
      // enforced; a drawnBefore node without its partner would never be removed, and that face
      // would never be drawn.
      if (AddLink(first->drawnAfter, second) != 0 || AddLink(second->drawnBefore, first) != 0)
        return 1;
    }
  }
  return 1;
}

namespace {

// Where the edge runs on the screen: along y when its x values agree.
float edge_param(VtPoint3f s, VtPoint3f e, VtPoint2f x, bool &on) {
  // An edge with equal x values would divide by zero below, so y measures it; one that shrinks to
  // a point on the screen answers 0.
  if (s.x == e.x) {
    on = std::fmin(s.y, e.y) <= x.y && x.y <= std::fmax(s.y, e.y);
    return s.y == e.y ? 0 : (x.y - s.y) / (e.y - s.y);
  }
  on = std::fmin(s.x, e.x) <= x.x && x.x <= std::fmax(s.x, e.x);
  // From x 0 to x 10, a crossing at x 4 gives 0.4; with depths 0 and 20 at the ends, the caller
  // gets depth 8 there.
  return (x.x - s.x) / (e.x - s.x);
}

// The order where an edge of a crosses an edge of b at different depths.
int crossing_order(const RibbonFace &a, const RibbonFace &b) {
  for (int k = 0; k < 4; k++) {
    const VtPoint3f as = a.polygon.GetPoint(k);
    const VtPoint3f ae = a.polygon.GetPoint(k + 1);
    const VtRect2f ea(VtPoint2fFrom3f(as), VtPoint2fFrom3f(ae));
    for (int m = 0; m < 4; m++) {
      const VtPoint3f bs = b.polygon.GetPoint(m);
      const VtPoint3f be = b.polygon.GetPoint(m + 1);
      VtPoint2f x;
      if (vt_intersect_lines(ea, VtRect2f(VtPoint2fFrom3f(bs), VtPoint2fFrom3f(be)), &x, 0) == 0)
        continue;
      bool onA = false;
      bool onB = false;
      const float ta = edge_param(as, ae, x, onA);
      const float tb = edge_param(bs, be, x, onB);
      // The crossing must lie within both edges, not just on the lines through them.
      if (!onA || !onB) continue;
      const float za = as.z + (ae.z - as.z) * ta;
      const float zb = bs.z + (be.z - bs.z) * tb;
      // Larger z is farther, so za below zb means a is nearer and b goes first. The tolerance
      // keeps edges that meet at the same depth, as at a shared corner, from deciding.
      if (std::fabs(za - zb) > 0.001f) return za < zb ? 2 : 1;
    }
  }
  return 0;
}

}  // namespace

int PointBehindTest(const RibbonFace &p, const RibbonFace &q, int &order) {
  int found = -1;
  for (int k = 0; k < 4 && found < 0; k++) {
    const VtPoint3f c = q.polygon.GetPoint(k);
    bool shared = false;
    for (int i = 0; i < 4; i++) shared = shared || p.polygon.GetPoint(i) == c;
    // A corner common to both faces has the same depth in each and cannot tell them apart, so the
    // first corner of q that p lacks is used.
    if (!shared) found = k;
  }
  if (found < 0) return 0;
  const VtPoint3f c = q.polygon.GetPoint(found);
  VtPath2i outline;
  for (int i = 0; i < 4; i++) outline.AddPoint(VtPoint2fFrom3f(p.polygon.GetPoint(i)));
  if (IsInside(outline, VtPoint2fFrom3f(c), -1) == 0) return 0;
  const VtPoint3f p0 = p.polygon.GetPoint(0);
  const VtPoint3f p1 = p.polygon.GetPoint(1);
  const VtPoint3f p2 = p.polygon.GetPoint(2);
  const VtPoint3f u = p2 - p1;
  const VtPoint3f v = p0 - p1;
  // The cross product of two sides at corner 1 is the normal of p's plane.
  const VtPoint3f n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
  // A plane seen edge-on has no single depth at a screen point, and the division below would fail.
  if (n.z == 0) return 0;
  // Depth of p's plane straight through c. With p1 at the origin, normal (-1, 0, 1) and c at x 4,
  // y 0, zp is 4; if c.z is 6, p is nearer and the order is 2.
  const float zp = (n.z * p1.z - (c.x - p1.x) * n.x - (c.y - p1.y) * n.y) / n.z;
  order = zp < c.z ? 2 : 1;
  return 1;
}

int CompareFaces(const RibbonFace &a, const RibbonFace &b) {
  // Neighbours meet along a common edge and are left unordered.
  if (std::abs(a.id - b.id) == 1) return 0;
  const VtBox3f &p = a.bounds;
  const VtBox3f &q = b.bounds;
  // The cheap tests come first. The comparisons are strict, so boxes that merely touch on the
  // screen need no order.
  if (!(p.min.x < q.max.x && p.min.y < q.max.y && p.max.x > q.min.x && p.max.y > q.min.y)) return 0;
  // Depth ranges that do not overlap settle the order without looking at edges: the farther face
  // is drawn first.
  if (p.max.z <= q.min.z) return 2;
  if (p.min.z >= q.max.z) return 1;
  if (const int order = crossing_order(a, b); order != 0) return order;
  int order = 0;
  if (PointBehindTest(a, b, order) != 0) return order;
  // The faces are passed the other way round here, so the answer is turned back: 2 then means b is
  // nearer, and a goes first.
  if (PointBehindTest(b, a, order) != 0) return order == 2 ? 1 : 2;
  return 0;
}

// --- drawing -------------------------------------------------------------------

namespace {

// One face: its fill through the placement, then the edges its flags ask
// for. Nonzero when every call succeeded.
int draw_face(VtRenderDriver &driver, VtDrawDriver &device, const RibbonFace &face,
              const VtBrush &fill, const VtPen &pen, int edgesAtZero, int edgesAtDepth,
              int edgeShade) {
  const VtTransform3 &placement = driver.GetViewTransform()->GetPlacement();
  VtPoint2f at[4];
  VtPath2i path;
  for (int k = 0; k < 4; k++) {
    at[k] = VtPoint2fFrom3f(placement.TransformPoint3(face.polygon.GetPoint(k)));
    path.AddPoint(at[k]);
  }
  VtBrush shaded;
  shaded.SetScaled(*face.source->GetFill(&fill), face.intensity);
  if (device.DrawPath(path, shaded, VtPen::Null, -1) == 0) return 0;
  if (pen.IsEmpty() || pen.style == 0) return 1;
  VtPen edge;
  edge.SetScaled(*face.source->GetPen(&pen), edgeShade);
  // Entry k belongs to the edge from corner k to the next: along depth 0, along the depth at the
  // first vertex, along the far outline, and back at the second vertex.
  const int wanted[4] = {edgesAtZero, face.ridgeFirst, edgesAtDepth, face.ridgeSecond};
  for (int k = 0; k < 4; k++) {
    if (wanted[k] != 0 && device.DrawLineF(at[k], at[(k + 1) % 4], edge) == 0) return 0;
  }
  return 1;
}

}  // namespace

int RibbonFaceStore::EmitFaces(VtRenderDriver &driver, VtDrawDriver &device, const VtBrush &fill,
                               const VtPen &pen, int edgesAtZero, int edgesAtDepth, int edgeShade) {
  const bool picking = driver.GetPickMode() != 0;
  // A pass that draws nothing ends the loop; what remains then waits on a cycle.
  for (bool drew = true; faces != nullptr && drew;) {
    drew = false;
    for (RibbonFace **at = &faces; *at != nullptr;) {
      RibbonFace *face = *at;
      if (face->drawnBefore != nullptr) {
        // A face passed over here may become free later in the same pass, and the next pass picks
        // it up.
        at = &face->next;
        continue;
      }
      void *element = face->source->GetUserData();
      // The pick target is set before drawing, so that it is in place when the face's calls reach
      // the device.
      if (picking && element != nullptr)
        driver.SetPickTargetPart(static_cast<VtPickTarget *>(element),
                                 reinterpret_cast<intptr_t>(face->source->GetFill(&fill)));
      if (draw_face(driver, device, *face, fill, pen, edgesAtZero, edgesAtDepth, edgeShade) == 0)
        return 1;
      // Drawing this face releases those waiting for it. Ones further down the list can still be
      // drawn in this pass. The face stays readable after it leaves the list, since its block
      // lives on.
      for (RibbonLink *link = face->drawnAfter; link != nullptr; link = link->next)
        RemoveLink(link->face->drawnBefore, face);
      *at = face->next;
      drew = true;
    }
  }
  return 1;
}
