#include "vt/lib/smooth.h"

#include <cmath>

#include "vt/lib/numeric.h"
#include "vt/lib/plane.h"
#include "vt/lib/smooth_impl.h"

namespace {

// Inside a curve segment: the points are interpolated, not data.
VtPathVertex between(VtPoint2f p) { return VtPathVertex(p, 0); }

VtPoint2f midpoint(VtPoint2f p, VtPoint2f q) { return (p + q) / 2.0f; }

// The Bezier segment c(1-t)^2 + 2 p1 t(1-t) + p2 t^2 by forward
// differences: the points for t = 1/steps .. 1, not its start.
int vt_quadratic_segment(VtPath2f *target, VtPoint2f c, VtPoint2f p1, VtPoint2f p2, int steps) {
  const float h = 1.0f / static_cast<float>(steps);
  const float h2 = 1.0f / (static_cast<float>(steps) * static_cast<float>(steps));
  const VtPoint2f a = (c - p1 * 2.0f) + p2;
  const VtPoint2f b = (-c) * 2.0f + p1 * 2.0f;
  VtPoint2f q = c;
  VtPoint2f d1 = a * h2 + b * h;
  const VtPoint2f d2 = (a * h2) * 2.0f;
  for (int i = 0; i < steps; i++) {
    q += d1;
    d1 += d2;
    if (target->AddVertex(between(q)) != VT_OK) return VT_NO_MEMORY;
  }
  return VT_OK;
}

// One uniform cubic B-spline segment by forward differences.
int vt_cubic_segment(VtPath2f *target, const VtPoint2f q[4], int steps) {
  const float s = static_cast<float>(steps);
  const float h = 1.0f / s;
  const float h2 = 1.0f / (s * s);
  const float h3 = 1.0f / (s * s * s);
  const VtPoint2f a = (((-q[0]) + q[1] * 3.0f) - q[2] * 3.0f + q[3]) / 6.0f;
  const VtPoint2f b = ((q[0] * 3.0f - q[1] * 6.0f) + q[2] * 3.0f) / 6.0f;
  const VtPoint2f c = ((-q[0]) * 3.0f + q[2] * 3.0f) / 6.0f;
  VtPoint2f p = ((q[0] + q[1] * 4.0f) + q[2]) / 6.0f;
  VtPoint2f d1 = (a * h3 + b * h2) + c * h;
  VtPoint2f d2 = a * h3 * 6.0f + b * h2 * 2.0f;
  const VtPoint2f d3 = a * h3 * 6.0f;
  for (int i = 0; i < steps; i++) {
    p += d1;
    d1 += d2;
    d2 += d3;
    if (target->AddVertex(between(p)) != VT_OK) return VT_NO_MEMORY;
  }
  return VT_OK;
}

// An open curve ends exactly at the last data point, in place of the
// last point the differences reached.
void end_at_last_point(VtPath2f *target, VtPoint2f last) {
  if (target->GetCount() != 0) target->RemoveVertex(target->GetCount() - 1);
  target->AddVertex(between(last));
}

// Mode 1: every steps-th curve vertex takes the flags of the next data
// point.
void knots_by_index(const VtPath2f &source, VtPath2f *target, int steps) {
  const int64_t n = source.GetCount();
  int64_t s = steps;
  for (int64_t p = 1; p < n - 1 && s < static_cast<int64_t>(target->GetCount()) - 1; p++) {
    target->GetVertex(static_cast<uint32_t>(s)).flags = source.At(static_cast<uint32_t>(p)).flags;
    s += steps;
  }
}

// Marks data point v on the curve between a and b, the curve vertex
// index `at` the place to insert: a vertex within 1.0 in x takes its
// flags, else v goes in at its x on the chord.
int place_on_chord(VtPath2f *target, VtPathVertex v, int64_t a, int64_t b, int64_t at) {
  VtPathVertex &va = target->GetVertex(static_cast<uint32_t>(a));
  VtPathVertex &vb = target->GetVertex(static_cast<uint32_t>(b));
  if (std::fabs(v.x - va.x) < 1.0f) {
    va.flags = v.flags;
  } else if (std::fabs(v.x - vb.x) < 1.0f) {
    vb.flags = v.flags;
  } else {
    v.y = va.y + (v.x - va.x) * (vb.y - va.y) / (vb.x - va.x);
    if (target->InsertVertex(v, static_cast<uint32_t>(at)) != VT_OK) return VT_NO_MEMORY;
  }
  return VT_OK;
}

// Any other mode: each data point's flags go to the curve at its x, the
// search going on from where the last one was placed.
int knots_by_x(const VtPath2f &source, VtPath2f *target) {
  const int64_t n = source.GetCount();
  const bool backwards = target->GetVertex(1).x < target->GetVertex(0).x;
  const int64_t d = backwards ? -1 : 1;
  int64_t p = backwards ? n - 1 : 1;
  int64_t k = backwards ? static_cast<int64_t>(target->GetCount()) - 2 : 1;
  for (; p >= 0 && p < n; p += d) {
    const VtPathVertex v = source.At(static_cast<uint32_t>(p));
    for (int64_t j = k; j >= 0 && j < static_cast<int64_t>(target->GetCount()); j += d) {
      const float ax = target->GetVertex(static_cast<uint32_t>(j - d)).x;
      const float bx = target->GetVertex(static_cast<uint32_t>(j)).x;
      if (!(ax <= v.x && v.x <= bx)) continue;
      const int64_t at = backwards ? j + 1 : j;
      const int status = place_on_chord(target, v, j - d, j, at);
      if (status != VT_OK) return status;
      k = at;
      break;
    }
  }
  return VT_OK;
}

}  // namespace

