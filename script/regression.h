// Least-squares regression with an intercept: the work block and the steps
// of the analysis command's regression operation (analysis_regression in
// script/analysis.h), kept apart so that the numerics can be run on plain
// numbers.
//
// Column 0 of every per-column array is the dependent variable y, columns
// 1 .. k-1 the independent variables; the arrays keep a fixed stride of
// REGR_MAX_COLUMNS so that k never changes the layout.
#ifndef VORLA_SCRIPT_REGRESSION_H
#define VORLA_SCRIPT_REGRESSION_H

#include "script/analysis.h"

constexpr int REGR_MAX_COLUMNS = 15;
// Rows of the statistics table besides one per independent variable.
constexpr int REGR_TABLE_ROWS = 21;
constexpr int REGR_TABLE_COLUMNS = 6;

// The statistics vector, by index.
enum RegrStatistic {
  REGR_SSE,  // residual sum of squares
  REGR_SSR,  // regression sum of squares
  REGR_MSE,
  REGR_MSR,
  REGR_SST,  // total sum of squares about the mean
  REGR_F_RATIO,
  REGR_STD_ERROR,  // standard error of the estimate
  REGR_VARIATION,  // coefficient of variation, per cent
  REGR_R_SQUARED,
  REGR_ADJ_R_SQUARED,
  REGR_DF_REGRESSION,
  REGR_DF_RESIDUAL,
  REGR_DF_TOTAL,
  REGR_STATISTICS
};

// One regression's work block, zero-filled before the first observation.
struct RegrWork {
  int k;     // columns: y and k - 1 independent variables
  double n;  // observations taken
  // Sums are taken about the first observation, so that values large
  // beside their spread keep their digits.
  double shift[REGR_MAX_COLUMNS];
  double sums[REGR_MAX_COLUMNS];
  double products[REGR_MAX_COLUMNS][REGR_MAX_COLUMNS];  // upper triangle
  double observation[REGR_MAX_COLUMNS];                 // the row being read

  // Results of regr_solve.
  double mean[REGR_MAX_COLUMNS];
  // Row and column 0: the intercept's variance factor at [0][0]; rows and
  // columns 1 .. k-1: the inverse of the centred cross-product matrix.
  double inverse[REGR_MAX_COLUMNS][REGR_MAX_COLUMNS];
  double coef[REGR_MAX_COLUMNS];  // [0] the intercept
  double sse;
  double sst;

  // Results of regr_statistics.
  double std_error[REGR_MAX_COLUMNS];
  double t_ratio[REGR_MAX_COLUMNS];
  double stats[REGR_STATISTICS];
};

// Numerics

// Adds the observation in work->observation (y first) to the sums.
void regr_add_observation(RegrWork *work);
// Solves the normal equations from the centred sums: the means, the
// coefficients (intercept first), the inverse and the two sums of squares.
// 0 when an independent variable is constant or a linear combination of
// the others within 1e-12 of its own spread (nothing computed then).
// Needs at least one observation.
int regr_solve(RegrWork *work);
// Starts the residual sum of squares over again for a second pass over
// the observations: taken from the residuals themselves it keeps its
// digits when the fit is close, where the solution's value of it, a
// difference of the sums, loses them.
void regr_begin_residuals(RegrWork *work);
// Adds the squared residual of the observation in work->observation.
void regr_add_residual(RegrWork *work);
// Fills the statistics vector, the standard errors and the t ratios from a
// solved work block. Zero degrees of freedom give IEEE infinities or NaN.
void regr_statistics(RegrWork *work);

// The ranges and the table

// The ranges of one regression: data, coefficients and the optional table.
struct RegrRanges {
  AnalysisRange data;
  AnalysisRange coef;
  AnalysisRange table;
  bool with_table;
};

// Reads logical row `row` of the data range into work->observation; 0 at
// the first cell that is empty, erased or not a number.
int regr_read_observation(const RegrRanges *ranges, RegrWork *work, int row);
// Writes the statistics table into ranges->table: clears it (message 1020
// when it holds locked cells: nothing is written), then the labels and the
// values. 0 when the check or a store failed.
int regr_write_table(const RegrRanges *ranges, const RegrWork *work);

#endif
