#include "vt/plot/area_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/memory.h"
#include "vt/lib/plane.h"

namespace {

// A growing array in memory blocks; a failed growth leaves it as it was.
template <typename T>
class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer &) = delete;
  Buffer &operator=(const Buffer &) = delete;
  ~Buffer() { mem_free_and_null(&items); }

  bool Reserve(size_t n) {
    if (n <= capacity) return true;
    const size_t want = std::max(n, capacity * 2);
    if (mem_resize(&items, capacity * sizeof(T), want * sizeof(T)) == 0) return false;
    capacity = want;
    return true;
  }
  bool Push(const T &item) {
    if (!Reserve(count + 1)) return false;
    items[count++] = item;
    return true;
  }
  T &operator[](size_t i) const { return items[i]; }
  T *begin() const { return items; }
  T *end() const { return items + count; }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  // Keeps the items the test rejects, in order.
  template <typename Drop>
  void EraseIf(Drop drop) {
    size_t kept = 0;
    for (size_t i = 0; i < count; i++) {
      if (!drop(items[i])) items[kept++] = items[i];
    }
    count = kept;
  }

 private:
  T *items = nullptr;
  size_t capacity = 0;
  size_t count = 0;
};

struct Crossing {
  VtPoint2f at;
  size_t first = 0;  // its two places in the working ring
  size_t second = 0;
};

// A crossing on one segment, ordered along it.
struct Hit {
  size_t segment;
  float along;  // squared distance from the segment's start
  size_t crossing;
};

struct Segment {
  size_t from;
  float minX, maxX, minY, maxY;
};

// Segments nearly parallel never cross here: slopes taken along the
// longer extent of the first, a zero divisor giving 1.
bool nearly_parallel(VtPoint2f a, VtPoint2f b, VtPoint2f c, VtPoint2f d) {
  const float dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = d.x - c.x, dy2 = d.y - c.y;
  const bool byX = std::fabs(dy1) <= std::fabs(dx1);
  const auto slope = [](float num, float den) { return den != 0.0f ? num / den : 1.0f; };
  const float s1 = byX ? slope(dy1, dx1) : slope(dx1, dy1);
  const float s2 = byX ? slope(dy2, dx2) : slope(dx2, dy2);
  return std::fabs(s1 - s2) < 0.001f;
}

float wrap_angle(float a) {
  constexpr float pi = std::numbers::pi_v<float>;
  if (a > pi) a -= 2 * pi;
  if (a < -pi) a += 2 * pi;
  return a;
}

// Seen along a-b, d turns no further right than c does.
bool turns_left_of(VtPoint2f a, VtPoint2f b, VtPoint2f c, VtPoint2f d) {
  const float heading = std::atan2(b.y - a.y, b.x - a.x);
  const float tc = wrap_angle(std::atan2(c.y - b.y, c.x - b.x) - heading);
  const float td = wrap_angle(std::atan2(d.y - b.y, d.x - b.x) - heading);
  return td <= tc;
}

bool adjacent(size_t i, size_t j, size_t count) {
  const size_t lo = std::min(i, j), hi = std::max(i, j);
  return hi - lo <= 1 || (lo == 0 && hi == count - 1);
}

// Every proper crossing of two segments of the ring (a touch at a vertex
// is none), found by sweeping the segments in order of their left ends.
bool find_crossings(const Buffer<VtPathVertex> &v, Buffer<Crossing> *crossings, Buffer<Hit> *hits) {
  const size_t m = v.size();
  Buffer<Segment> segments;
  Buffer<const Segment *> active;
  if (!segments.Reserve(m) || !active.Reserve(m)) return false;
  for (size_t i = 0; i < m; i++) {
    const VtPoint2f a = v[i], b = v[(i + 1) % m];
    segments.Push(
        {i, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)});
  }
  std::sort(segments.begin(), segments.end(),
            [](const Segment &p, const Segment &q) { return p.minX < q.minX; });
  for (const Segment &s : segments) {
    active.EraseIf([&](const Segment *t) { return t->maxX < s.minX; });
    for (const Segment *t : active) {
      if (t->maxY < s.minY || s.maxY < t->minY || adjacent(s.from, t->from, m)) continue;
      const VtPoint2f a = v[s.from], b = v[(s.from + 1) % m];
      const VtPoint2f c = v[t->from], d = v[(t->from + 1) % m];
      if (nearly_parallel(a, b, c, d)) continue;
      VtPoint2f p;
      if (vt_intersect_lines(VtRect2f(a, b), VtRect2f(c, d), &p, 1) == 0) continue;
      if (p == a || p == b || p == c || p == d) continue;
      const size_t k = crossings->size();
      const auto along = [&](VtPoint2f from) {
        return (p.x - from.x) * (p.x - from.x) + (p.y - from.y) * (p.y - from.y);
      };
      if (!crossings->Push({p, 0, 0}) || !hits->Push({s.from, along(a), k}) ||
          !hits->Push({t->from, along(c), k})) {
        return false;
      }
    }
    active.Push(&s);
  }
  return true;
}

