/*
 * Solves line crossings by Cramer's rule, tests points against spans and tolerances, and fits
 * equal cells into a rectangle. vt_intersect_lines passes its rounded point to vt_point_in_span
 * for each segment; a test along one axis is enough there, as the point already lies on both lines
 * up to rounding. The rows and columns chosen by vt_best_grid can be given to vt_grid_cell, which
 * places one cell per call.
 */
#include "vt/lib/plane.h"

#include <cmath>

int vt_intersect_lines(const VtRect2f &a, const VtRect2f &b, VtPoint2f *out, int onSegments) {
  // Line a becomes e*x + h*y = t, line b g*x + f*y = v. For (0,0)-(4,4) and (0,4)-(4,0), t is 0, v
  // is 16 and det is -32, which gives (2,2).
  const double e = static_cast<double>(a.min.y) - a.max.y;
  const double h = static_cast<double>(a.max.x) - a.min.x;
  const double g = static_cast<double>(b.min.y) - b.max.y;
  const double f = static_cast<double>(b.max.x) - b.min.x;
  const double det = e * f - g * h;
  if (det == 0) return 0;
  const double t = e * a.min.x + h * a.min.y;
  const double v = g * b.min.x + f * b.min.y;
  *out = VtPoint2f(static_cast<float>((f * t - h * v) / det),
                   static_cast<float>((e * v - g * t) / det));
  if (onSegments == 0) return 1;
  return vt_point_in_span(a, *out) && vt_point_in_span(b, *out) ? 1 : 0;
}

int vt_point_in_span(const VtRect2f &segment, VtPoint2f p) {
  const VtPoint2f d = segment.max - segment.min;
  const bool along_x = std::fabs(d.y) < std::fabs(d.x);
  const float at = along_x ? p.x : p.y;
  const float from = along_x ? segment.min.x : segment.min.y;
  const float to = along_x ? segment.max.x : segment.max.y;
  return (from <= at && at <= to) || (to <= at && at <= from) ? -1 : 0;
}

int vt_points_near(VtPoint2f p, VtPoint2f q, VtPoint2f tolerance) {
  return std::fabs(p.x - q.x) < tolerance.x && std::fabs(p.y - q.y) < tolerance.y ? -1 : 0;
}

void vt_best_grid(const VtRect2f &area, float gap, float labelHeight, unsigned n, int *rows,
                  int *cols) {
  // The extra gap lets every column and row count as one equal pitch of cell plus gap, the last
  // included.
  const float w = area.Width() + gap;
  const float h = area.Height() + gap;
  float best = 0;
  for (unsigned r = 1; r <= n; r++) {
    const unsigned c = (n + r - 1) / r;
    const float across = w / static_cast<float>(c) - gap;
    const float down = h / static_cast<float>(r) - gap - labelHeight;
    const float cell = across < down ? across : down;
    if (cell > best) {
      best = cell;
      *rows = static_cast<int>(r);
      *cols = static_cast<int>(c);
    }
  }
}

void vt_grid_cell(const VtRect2f &area, float gap, unsigned n, unsigned rows, unsigned cols,
                  unsigned k, VtRect2f *cell) {
  if (rows == 0 || cols == 0) return;
  const VtPoint2f pitch((area.Width() + gap) / static_cast<float>(cols),
                        (area.Height() + gap) / static_cast<float>(rows));
  const unsigned row = k / cols;
  const unsigned column = k % cols;
  cell->min = area.min + VtPoint2f(static_cast<float>(column) * pitch.x,
                                   static_cast<float>(rows - row - 1) * pitch.y);
  cell->max = cell->min + pitch - VtPoint2f(gap, gap);
  if (row == rows - 1 && n % cols != 0) {
    // With 5 items in 2 rows of 3 one place is empty, so the last row moves right by half a pitch.
    const float shift = static_cast<float>(rows * cols - n) * pitch.x / 2;
    cell->min.x += shift;
    cell->max.x += shift;
  }
}
