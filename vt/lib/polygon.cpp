#include "vt/lib/polygon.h"

#include <cmath>

#include "vt/base/vt_memory.h"
#include "vt/lib/plane.h"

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
      // The rest of b is compared with this edge up to x.
      edge.max = x;
      box = segment_box(edge);
    }
  }
  return VT_OK;
}

// Marks a crossing of the scratch list that a walk has passed.
constexpr uint16_t kVisited = 0x8000;

// Twice the signed area: its sign is the ring's direction.
double twice_area(const VtPath2f &ring) {
  double sum = 0.0;
  for (uint32_t i = 0; i < ring.GetCount(); i++) {
    const VtPoint2f p = ring.At(i);
    const VtPoint2f q = ring.At(i + 1);
    sum += double{p.x} * q.y - double{q.x} * p.y;
  }
  return sum;
}

int direction(const VtPath2f &ring) {
  const double area = twice_area(ring);
  return area > 0.0 ? 1 : area < 0.0 ? -1 : 0;
}

// A ring inside another that runs the other way is its hole.
bool runs_against(const VtPath2f &ring, const VtPath2f &other) {
  const int d = direction(ring);
  return d != 0 && d == -direction(other);
}

// The region a ring stands for: its inside, or for a hole all outside it.
bool in_region(const VtPath2f &ring, bool hole, VtPoint2f p) {
  return (IsInside(ring, p, 1) != 0) != hole;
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

// Rings that do not cross: one inside the other leaves the outer one in a,
// unless the inner one runs the other way and so is a hole in it.
int unite_apart(VtPath2f *a, VtPath2f *b) {
  if (IsInside(*a, b->At(0), 1) != 0) {
    if (!runs_against(*b, *a)) b->ClearSubPath();
  } else if (IsInside(*b, a->At(0), 1) != 0 && !runs_against(*a, *b)) {
    a->Swap(*b, 0);
    b->ClearSubPath();
  }
  return VT_OK;
}

// How many holes one merge may still add: the chain never ends with more
// rings than it began with, and no more holes are made in all than it had
// rings, so that rings crossing themselves cannot merge without end.
struct HoleRoom {
  const VtPath2f *head;
  uint32_t most;
  uint32_t left;
  bool holes;  // some ring of the chain may be a hole
  // The rings split off holes for the piece being merged, chained behind
  // this scratch head: they join the chain only once the piece has merged
  // away, so that a piece that stays cannot leave more rings behind.
  VtPath2f *split;
};

uint32_t count_rings(const VtPath2f *from) {
  uint32_t rings = 0;
  for (const VtPath2f *r = from; r != nullptr; r = r->GetNextSubPath()) rings += r->GetCount() != 0;
  return rings;
}

// Takes room for one more ring; `freeing` counts a ring about to be
// cleared. A null room is unlimited.
bool take_room(HoleRoom *room, bool freeing) {
  if (room == nullptr) return true;
  const uint32_t rings = (freeing ? 0 : 1) + count_rings(room->head) +
                         (room->split != nullptr ? count_rings(room->split->GetNextSubPath()) : 0);
  if (room->left == 0 || rings > room->most) return false;
  room->left--;
  room->holes = true;
  return true;
}

// The two rings of a walk; each stands for its inside or, as a hole, for
// everything outside it. `freeing`: b is cleared after the walk.
struct WalkRings {
  VtPath2f *a;
  VtPath2f *b;
  bool aHole;
  bool bHole;
  VtPath2f *crossings;
  HoleRoom *room;
  bool freeing;
};

// Walks one loop of the outline from vertex k of `ring`, following each
// ring in its own direction and changing rings at every crossing, into
// `loop`. 0; 1100; 1000 when it does not come back to its start.
int walk_loop(const WalkRings &rings, const VtPath2f *ring, int k, VtPath2f *loop) {
  const VtPath2f *other = ring == rings.a ? rings.b : rings.a;
  const uint32_t limit = rings.a->GetCount() + rings.b->GetCount();
  VtPathVertex current = ring->At(static_cast<uint32_t>(k));
  const VtPoint2f start = current;
  do {
    if (loop->AddVertex(current) != VT_OK) return VT_NO_MEMORY;
    const int crossing = rings.crossings->FindVertex(current);
    if (crossing >= 0) {
      rings.crossings->At(static_cast<uint32_t>(crossing)).flags |= kVisited;
      const VtPath2f *left = ring;
      ring = other;
      other = left;
      k = ring->FindVertex(current);
    }
    k++;
    current = ring->At(static_cast<uint32_t>(k));
  } while (!same_point(current, start) && loop->GetCount() <= limit);
  return loop->GetCount() > limit ? VT_NOTHING_DONE : VT_OK;
}

// Links a new ring holding `loop`'s vertices directly behind `ring`.
int link_behind(VtPath2f *ring, VtPath2f *loop) {
  VtPath2f *added = vt_new<VtPath2f>();
  if (added == nullptr) return VT_NO_MEMORY;
  added->Swap(*loop, 0);
  added->SetNextSubPath(ring->SetNextSubPath(added));
  return VT_OK;
}

// Keeps a loop: the one with the larger area in `*kept` (whose ring it
// will replace), the other behind `owner` as a hole while there is room
// for it. A loop without area (a spike walked both ways) is dropped. 0 or
// 1100.
int keep_loop(const WalkRings &rings, VtPath2f *owner, VtPath2f *kept, VtPath2f *loop) {
  if (twice_area(*loop) == 0.0) return VT_OK;
  if (kept->GetCount() == 0 || std::fabs(twice_area(*loop)) > std::fabs(twice_area(*kept)))
    kept->Swap(*loop, 0);
  if (loop->GetCount() == 0 || !take_room(rings.room, rings.freeing)) return VT_OK;
  return link_behind(owner, loop);
}

// The vertex index of `ring` at which the outline leaves crossing x
// along it, or -1 when its next edge lies in the other ring's region.
int leaving_along(const VtPath2f &ring, const VtPath2f &other, bool otherHole, VtPoint2f x) {
  const int k = ring.FindVertex(x);
  if (k < 0) return -1;
  const VtPoint2f next = ring.At(static_cast<uint32_t>(k) + 1);
  const VtPoint2f middle((x.x + next.x) / 2, (x.y + next.y) / 2);
  return in_region(other, otherHole, middle) ? -1 : k;
}

// Walks every loop through a crossing that no walk has passed yet; the
// larger loop ends in `*kept`, the others behind `owner`. A loop that does
// not close is dropped. 0 or 1100.
int walk_remaining_loops(const WalkRings &rings, VtPath2f *owner, VtPath2f *kept) {
  for (uint32_t i = 0; i < rings.crossings->GetCount(); i++) {
    VtPathVertex &x = rings.crossings->At(i);
    if ((x.flags & kVisited) != 0) continue;
    x.flags |= kVisited;
    // The walk switches rings at its first vertex, so it starts on the
    // ring other than the one it leaves along.
    const VtPath2f *ring = rings.b;
    int k = leaving_along(*rings.a, *rings.b, rings.bHole, x);
    if (k < 0) {
      ring = rings.a;
      k = leaving_along(*rings.b, *rings.a, rings.aHole, x);
    }
    if (k < 0) continue;
    VtPath2f loop;
    const int status = walk_loop(rings, ring, ring->FindVertex(x), &loop);
    if (status == VT_NO_MEMORY) return status;
    if (status == VT_OK && keep_loop(rings, owner, kept, &loop) != VT_OK) return VT_NO_MEMORY;
  }
  return VT_OK;
}

// Walks the union's outline from a vertex outside the other ring into a,
// then every further loop, each a hole, into rings linked behind a.
int walk_outline(VtPath2f *a, VtPath2f *b, VtPath2f *crossings, HoleRoom *room) {
  const WalkRings rings{a, b, false, false, crossings, room, true};
  const VtPath2f *ring = a;
  int k = outside_start(*a, *b, *crossings);
  if (k < 0) {
    ring = b;
    k = outside_start(*b, *a, *crossings);
  }
  if (k < 0) {
    b->ClearSubPath();
    return VT_OK;
  }
  VtPath2f outline;
  const int status = walk_loop(rings, ring, k, &outline);
  if (status != VT_OK) return status;
  if (walk_remaining_loops(rings, a, &outline) != VT_OK) return VT_NO_MEMORY;
  a->Swap(outline, 0);
  b->ClearSubPath();
  return VT_OK;
}

int unite_rings(VtPath2f *a, VtPath2f *b, int corner, HoleRoom *room) {
  VtPath2f crossings;
  const int status = insert_crossings(a, b, corner, &crossings);
  if (status != VT_OK) return status;
  if (crossings.GetCount() == 0) return unite_apart(a, b);
  return walk_outline(a, b, &crossings, room);
}

// What cut_hole answers for a piece lying wholly within the hole.
constexpr int kIsland = 1;

// Takes `piece` out of `hole`: the parts of the hole it leaves uncovered
// stay holes, the first in `hole`, the others linked behind it; a hole the
// piece covers is cleared. 0, kIsland, or 1100.
int cut_hole(VtPath2f *hole, VtPath2f *piece, int corner, HoleRoom *room) {
  VtPath2f crossings;
  const int status = insert_crossings(hole, piece, corner, &crossings);
  if (status == VT_NO_MEMORY) return status;
  if (status != VT_OK) return VT_OK;  // degenerate: the hole stays as it was
  if (crossings.GetCount() == 0) {
    if (IsInside(*hole, piece->At(0), 1) != 0) return kIsland;
    if (IsInside(*piece, hole->At(0), 1) != 0) hole->ClearSubPath();
    return VT_OK;
  }
  const WalkRings rings{hole, piece, true, false, &crossings, room, true};
  VtPath2f kept;
  if (walk_remaining_loops(rings, room->split, &kept) != VT_OK) return VT_NO_MEMORY;
  if (kept.GetCount() == 0) {
    hole->ClearSubPath();
  } else {
    hole->Swap(kept, 0);
  }
  return VT_OK;
}

// Before `piece` joins `outer`, it is taken out of the holes of `outer`
// that it reaches (rings inside it that run the other way). 0, kIsland
// when the piece lies within one of them, or 1100.
int cut_holes(VtPath2f *head, VtPath2f *outer, VtPath2f *piece, int corner, HoleRoom *room) {
  if (direction(*piece) != direction(*outer)) return VT_OK;
  for (VtPath2f *h = head->GetNextSubPath(); h != nullptr; h = h->GetNextSubPath()) {
    if (h == outer || h == piece || h->GetCount() == 0 ||
        !h->GetBounds().Intersects(piece->GetBounds()) || !runs_against(*h, *outer) ||
        IsInside(*outer, h->At(0), 1) == 0) {
      continue;
    }
    const int status = cut_hole(h, piece, corner, room);
    if (status != VT_OK) return status;
  }
  return VT_OK;
}

// Whether the rings of the chain run both ways: only then can one be a
// hole in another.
bool runs_mixed(const VtPath2f &head) {
  const int d = direction(head);
  for (const VtPath2f *r = head.GetNextSubPath(); r != nullptr; r = r->GetNextSubPath()) {
    if (direction(*r) != d) return true;
  }
  return false;
}

// The sub-path directly before `ring` in the chain from `from`.
VtPath2f *predecessor(VtPath2f *from, const VtPath2f *ring) {
  while (from->GetNextSubPath() != ring) from = from->GetNextSubPath();
  return from;
}

// Unlinks and destroys the sub-path behind `prev`.
void drop_next(VtPath2f *prev) {
  VtPath2f *gone = prev->GetNextSubPath();
  prev->SetNextSubPath(gone->SetNextSubPath(nullptr));
  vt_delete(gone);
}

// Links the chain behind `from` (not `from` itself) directly behind `ring`.
void move_chain_behind(VtPath2f *from, VtPath2f *ring) {
  VtPath2f *first = from->SetNextSubPath(nullptr);
  if (first == nullptr) return;
  VtPath2f *last = first;
  while (last->GetNextSubPath() != nullptr) last = last->GetNextSubPath();
  last->SetNextSubPath(ring->SetNextSubPath(first));
}

// Merges `piece` into `outer`, first taking it out of the holes of `outer`
// that it reaches; the rings split off those holes join the chain only
// when the piece has merged away. 0 or 1100.
int merge_pair(VtPath2f *head, VtPath2f *outer, VtPath2f *piece, int corner, HoleRoom *room) {
  VtPath2f split;  // destroys what was split off for a piece that stays
  room->split = &split;
  const int cut = room->holes ? cut_holes(head, outer, piece, corner, room) : VT_OK;
  const int united = cut == VT_OK     ? unite_rings(outer, piece, corner, room)
                     : cut == kIsland ? VT_OK
                                      : cut;
  room->split = nullptr;
  if (united != VT_OK) return VT_NO_MEMORY;
  if (piece->GetCount() == 0) move_chain_behind(&split, outer);
  return VT_OK;
}

// Unlinks the rings behind the head that are left empty.
void drop_empty_rings(VtPath2f *head) {
  for (VtPath2f *ring = head; ring->GetNextSubPath() != nullptr;) {
    if (ring->GetNextSubPath()->GetCount() == 0) {
      drop_next(ring);
    } else {
      ring = ring->GetNextSubPath();
    }
  }
}

}  // namespace

