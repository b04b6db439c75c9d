#include "vt/lib/polygon.h"

#include "vt/graphics/plane.h"

int EdgeCrossing(VtPoint2f p, VtPoint2f a, VtPoint2f b, VtPoint2f c, VtPoint2f d) {
  // The edge is taken from its lower end b to its upper end c; its
  // neighbours swap roles with it.
  if (b.y > c.y) {
    const VtPoint2f lower = c;
    c = b;
    b = lower;
    a = d;
  }
  if (b.y == c.y) return 0;
  if (p.y < b.y || p.y > c.y) return 0;
  if (p.y == b.y) return p.x <= b.x && a.y > b.y ? -1 : 0;
  if (p.y == c.y) return p.x <= c.x ? -1 : 0;
  const float x = b.x + (p.y - b.y) * (b.x - c.x) / (b.y - c.y);
  return p.x <= x ? -1 : 0;
}

namespace {

template <typename Path>
int inside_rings(const Path &path, VtPoint2f p, int firstOnly) {
  int inside = 0;
  for (const Path *ring = &path; ring != nullptr; ring = ring->GetNextSubPath()) {
    for (uint32_t i = 0; i < ring->GetCount(); i++) {
      inside ^= EdgeCrossing(p, ring->At(i), ring->At(i + 1), ring->At(i + 2), ring->At(i + 3));
    }
    if (firstOnly != 0) break;
  }
  return inside;
}

// The bounding box of the segment, smaller coordinates first.
VtRect2f segment_box(const VtRect2f &segment) {
  VtRect2f box = segment;
  box.Normalize();
  return box;
}

bool same_point(VtPoint2f p, VtPoint2f q) { return p.x == q.x && p.y == q.y; }

// Where segments s and t meet for the union: a shared end of s first,
// else their crossing. False when they do not meet.
bool meeting_point(const VtRect2f &s, const VtRect2f &t, VtPoint2f *x) {
  for (VtPoint2f end : {s.min, s.max}) {
    if (same_point(end, t.min) || same_point(end, t.max)) {
      *x = end;
      return true;
    }
  }
  return vt_intersect_lines(s, t, x, 1) != 0;
}

// Inserts every point where the rings meet into both of them and lists it
// once in `crossings`. 0; 1100; 1000 when the crossings pass what the
// rings' edges can give (each pair of edges a crossing, each vertex a
// shared end): edges that overlap along a line cross again and again at
// points that rounding moves apart, which would never end.
int insert_crossings(VtPath2f *a, VtPath2f *b, int corner, VtPath2f *crossings) {
  const uint64_t most = uint64_t{a->GetCount()} * b->GetCount() + a->GetCount() + b->GetCount();
  for (uint32_t i = 0; i < a->GetCount(); i++) {
    VtRect2f edge(a->At(i), a->At(i + 1));
    VtRect2f box = segment_box(edge);
    for (uint32_t j = 0; j < b->GetCount(); j++) {
      const VtRect2f other(b->At(j), b->At(j + 1));
      VtPoint2f x;
      if (!box.Intersects(segment_box(other)) || !meeting_point(edge, other, &x)) continue;
      if (crossings->FindVertex(x) >= 0) continue;
      if (crossings->GetCount() >= most) return VT_NOTHING_DONE;
      const VtPathVertex vertex(x, corner);
      if (a->InsertVertex(vertex, i + 1) != VT_OK || b->InsertVertex(vertex, j + 1) != VT_OK ||
          crossings->AddVertex(vertex) != VT_OK) {
        return VT_NO_MEMORY;
      }
      // The rest of b is compared with the part of this edge before x.
      edge.max = x;
      box = segment_box(edge);
    }
  }
  return VT_OK;
}

// The first vertex of `ring` outside the rings from `other` on and not a
// crossing, or -1.
int outside_start(const VtPath2f &ring, const VtPath2f &other, const VtPath2f &crossings) {
  for (uint32_t k = 0; k < ring.GetCount(); k++) {
    const VtPoint2f v = ring.At(k);
    if (IsInside(other, v, 0) == 0 && crossings.FindVertex(v) < 0) return static_cast<int>(k);
  }
  return -1;
}

// Rings that do not cross: one inside the other leaves the outer one in a.
int unite_apart(VtPath2f *a, VtPath2f *b) {
  if (IsInside(*a, b->At(0), 1) != 0) {
    b->ClearSubPath();
  } else if (IsInside(*b, a->At(0), 1) != 0) {
    a->Swap(*b, 0);
    b->ClearSubPath();
  }
  return VT_OK;
}

// Walks the union's outline from a vertex outside the other ring, changing
// rings at every crossing, into a.
int walk_outline(VtPath2f *a, VtPath2f *b, const VtPath2f &crossings) {
  const VtPath2f *ring = a;
  const VtPath2f *other = b;
  int k = outside_start(*a, *b, crossings);
  if (k < 0) {
    ring = b;
    other = a;
    k = outside_start(*b, *a, crossings);
  }
  if (k < 0) {
    b->ClearSubPath();
    return VT_OK;
  }
  const uint32_t limit = a->GetCount() + b->GetCount();
  VtPath2f outline;
  VtPathVertex current = ring->At(static_cast<uint32_t>(k));
  const VtPoint2f start = current;
  do {
    if (outline.AddVertex(current) != VT_OK) return VT_NO_MEMORY;
    if (crossings.FindVertex(current) >= 0) {
      const VtPath2f *left = ring;
      ring = other;
      other = left;
      k = ring->FindVertex(current);
    }
    k++;
    current = ring->At(static_cast<uint32_t>(k));
  } while (!same_point(current, start) && outline.GetCount() <= limit);
  if (outline.GetCount() > limit) return VT_NOTHING_DONE;
  a->Swap(outline, 0);
  b->ClearSubPath();
  return VT_OK;
}

}  // namespace

int IsInside(const VtPath2i &path, VtPoint2f p, int firstOnly) {
  return inside_rings(path, p, firstOnly);
}

int IsInside(const VtPath2f &path, VtPoint2f p, int firstOnly) {
  return inside_rings(path, p, firstOnly);
}

int UniteRings(VtPath2f *a, VtPath2f *b, int corner) {
  VtPath2f crossings;
  const int status = insert_crossings(a, b, corner, &crossings);
  if (status != VT_OK) return status;
  if (crossings.GetCount() == 0) return unite_apart(a, b);
  return walk_outline(a, b, crossings);
}

int MergeSubPaths(VtPath2f *path, int corner) {
  VtPath2f *s = path;
  while (s != nullptr) {
    VtPath2f *next_s = s->GetNextSubPath();
    VtPath2f *prev = s;
    while (VtPath2f *t = prev->GetNextSubPath()) {
      if (s->GetBounds().Intersects(t->GetBounds())) {
        if (UniteRings(s, t, corner) != VT_OK) return VT_NO_MEMORY;
        if (t->GetCount() == 0) {
          prev->SetNextSubPath(t->SetNextSubPath(nullptr));
          vt_delete(t);
          next_s = s;  // s meets every ring behind it again
          break;
        }
      }
      prev = t;
    }
    s = next_s;
  }
  return VT_OK;
}
