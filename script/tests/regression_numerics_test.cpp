// The regression's numerics on plain numbers: statsmodels' results for
// random and badly scaled data, the collinear cases and the perfect fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "script/regression.h"
#include "script/tests/regression_reference.h"

namespace {

// Runs the numerics on the case; regr_solve's result.
int solve_case(const RegrCase &c, RegrWork *w) {
  // The sums accumulate in the work record, so it has to start at zero.
  std::memset(w, 0, sizeof *w);
  w->k = c.k();
  for (const auto &row : c.rows) {
    for (int j = 0; j < w->k; j++) w->observation[j] = row[j];
    regr_add_observation(w);
  }
  // Zero means that there is no unique solution; the record then holds no usable statistics.
  if (!regr_solve(w)) return 0;
  // Residuals need the finished coefficients, so the same rows are passed through a second time,
  // and the statistics come last.
  regr_begin_residuals(w);
  for (const auto &row : c.rows) {
    for (int j = 0; j < w->k; j++) w->observation[j] = row[j];
    regr_add_residual(w);
  }
  regr_statistics(w);
  return 1;
}

// Coefficients and means are judged against at least the standard error, so that an expected value
// near 0 does not demand impossible accuracy. Ratios get a floor of 1 for the same reason.
void expect_fit(const RegrWork &w, const RegrExpected &e, double tol) {
  for (int j = 0; j < w.k; j++) {
    SCOPED_TRACE(j);
    EXPECT_TRUE(near_relative(w.coef[j], e.params[j], tol, e.bse[j]));
    EXPECT_TRUE(near_relative(w.std_error[j], e.bse[j], tol));
    EXPECT_TRUE(near_relative(w.t_ratio[j], e.tvalues[j], tol, 1));
    EXPECT_TRUE(near_relative(w.mean[j], e.means[j], tol, e.bse[j]));
  }
  const double *st = w.stats;
  EXPECT_TRUE(near_relative(st[REGR_SSE], e.sse, tol));
  EXPECT_TRUE(near_relative(st[REGR_SSR], e.ssr, tol));
  EXPECT_TRUE(near_relative(st[REGR_SST], e.sst, tol));
  EXPECT_TRUE(near_relative(st[REGR_MSR], e.msr, tol));
  EXPECT_TRUE(near_relative(st[REGR_MSE], e.mse, tol));
  EXPECT_TRUE(near_relative(st[REGR_F_RATIO], e.f_ratio, tol));
  EXPECT_TRUE(near_relative(st[REGR_R_SQUARED], e.r_squared, tol));
  EXPECT_TRUE(near_relative(st[REGR_ADJ_R_SQUARED], e.adj_r_squared, tol, 1));
  EXPECT_TRUE(near_relative(st[REGR_STD_ERROR], std::sqrt(e.mse), tol));
  EXPECT_TRUE(near_relative(st[REGR_VARIATION], e.variation, tol));
  const double n = static_cast<double>(w.n);
  // Counts are compared exactly: 20 rows with k = 2 give 1, 18 and 19.
  EXPECT_EQ(st[REGR_DF_REGRESSION], w.k - 1);
  EXPECT_EQ(st[REGR_DF_RESIDUAL], n - w.k);
  EXPECT_EQ(st[REGR_DF_TOTAL], n - 1);
}

TEST(RegressionNumerics, GivesTheReferenceResults) {
  if (!have_statsmodels()) GTEST_SKIP() << "/usr/bin/python3 with numpy and statsmodels is missing";
  // A fixed seed gives the same data on each run.
  std::mt19937_64 random(20261214);
  struct Case {
    RegrCase data;
    double tol;
  };
  std::vector<Case> cases;
  // The row count varies with k but leaves at least four residual degrees of freedom: k = 2 gives
  // 2 + 4 + 14 = 20 rows, k = 3 gives 7.
  for (int k : {2, 3, 5, 8, 11, 15})
    cases.push_back({random_case(&random, k, k + 4 + k % 3 * 7), 1e-9});
  cases.push_back({large_beside_spread(&random), 1e-6});
  cases.push_back({spreads_apart(&random), 1e-8});
  std::vector<RegrCase> data;
  for (const Case &c : cases) data.push_back(c.data);
  const std::vector<RegrExpected> fits = reference_fits(data);
  // An empty result, when Python fails, stops the test here before fits[i] is read.
  ASSERT_EQ(fits.size(), cases.size());
  for (size_t i = 0; i < cases.size(); i++) {
    SCOPED_TRACE(i);
    RegrWork w;
    ASSERT_EQ(solve_case(cases[i].data, &w), 1);
    expect_fit(w, fits[i], cases[i].tol);
  }
}

TEST(RegressionNumerics, RefusesCollinearColumns) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  struct Case {
    const char *what;
    double (*x2)(double x1, double noise);
  };
  // For x1 between 8 and 10 neighbouring doubles lie about 1.8e-15 apart, so noise of 1e-15 at
  // most moves x2 by the last digit, and the two columns are equal in practice.
  const Case cases[] = {
      {"constant", [](double, double) { return 4.0; }},
      {"a multiple of x1 and a constant", [](double x1, double) { return 3 * x1 - 7; }},
      {"x1 within rounding", [](double x1, double noise) { return x1 + 1e-15 * noise; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegrCase data;
    for (int i = 0; i < 12; i++) {
      const double x1 = 10 * unit(random);
      data.rows.push_back({x1 + unit(random), x1, c.x2(x1, unit(random))});
    }
    RegrWork w;
    EXPECT_EQ(solve_case(data, &w), 0);
  }
}

TEST(RegressionNumerics, PerfectFitHasInfiniteRatios) {
  RegrCase data;
  for (double x : {1, 2, 3, 4, 5}) data.rows.push_back({7 - 2 * x, x});
  RegrWork w;
  ASSERT_EQ(solve_case(data, &w), 1);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(w.coef[0], 7);
  EXPECT_EQ(w.coef[1], -2);
  EXPECT_EQ(w.stats[REGR_SSE], 0);
  // y runs 5, 3, 1, -1, -3 with mean 1, so the squares are 16 + 4 + 0 + 4 + 16 = 40.
  EXPECT_EQ(w.stats[REGR_SST], 40);
  EXPECT_EQ(w.stats[REGR_F_RATIO], inf);
  EXPECT_EQ(w.stats[REGR_R_SQUARED], 1);
  EXPECT_EQ(w.t_ratio[0], inf);
  // Positive infinity even though the coefficient is -2.
  EXPECT_EQ(w.t_ratio[1], inf);
}

// With k = 1 only the constant is fitted. The mean is 2.5 and both sums are 2.25 + 0.25 + 0.25 +
// 2.25 = 5, with three residual degrees of freedom for four rows.
TEST(RegressionNumerics, YAloneGivesItsMean) {
  RegrCase data;
  for (double y : {1, 2, 3, 4}) data.rows.push_back({y});
  RegrWork w;
  ASSERT_EQ(solve_case(data, &w), 1);
  EXPECT_EQ(w.coef[0], 2.5);
  EXPECT_EQ(w.stats[REGR_SST], 5);
  EXPECT_EQ(w.stats[REGR_SSE], 5);
  EXPECT_DOUBLE_EQ(w.std_error[0], std::sqrt(5.0 / 3 / 4));
  EXPECT_EQ(w.stats[REGR_DF_REGRESSION], 0);
}

}  // namespace
