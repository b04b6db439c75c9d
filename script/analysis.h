// Matrix and statistics operations on the selected cell ranges: the
// determinant, inverse, product and solution of matrices, regression,
// frequencies and transposition. Ranges come from the front worksheet
// window's selection in selection order; results are stored as numbers in
// the current document.
#ifndef VORLA_SCRIPT_ANALYSIS_H
#define VORLA_SCRIPT_ANALYSIS_H

#include <cstdint>

struct SheetBounds;
struct WorksheetDocument;

// A range taken from the selection. With `transposed` 1, logical row i and
// column j address sheet row (first_row + j) and column (first_col + i).
struct AnalysisRange {
  int16_t first_row;
  int16_t last_row;
  int16_t first_col;
  int16_t last_col;
  int16_t transposed;
  WorksheetDocument *doc;
};

// Operation codes of the statement's first byte: stored in scripts, do
// not renumber.
enum : uint8_t {
  ANALYSIS_DETERMINANT = 0,
  ANALYSIS_INVERSE = 1,
  ANALYSIS_PRODUCT = 2,
  ANALYSIS_SOLVE = 3,
  ANALYSIS_REGRESSION = 4,
  ANALYSIS_FREQUENCY = 5,  // option 0 counts, 1 sets the data range, 2 the bins
  ANALYSIS_TRANSPOSE = 6,
};
// The option byte that asks for the ranges in a dialog first.
constexpr uint8_t ANALYSIS_ASK = 3;

// The statement: byte 0 the operation, byte 1 the option (frequency mode).
// Always 1; failures go to the pending-error slot.
int analysis_command(const uint8_t *block);

// The next collected selection range, on the current document; false,
// posting nothing, when none is left.
bool arange_take_next(AnalysisRange *out);
// Each posts its error and answers 0 on failure, 1 on success.
int arange_from_selection(AnalysisRange *out);
int arange_rows(const AnalysisRange *r);
int arange_columns(const AnalysisRange *r);
// Trims to the leading square; answers the side.
int arange_make_square(AnalysisRange *r);
int arange_check_bounds(const AnalysisRange *r);
// Makes r the logical rows x cols block at its top-left cell; error 1004
// when that block would pass the last row or column, r then unchanged.
int arange_size_block(AnalysisRange *r, int rows, int cols);
int arange_check_disjoint(const AnalysisRange *a, const AnalysisRange *b);
int arange_check_unprotected(const AnalysisRange *r);
void arange_invalidate(const AnalysisRange *r, int rows, int cols);

// What the last `arange_read_number` found: the regression skips rows with
// empty or non-numeric cells.
struct ArangeCellInfo {
  bool empty;      // no cell, or an erased one
  bool is_number;  // a constant number or a formula's numeric result
};
double arange_read_number(const AnalysisRange *r, int i, int j, ArangeCellInfo *info);
int arange_store_number(const AnalysisRange *r, int i, int j, double value);
// Before the first result is stored: the cells of the `count` ranges
// (sized, all on one document) are kept so that the results can be
// undone as one operation.
void arange_keep_for_undo(const AnalysisRange *ranges, int count);

// The cells the frequency count of the current sheet's ranges writes (the
// column right of the bins and the cell below it); false when the count
// would refuse those ranges.
bool analysis_frequency_counts(const WorksheetDocument *d, SheetBounds *counts);

// Operation 4: ordinary least squares with an intercept.
void analysis_regression();

#endif