int IsInside(const VtPath2i &path, VtPoint2f p, int firstOnly) {
  return inside_rings(path, p, firstOnly);
}

int IsInside(const VtPath2f &path, VtPoint2f p, int firstOnly) {
  return inside_rings(path, p, firstOnly);
}

int UniteRings(VtPath2f *a, VtPath2f *b, int corner) { return unite_rings(a, b, corner, nullptr); }

int MergeSubPaths(VtPath2f *path, int corner) {
  const uint32_t rings = path->CountSubPaths();
  HoleRoom room{path, rings, rings, runs_mixed(*path), nullptr};
  VtPath2f *s = path;
  while (s != nullptr) {
    bool again = false;  // s meets every ring behind it again
    VtPath2f *prev = s;
    while (VtPath2f *t = prev->GetNextSubPath()) {
      if (t->GetCount() == 0) {  // a hole filled in by an earlier piece
        drop_next(prev);
        continue;
      }
      if (s->GetCount() != 0 && s->GetBounds().Intersects(t->GetBounds())) {
        if (merge_pair(path, s, t, corner, &room) != VT_OK) {
          drop_empty_rings(path);
          return VT_NO_MEMORY;
        }
        if (t->GetCount() == 0) {
          // Holes linked in since may stand between prev and t.
          drop_next(prev->GetNextSubPath() == t ? prev : predecessor(s, t));
          again = true;
          break;
        }
      }
      prev = t;
    }
    if (!again) s = s->GetNextSubPath();
  }
  drop_empty_rings(path);
  return VT_OK;
}
