// The regression's analysis of variance and the coefficients' standard
// errors and t ratios.
#include <cmath>
#include <limits>

#include "script/regression.h"

namespace {

constexpr double INFINITE = std::numeric_limits<double>::infinity();

// a / b, or +infinity when b is exactly 0 (whatever a is).
double ratio_or_infinite(double a, double b) { return b == 0 ? INFINITE : a / b; }

}  // namespace

void regr_statistics(RegrWork *w) {
  double *st = w->stats;
  const double n = w->n;
  const double k = w->k;
  const double residual_df = n - k;
  st[REGR_SSE] = w->sse;
  st[REGR_SST] = w->sst;
  st[REGR_SSR] = w->sst - w->sse;
  st[REGR_DF_REGRESSION] = k - 1;
  st[REGR_DF_RESIDUAL] = residual_df;
  st[REGR_DF_TOTAL] = k - 1 + residual_df;
  st[REGR_MSR] = st[REGR_SSR] / (k - 1);
  st[REGR_MSE] = st[REGR_SSE] / residual_df;
  st[REGR_F_RATIO] = ratio_or_infinite(st[REGR_MSR], st[REGR_MSE]);
  st[REGR_STD_ERROR] = std::sqrt(st[REGR_MSE]);
  st[REGR_VARIATION] = ratio_or_infinite(st[REGR_STD_ERROR] * 100, w->mean[0]);
  st[REGR_R_SQUARED] = ratio_or_infinite(st[REGR_SSR], st[REGR_SST]);
  st[REGR_ADJ_R_SQUARED] = 1 - (n - 1) * (1 - st[REGR_R_SQUARED]) / residual_df;
  for (int i = 0; i < w->k; i++) {
    w->std_error[i] = std::sqrt(w->inverse[i][i] * st[REGR_MSE]);
    w->t_ratio[i] = ratio_or_infinite(w->coef[i], w->std_error[i]);
  }
}