// Expresses a's angle (x, in degrees) on the same turn as b's, where a
// closed angular curve passes from its last point to its first.
void vt_rebase_angle(VtPoint2f *a, VtPoint2f b) {
  a->x = vt_normalize_degrees(a->x) + b.x - vt_normalize_degrees(b.x);
}

int vt_smooth_quadratic(const VtPath2f &source, VtPath2f *target, int steps, int closed,
                        int angular) {
  const uint32_t n = source.GetCount();
  VtPoint2f p1, p2;
  int status = VT_OK;
  uint32_t i = 0;
  if (closed != 0) {
    p1 = source.At(0);
    p2 = source.At(n - 1);
    if (angular != 0) vt_rebase_angle(&p2, p1);
    p2 = midpoint(p1, p2);
  } else {
    p2 = source.At(0);
    status = target->Start(VtPathVertex(source.At(0)), 4);
    i = 1;
  }
  while (status == VT_OK && i < n) {
    const VtPoint2f c = p2;
    p1 = source.At(i);
    p2 = source.At(i + 1);
    i += 2;
    if (closed != 0 && angular != 0 && i > n) vt_rebase_angle(&p2, p1);
    // Unless this is the open curve's last segment, it ends at the
    // midpoint, and the next one takes source[i] as its control point.
    if (closed != 0 || i < n) {
      p2 = midpoint(p1, p2);
      i--;
    }
    status = vt_quadratic_segment(target, c, p1, p2, steps);
  }
  if (closed == 0) end_at_last_point(target, source.At(n - 1));
  return status;
}

int vt_smooth_cubic(const VtPath2f &source, VtPath2f *target, int steps, int closed, int angular) {
  const uint32_t n = source.GetCount();
  VtPoint2f q[4];
  int status = VT_OK;
  uint32_t i = 2;
  if (closed != 0) {
    q[1] = source.At(n - 1);
    q[2] = source.At(0);
    q[3] = source.At(1);
    if (angular != 0) vt_rebase_angle(&q[1], q[2]);
  } else {
    q[1] = q[2] = q[3] = source.At(0);
    status = target->Start(VtPathVertex(source.At(0)), 4);
    i = 1;
  }
  // The open curve repeats its first point three times and its last at
  // the end, so it starts and ends at the data's ends.
  for (; status == VT_OK && i < n + 2; i++) {
    q[0] = q[1];
    q[1] = q[2];
    q[2] = q[3];
    q[3] = source.At(closed != 0 || i < n - 1 ? i : n - 1);
    if (closed != 0 && angular != 0 && i >= n) vt_rebase_angle(&q[3], q[2]);
    status = vt_cubic_segment(target, q, steps);
  }
  if (closed == 0) end_at_last_point(target, source.At(n - 1));
  return status;
}

// Gives the curve the flags of the data points: by index (mode 1) or by
// x position (any other mode). 0 or 1100.
int vt_place_knots(const VtPath2f &source, VtPath2f *target, int steps, int mode) {
  if (mode != VT_KNOTS_BY_INDEX) return knots_by_x(source, target);
  knots_by_index(source, target, steps);
  return VT_OK;
}

// Drops vertices too close to their predecessor, the interpolated one of
// the two first; two data points close together both stay.
void vt_thin_path(VtPath2f *path, int angular) {
  const VtPoint2f tolerance(angular != 0 ? 0.1f : 20.0f, 20.0f);
  uint32_t i = 1;
  while (i < path->GetCount()) {
    const VtPathVertex &here = path->GetVertex(i);
    const VtPathVertex &before = path->GetVertex(i - 1);
    if (vt_points_near(here, before, tolerance) == 0) {
      i++;
    } else if (here.TestFlag0() == 0) {
      path->RemoveVertex(i);
    } else if (before.TestFlag0() == 0) {
      path->RemoveVertex(i - 1);
    } else {
      i++;
    }
  }
}

int vt_smooth_path_into(const VtPath2f &source, VtPath2f *target, int type, int steps, int knots,
                        int closed, int angular) {
  if (source.GetCount() < 3 || steps <= 0) type = VT_SMOOTH_NONE;
  int status;
  if (type == VT_SMOOTH_QUADRATIC) {
    status = vt_smooth_quadratic(source, target, steps, closed, angular);
  } else if (type == VT_SMOOTH_CUBIC) {
    status = vt_smooth_cubic(source, target, steps, closed, angular);
  } else {
    return target->AppendPath(source, 1, 1, nullptr, nullptr, nullptr);
  }
  if (status != VT_OK) return status;
  if (knots != VT_KNOTS_NONE) status = vt_place_knots(source, target, steps, knots);
  vt_thin_path(target, angular);
  return status;
}

int vt_smooth_path(VtPath2f *path, int type, int steps, int knots, int closed, int angular) {
  if (type == VT_SMOOTH_NONE) return VT_OK;
  VtPath2f curve;
  const int status = vt_smooth_path_into(*path, &curve, type, steps, knots, closed, angular);
  if (status == VT_OK) path->Swap(curve, 0);
  return status;
}