// The ring with each crossing at both its places, in ring order.
bool working_ring(const Buffer<VtPathVertex> &v, Buffer<Crossing> *crossings, Buffer<Hit> *hits,
                  Buffer<VtPathVertex> *w, Buffer<long> *crossingAt) {
  std::sort(hits->begin(), hits->end(), [](const Hit &p, const Hit &q) {
    return p.segment != q.segment ? p.segment < q.segment : p.along < q.along;
  });
  const size_t size = v.size() + hits->size();
  if (!w->Reserve(size) || !crossingAt->Reserve(size)) return false;
  size_t h = 0;
  for (size_t i = 0; i < v.size(); i++) {
    w->Push(v[i]);
    crossingAt->Push(-1);
    for (; h < hits->size() && (*hits)[h].segment == i; h++) {
      // Place 0 is a ring vertex, so a first place of 0 is one not set.
      Crossing &c = (*crossings)[(*hits)[h].crossing];
      (c.first == 0 ? c.first : c.second) = w->size();
      crossingAt->Push(static_cast<long>((*hits)[h].crossing));
      w->Push(VtPathVertex(c.at, 0));
    }
  }
  return true;
}

}  // namespace

int area_outline_untangle(VtPath2f *ring) {
  const size_t n = ring->GetCount();
  if (n < 4) return VT_OK;
  // A ring already closed keeps its closing vertex out of the search.
  const VtPoint2f first = ring->GetVertex(0);
  const VtPoint2f lastVertex = ring->GetVertex(static_cast<uint32_t>(n - 1));
  const size_t m = first == lastVertex ? n - 1 : n;
  Buffer<VtPathVertex> v;
  if (!v.Reserve(m)) return VT_NO_MEMORY;
  for (size_t i = 0; i < m; i++) v.Push(ring->GetVertex(static_cast<uint32_t>(i)));
  Buffer<Crossing> crossings;
  Buffer<Hit> hits;
  if (!find_crossings(v, &crossings, &hits)) return VT_NO_MEMORY;
  if (crossings.empty()) return VT_OK;
  Buffer<VtPathVertex> w;
  Buffer<long> crossingAt;
  if (!working_ring(v, &crossings, &hits, &w, &crossingAt)) return VT_NO_MEMORY;
  const long size = static_cast<long>(w.size());
  const auto wrap = [&](long k) { return static_cast<size_t>(((k % size) + size) % size); };
  // Start along the edge that keeps the outside on the right.
  long dir = 1;
  long k = 1;
  VtPoint2f b = w[0];
  VtPoint2f a(2 * b.x - w[1].x, b.y);
  if (!turns_left_of(a, b, w[1], w[size - 1])) {
    k = size - 1;
    dir = -1;
  }
  VtPath2f traced;
  if (traced.Reserve(static_cast<uint32_t>(size)) != VT_OK) return VT_NO_MEMORY;
  traced.AddVertex(w[0]);
  a = b;
  for (long step = 1; step < size; step++) {
    const size_t here = wrap(k);
    b = w[here];
    traced.AddVertex(w[here]);
    const long c = crossingAt[here];
    k = static_cast<long>(here);
    if (c >= 0) {
      const Crossing &x = crossings[static_cast<size_t>(c)];
      const long other = static_cast<long>(here == x.first ? x.second : x.first);
      // The branch that turns further left, or on along the ring.
      if (!turns_left_of(a, b, w[wrap(k + dir)], w[wrap(other - dir)])) {
        k = other;
        dir = -dir;
      }
    }
    a = b;
    k += dir;
  }
  ring->Swap(traced, 0);
  return VT_OK;
}
