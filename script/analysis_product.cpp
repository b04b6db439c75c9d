// The matrix product: B is read whole, column by column as rows so that
// each sum runs along memory, and A one row at a time.
#include "data/messages.h"
#include "foundation/errors.h"
#include "script/analysis_impl.h"

namespace {

// Takes A, B and P; a single destination cell grows to the product's
// block. 1 when the sizes fit and P may be written.
int take_product_ranges(AnalysisRange *a, AnalysisRange *b, AnalysisRange *p) {
  if (!arange_from_selection(a) || !arange_from_selection(b) || !arange_from_selection(p) ||
      !arange_check_bounds(p))
    return 0;
  const bool one_cell = p->first_row == p->last_row && p->first_col == p->last_col;
  if (one_cell && !arange_size_block(p, arange_rows(a), arange_columns(b))) return 0;
  if (!arange_check_unprotected(p)) return 0;
  if (arange_columns(a) != arange_rows(b) || arange_rows(p) != arange_rows(a) ||
      arange_columns(p) != arange_columns(b)) {
    report_error(ERR_PRODUCT_SIZES);
    return 0;
  }
  arange_invalidate(p, arange_rows(p), arange_columns(p));
  return arange_check_disjoint(a, p) && arange_check_disjoint(b, p) && arange_check_bounds(p);
}

// `columns` holds B's column j as its row j.
int store_product(const AnalysisRange *a, const AnalysisMatrix *columns, AnalysisMatrix *row,
                  const AnalysisRange *p) {
  for (int i = 0; i < arange_rows(a); i++) {
    for (int l = 0; l < row->columns; l++) row->cells[l] = arange_read_number(a, i, l, nullptr);
    for (int j = 0; j < columns->rows; j++) {
      const double *column = matrix_row(columns, j);
      double s = 0.0;
      for (int l = 0; l < row->columns; l++) s += column[l] * row->cells[l];
      if (!arange_store_number(p, i, j, s)) return 0;
    }
  }
  return 1;
}

}  // namespace

void analysis_product() {
  AnalysisRange a, b, p;
  if (!take_product_ranges(&a, &b, &p)) return;
  AnalysisRange b_columns = b;
  b_columns.transposed = static_cast<int16_t>(!b.transposed);
  AnalysisMatrix columns{}, row{};
  if (matrix_read_range(&b_columns, &columns) && matrix_alloc(&row, 1, arange_columns(&a))) {
    arange_keep_for_undo(&p, 1);
    store_product(&a, &columns, &row, &p);
  }
  matrix_free(&row);
  matrix_free(&columns);
}
