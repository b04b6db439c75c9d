// The regression operation of the analysis command: its ranges taken from
// the selection, sized and checked before any cell is read, the
// observations read from the data range, the coefficients stored.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/regression.h"

namespace {

// The coefficients go down a column from a single-column selection, else
// along the row from its left cell. Error 1004 when they would pass the
// sheet's edge.
int size_coefficients(AnalysisRange *coef, int k) {
  if (coef->first_col != coef->last_col) coef->transposed = 1;
  return arange_size_block(coef, k, 1);
}

// Every destination is sized and checked before a cell is read or written:
// 1. the coefficients: size, bounds, apart from the data, unprotected;
// 2. the table: size, bounds, apart from the data and the coefficients (its
//    protection is checked when it is cleared, after the coefficients).
int check_destinations(RegrRanges *r, int k) {
  if (!size_coefficients(&r->coef, k) || !arange_check_bounds(&r->coef) ||
      !arange_check_disjoint(&r->data, &r->coef) || !arange_check_unprotected(&r->coef))
    return 0;
  if (!r->with_table) return 1;
  return arange_size_block(&r->table, k + REGR_TABLE_ROWS - 1, REGR_TABLE_COLUMNS) &&
         arange_check_bounds(&r->table) && arange_check_disjoint(&r->data, &r->table) &&
         arange_check_disjoint(&r->coef, &r->table);
}

// Takes the ranges and sizes the destinations; 0 with the error posted.
// The column count is checked before anything else is.
int take_ranges(RegrRanges *r, RegrWork *w) {
  if (!arange_from_selection(&r->data) || !arange_from_selection(&r->coef)) return 0;
  // A further selected range, when there is one, takes the table.
  r->with_table = arange_take_next(&r->table);
  w->k = arange_columns(&r->data);
  if (w->k > REGR_MAX_COLUMNS) {
    report_error(ERR_REGR_TOO_MANY_COLUMNS);
    return 0;
  }
  return check_destinations(r, w->k);
}

void add_observations(const RegrRanges *r, RegrWork *w, void (*add)(RegrWork *)) {
  const int rows = arange_rows(&r->data);
  for (int row = 0; row < rows; row++)
    if (regr_read_observation(r, w, row)) add(w);
}

// Needs an observation more than columns for the statistics: with exactly
// as many the table is dropped, with fewer nothing is done.
int check_observations(RegrRanges *r, const RegrWork *w) {
  const int residual_df = static_cast<int>(w->n) - w->k;
  if (residual_df < 0) {
    report_error(ERR_REGR_TOO_FEW_OBSERVATIONS);
    return 0;
  }
  if (residual_df == 0 && r->with_table) {
    report_error(ERR_REGR_NO_RESIDUAL_FREEDOM);
    r->with_table = false;
  }
  return 1;
}

// The coefficients and the table, when there is one, are kept for undo.
int store_coefficients(const RegrRanges *r, const RegrWork *w) {
  const AnalysisRange written[] = {r->coef, r->table};
  arange_keep_for_undo(written, r->with_table ? 2 : 1);
  for (int i = 0; i < w->k; i++)
    if (!arange_store_number(&r->coef, i, 0, w->coef[i])) return 0;
  arange_invalidate(&r->coef, w->k, 1);
  return 1;
}

void run_regression(RegrRanges *r, RegrWork *w) {
  if (!take_ranges(r, w)) return;
  add_observations(r, w, regr_add_observation);
  if (!check_observations(r, w)) return;
  if (!regr_solve(w)) {
    report_error(ERR_SOLVE_SINGULAR);
    return;
  }
  if (!store_coefficients(r, w) || !r->with_table) return;
  regr_begin_residuals(w);
  add_observations(r, w, regr_add_residual);
  regr_statistics(w);
  regr_write_table(r, w);
}

}  // namespace

int regr_read_observation(const RegrRanges *r, RegrWork *w, int row) {
  for (int j = 0; j < w->k; j++) {
    ArangeCellInfo info;
    w->observation[j] = arange_read_number(&r->data, row, j, &info);
    if (info.empty || !info.is_number) return 0;
  }
  return 1;
}

void analysis_regression() {
  auto *work = static_cast<RegrWork *>(mem_alloc_zero(sizeof(RegrWork)));
  if (work == nullptr) return;
  RegrRanges ranges{};
  run_regression(&ranges, work);
  mem_free_and_null(&work);
}
