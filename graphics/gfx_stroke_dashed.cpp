// Dash patterns along a polyline: the walk cuts the polyline into the
// pattern's elements and strokes the drawn ones.
#include <algorithm>
#include <cmath>

#include "foundation/memory.h"
#include "graphics/gfx_polyline.h"

namespace {

// Element lengths in half pen widths; even positions are drawn, odd ones
// are gaps, and a drawn element of length 0 is a dot.
struct DashPattern {
  int count;
  int elements[6];
};

constexpr DashPattern kPatterns[] = {
    {2, {6, 2}},              // 2
    {2, {0, 4}},              // 3
    {4, {6, 3, 0, 3}},        // 4
    {6, {6, 3, 0, 4, 0, 3}},  // 5
};
constexpr int kFirstDashedStyle = 2;

// A line far longer than any screen, under a pen far thinner than its
// units, would be cut for ever: the walk stops after this many elements.
constexpr long kMaxElements = 1L << 20;

// Medium lines are drawn by the device with ends that reach half a pen
// beyond each end point: their dashes are made shorter by a pen width and
// their gaps longer by half a pen for each dash beside them.
int element_length(const DashPattern &p, int e, int thickness_class) {
  const int length = p.elements[e];
  if (thickness_class != 1) return length;
  if (e % 2 == 0) return length != 0 ? length - 2 : 0;
  const int before = p.elements[(e + p.count - 1) % p.count];
  const int after = p.elements[(e + 1) % p.count];
  return length + (before != 0 ? 1 : 0) + (after != 0 ? 1 : 0);
}

struct DashWalk {
  const GfxPointF *points;
  int32_t count;
  int32_t next;  // the vertex the walk heads for
  GfxPointF at;
};

void piece_add(GfxPointF p, GfxPointF *piece, int32_t *n) {
  if (*n > 0 && piece[*n - 1].x == p.x && piece[*n - 1].y == p.y) return;
  piece[(*n)++] = p;
}

// Moves the walk on by `distance` along the polyline, cutting the last
// segment it reaches; the points passed go to `piece`, which holds at
// most one more point than the polyline.
void walk_on(DashWalk *w, double distance, GfxPointF *piece, int32_t *n) {
  *n = 0;
  piece_add(w->at, piece, n);
  while (w->next < w->count) {
    const GfxPointF target = w->points[w->next];
    const double d = std::hypot(target.x - w->at.x, target.y - w->at.y);
    if (d > distance) {
      const double t = distance / d;
      w->at = GfxPointF{w->at.x + (target.x - w->at.x) * t, w->at.y + (target.y - w->at.y) * t};
      piece_add(w->at, piece, n);
      return;
    }
    distance -= d;
    w->at = target;
    w->next++;
    piece_add(w->at, piece, n);
  }
}

}  // namespace

void gfx_stroke_dashed(const GfxStroke &s, const GfxPointF *points, int32_t count, int style,
                       int join, int thickness_class) {
  if (count < 2) return;
  auto *piece =
      static_cast<GfxPointF *>(mem_alloc_zero_quiet(sizeof(GfxPointF) * size_t(count + 1)));
  if (piece == nullptr) {
    gfx_stroke_thin(s, points, count);
    return;
  }
  const DashPattern &pattern =
      kPatterns[std::clamp(style, kFirstDashedStyle, int(LINE_DASH_LAST)) - kFirstDashedStyle];
  DashWalk w{points, count, 1, points[0]};
  int e = 0;
  for (long elements = 0; w.next < w.count && elements < kMaxElements; elements++) {
    const int length = element_length(pattern, e, thickness_class);
    const bool drawn = e % 2 == 0;
    if (drawn && length == 0) {
      gfx_pen_dot(s, w.at);
    } else {
      int32_t n = 0;
      walk_on(&w, 0.5 * s.width * length, piece, &n);
      if (drawn && n >= 2) {
        if (thickness_class == 2)
          gfx_stroke_wide(s, piece, n, false, join, LINE_CAP_BUTT);
        else
          gfx_stroke_thin(s, piece, n);
      }
    }
    e = (e + 1) % pattern.count;
  }
  mem_free_and_null(&piece);
}
