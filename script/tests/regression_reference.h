// Reference regressions for the regression tests: random data sets and the
// results statsmodels' OLS and numpy give for them, all cases in one run of
// the system's Python (its numpy and statsmodels come with the packages
// tools/install-deps installs).
#ifndef VORLA_SCRIPT_TESTS_REGRESSION_REFERENCE_H
#define VORLA_SCRIPT_TESTS_REGRESSION_REFERENCE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "formats/tests/peer_tools.h"

// Observations as rows, y first.
struct RegrCase {
  std::vector<std::vector<double>> rows;
  int k() const { return static_cast<int>(rows.front().size()); }
};

// What the reference gives. Its residual sum of squares (statsmodels'
// ssr) is our SSE and its explained sum (ess) our SSR.
struct RegrExpected {
  std::vector<double> params, bse, tvalues, means;
  double sse, ssr, sst, msr, mse, f_ratio, r_squared, adj_r_squared, variation;
};

inline bool have_statsmodels() {
  return command_output("/usr/bin/python3 -c 'import numpy, statsmodels; print(1)' 2>/dev/null") ==
         "1\n";
}

// The reference results of every case, in order; empty when Python fails.
inline std::vector<RegrExpected> reference_fits(const std::vector<RegrCase> &cases) {
  char path[] = "/tmp/regr-cases-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  FILE *out = fdopen(fd, "w");
  for (const RegrCase &c : cases) {
    std::fprintf(out, "%zu %d\n", c.rows.size(), c.k());
    for (const auto &row : c.rows)
      for (double v : row) std::fprintf(out, "%.17g\n", v);
  }
  std::fclose(out);
  const std::string script =
      "import sys, numpy as np, statsmodels.api as sm\n"
      "w = open(sys.argv[1]).read().split()\n"
      "i = 0\n"
      "while i < len(w):\n"
      "  n, k = int(w[i]), int(w[i + 1]); i += 2\n"
      "  d = np.array([float(x) for x in w[i:i + n * k]]).reshape(n, k); i += n * k\n"
      "  r = sm.OLS(d[:, 0], sm.add_constant(d[:, 1:], has_constant='add')).fit()\n"
      "  m = d.mean(axis=0)\n"
      "  v = [*r.params, *r.bse, *r.tvalues, *m, r.ssr, r.ess, r.centered_tss,\n"
      "       r.mse_model, r.mse_resid, r.fvalue, r.rsquared, r.rsquared_adj,\n"
      "       np.sqrt(r.mse_resid) * 100 / m[0]]\n"
      "  print(' '.join(repr(float(x)) for x in v))\n";
  const std::string text =
      command_output("/usr/bin/python3 -c \"" + script + "\" " + path + " 2>/dev/null");
  unlink(path);
  std::istringstream lines(text);
  std::vector<RegrExpected> fits;
  for (const RegrCase &c : cases) {
    RegrExpected e;
    const auto take = [&](int count) {
      std::vector<double> v(count);
      for (double &x : v) lines >> x;
      return v;
    };
    e.params = take(c.k());
    e.bse = take(c.k());
    e.tvalues = take(c.k());
    e.means = take(c.k());
    lines >> e.sse >> e.ssr >> e.sst >> e.msr >> e.mse >> e.f_ratio >> e.r_squared >>
        e.adj_r_squared >> e.variation;
    if (!lines) return {};
    fits.push_back(e);
  }
  return fits;
}

// Well-conditioned random data: k - 1 independent variables of their own
// centre and spread, y a linear combination of them plus noise; `rows`
// observations.
inline RegrCase random_case(std::mt19937_64 *random, int k, int rows) {
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<double> centre(k), spread(k), factor(k);
  for (int j = 0; j < k; j++) {
    centre[j] = 100 * unit(*random);
    spread[j] = std::pow(10, 2 * unit(*random));
    factor[j] = 5 * unit(*random);
  }
  RegrCase c;
  for (int i = 0; i < rows; i++) {
    std::vector<double> row(k);
    double y = centre[0] + spread[0] * unit(*random);
    for (int j = 1; j < k; j++) {
      row[j] = centre[j] + spread[j] * unit(*random);
      y += factor[j] * row[j];
    }
    row[0] = y;
    c.rows.push_back(row);
  }
  return c;
}

// x near 1,000,000 with a spread of 1: the uncentred normal equations
// lose most of its digits.
inline RegrCase large_beside_spread(std::mt19937_64 *random) {
  std::uniform_real_distribution<double> unit(-0.5, 0.5);
  RegrCase c;
  for (int i = 0; i < 30; i++) {
    const double x = 1e6 + unit(*random);
    c.rows.push_back({3 * x - 2999990 + 0.1 * unit(*random), x});
  }
  return c;
}

// One x of spread 1e6 beside one of spread 0.01.
inline RegrCase spreads_apart(std::mt19937_64 *random) {
  std::uniform_real_distribution<double> unit(-1, 1);
  RegrCase c;
  for (int i = 0; i < 25; i++) {
    const double x1 = 1e6 * unit(*random), x2 = 0.01 * unit(*random);
    c.rows.push_back({2e-6 * x1 + 300 * x2 + 0.01 * unit(*random), x1, x2});
  }
  return c;
}

// |actual - expected| within `tolerance` of |expected|, or of `floor` for
// expected values near 0.
inline ::testing::AssertionResult near_relative(double actual, double expected, double tolerance,
                                                double floor = 0) {
  const double limit = tolerance * std::fmax(std::fabs(expected), floor);
  if (std::fabs(actual - expected) <= limit) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual << " is not " << expected << " within " << tolerance << " relative";
}

#endif
