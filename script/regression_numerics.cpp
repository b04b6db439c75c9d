// The regression's normal equations: sums about a shift, centring, and a
// pivoted sweep of the scaled cross-product matrix.
#include <cmath>

#include "script/regression.h"

namespace {

// A remaining pivot below this share of its column's own sum of squares
// marks the column as a combination of the others.
constexpr double COLLINEAR = 1e-12;

using Square = double[REGR_MAX_COLUMNS][REGR_MAX_COLUMNS];

// The centred cross products, mirrored into a full matrix, and the means.
void centre(RegrWork *w, Square centred) {
  const int k = w->k;
  for (int j = 0; j < k; j++) {
    w->mean[j] = w->shift[j] + w->sums[j] / w->n;
    for (int l = j; l < k; l++) {
      centred[j][l] = w->products[j][l] - w->sums[j] * w->sums[l] / w->n;
      centred[l][j] = centred[j][l];
    }
  }
}

// A power of two that brings the sum of squares near 1, so that the
// scaled matrix is the correlation matrix within a factor of two and the
// scaling itself rounds nothing.
double unit_scale(double sum_of_squares) {
  if (!(sum_of_squares > 0)) return 1;
  int exponent = 0;
  std::frexp(sum_of_squares, &exponent);
  return std::ldexp(1.0, -((exponent + 1) >> 1));
}

// Gauss-Jordan step on pivot p over the whole k x k matrix: afterwards the
// swept block holds its inverse, the rows of swept columns their solution
// against the other columns, and the unswept block its Schur complement.
void sweep(Square a, int k, int p) {
  const double pivot = a[p][p];
  for (int j = 0; j < k; j++) a[p][j] /= pivot;
  for (int i = 0; i < k; i++) {
    if (i == p) continue;
    const double f = a[i][p];
    for (int j = 0; j < k; j++) a[i][j] -= f * a[p][j];
    a[i][p] = -f / pivot;
  }
  a[p][p] = 1 / pivot;
}

// The unswept independent variable with the largest remaining pivot
// beside its own sum of squares, or 0 when every one left is collinear.
int next_pivot(Square a, const double *diagonal, const bool *swept, int k) {
  int best = 0;
  double best_share = COLLINEAR;
  for (int j = 1; j < k; j++) {
    if (swept[j] || !(diagonal[j] > 0)) continue;
    const double share = a[j][j] / diagonal[j];
    if (share >= best_share) {
      best = j;
      best_share = share;
    }
  }
  return best;
}

// Coefficients, inverse and residual sum of squares back in the units of
// the data; the intercept and its variance factor from the means.
void unscale(RegrWork *w, Square a, const double *scale) {
  const int k = w->k;
  w->sse = std::fmax(0.0, a[0][0]) / (scale[0] * scale[0]);
  double intercept = w->mean[0];
  double factor = 1 / w->n;
  for (int j = 1; j < k; j++) {
    w->coef[j] = a[j][0] * scale[j] / scale[0];
    intercept -= w->coef[j] * w->mean[j];
    for (int l = 1; l < k; l++) {
      w->inverse[j][l] = a[j][l] * scale[j] * scale[l];
      factor += w->mean[j] * w->inverse[j][l] * w->mean[l];
    }
  }
  w->coef[0] = intercept;
  w->inverse[0][0] = factor;
}

}  // namespace

void regr_add_observation(RegrWork *w) {
  const int k = w->k;
  const double *v = w->observation;
  if (w->n == 0)
    for (int j = 0; j < k; j++) w->shift[j] = v[j];
  double d[REGR_MAX_COLUMNS];
  for (int j = 0; j < k; j++) {
    d[j] = v[j] - w->shift[j];
    w->sums[j] += d[j];
  }
  for (int j = 0; j < k; j++)
    for (int l = j; l < k; l++) w->products[j][l] += d[j] * d[l];
  w->n += 1;
}

int regr_solve(RegrWork *w) {
  const int k = w->k;
  Square a = {};
  centre(w, a);
  w->sst = a[0][0];
  double scale[REGR_MAX_COLUMNS] = {}, diagonal[REGR_MAX_COLUMNS];
  bool swept[REGR_MAX_COLUMNS] = {};
  for (int j = 0; j < k; j++) scale[j] = unit_scale(a[j][j]);
  for (int j = 0; j < k; j++) {
    for (int l = 0; l < k; l++) a[j][l] *= scale[j] * scale[l];
    diagonal[j] = a[j][j];
  }
  for (int step = 1; step < k; step++) {
    const int p = next_pivot(a, diagonal, swept, k);
    if (p == 0) return 0;
    sweep(a, k, p);
    swept[p] = true;
  }
  unscale(w, a, scale);
  return 1;
}

void regr_begin_residuals(RegrWork *w) { w->sse = 0; }

void regr_add_residual(RegrWork *w) {
  const double *v = w->observation;
  double residual = v[0] - w->mean[0];
  for (int j = 1; j < w->k; j++) residual -= w->coef[j] * (v[j] - w->mean[j]);
  w->sse += residual * residual;
}
