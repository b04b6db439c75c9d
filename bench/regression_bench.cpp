// Regression with y and 14 independent variables on 100,000 observations:
// the sums, the solution, the residual pass and the statistics, timed on
// numbers already read. Two data sets: well-scaled columns, and columns
// near 1,000,000 with a spread of 1 (years, serial dates, money). The
// counters rel_error_slopes and rel_error_intercept are the largest
// difference of the slopes from numpy's least squares on the centred data
// beside the largest slope, and the intercept's relative difference (-1
// when /usr/bin/python3 has no numpy).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "script/regression.h"

namespace {

constexpr int kColumns = REGR_MAX_COLUMNS;
constexpr int kRows = 100000;

std::vector<double> make_data(bool large_beside_spread) {
  std::mt19937_64 random(4120);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<double> data(static_cast<size_t>(kRows) * kColumns);
  for (int i = 0; i < kRows; i++) {
    double *row = &data[static_cast<size_t>(i) * kColumns];
    row[0] = unit(random);
    for (int j = 1; j < kColumns; j++) {
      row[j] = large_beside_spread ? 1e6 + 1000 * j + unit(random) : j * 10 * unit(random);
      row[0] += (j % 5 - 2) * 0.5 * row[j];
    }
  }
  return data;
}

void run(RegrWork *w, const std::vector<double> &data) {
  std::memset(w, 0, sizeof *w);
  w->k = kColumns;
  for (int i = 0; i < kRows; i++) {
    std::memcpy(w->observation, &data[static_cast<size_t>(i) * kColumns], sizeof w->observation);
    regr_add_observation(w);
  }
  if (!regr_solve(w)) return;
  regr_begin_residuals(w);
  for (int i = 0; i < kRows; i++) {
    std::memcpy(w->observation, &data[static_cast<size_t>(i) * kColumns], sizeof w->observation);
    regr_add_residual(w);
  }
  regr_statistics(w);
}

// numpy's coefficients, intercept first; empty when Python fails.
std::vector<double> numpy_coefficients(const std::vector<double> &data) {
  char path[] = "/tmp/regr-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  const ssize_t bytes = static_cast<ssize_t>(data.size() * sizeof(double));
  const bool written = write(fd, data.data(), bytes) == bytes;
  close(fd);
  const std::string command =
      "/usr/bin/python3 -c \"import sys, numpy as np\n"
      "d = np.fromfile(sys.argv[1]).reshape(-1, " +
      std::to_string(kColumns) +
      ")\n"
      "m = d.mean(axis=0)\n"
      "b = np.linalg.lstsq(d[:, 1:] - m[1:], d[:, 0] - m[0], rcond=None)[0]\n"
      "print(' '.join(repr(float(x)) for x in [m[0] - m[1:] @ b, *b]))\" " +
      path + " 2>/dev/null";
  std::vector<double> coefficients;
  FILE *pipe = written ? popen(command.c_str(), "r") : nullptr;
  if (pipe != nullptr) {
    for (double x; std::fscanf(pipe, "%lf", &x) == 1;) coefficients.push_back(x);
    pclose(pipe);
  }
  unlink(path);
  if (coefficients.size() != static_cast<size_t>(kColumns)) return {};
  return coefficients;
}

double slopes_error(const RegrWork &w, const std::vector<double> &expected) {
  if (expected.empty()) return -1;
  double worst = 0, largest = 0;
  for (int j = 1; j < kColumns; j++) {
    worst = std::fmax(worst, std::fabs(w.coef[j] - expected[j]));
    largest = std::fmax(largest, std::fabs(expected[j]));
  }
  return worst / largest;
}

double intercept_error(const RegrWork &w, const std::vector<double> &expected) {
  if (expected.empty()) return -1;
  return std::fabs(w.coef[0] - expected[0]) / std::fabs(expected[0]);
}

void BM_Regression15Columns(benchmark::State &state) {
  const std::vector<double> data = make_data(state.range(0) != 0);
  RegrWork w;
  for (auto _ : state) {
    run(&w, data);
    benchmark::DoNotOptimize(w.stats[REGR_F_RATIO]);
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(),
                                                benchmark::Counter::kIsRate);
  const std::vector<double> expected = numpy_coefficients(data);
  state.counters["rel_error_slopes"] = slopes_error(w, expected);
  state.counters["rel_error_intercept"] = intercept_error(w, expected);
}

BENCHMARK(BM_Regression15Columns)
    ->ArgName("large_beside_spread")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
