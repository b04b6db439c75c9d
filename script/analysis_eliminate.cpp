// Gauss-Jordan elimination with full pivoting, and the three operations
// built on it: the determinant, the inverse and the solution of a system.
#include <cmath>
#include <cstdint>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/analysis_impl.h"

namespace {

// A pivot not above this share of the first (the largest element) makes
// the matrix singular for the inverse and the solution.
constexpr double SINGULAR_SHARE = 1e-12;

// The work lists of one elimination, in one block.
struct Pivots {
  int16_t *rows;      // R: the pivot row of each step
  int16_t *columns;   // C: the pivot column of each step
  int16_t *order;     // the determinant's permutation: order[R[i]] = C[i]
  bool *row_used;     // rows already in R
  bool *column_used;  // columns already in C
  double *pivot_row;  // p: the pivot row divided by the pivot
  void *block;
};

int pivots_alloc(Pivots *p, int n, int m) {
  const size_t lists = sizeof(int16_t) * 3 * n + sizeof(bool) * 2 * n;
  const size_t aligned = (lists + sizeof(double) - 1) / sizeof(double) * sizeof(double);
  p->block = mem_alloc_zero(aligned + sizeof(double) * m);
  if (p->block == nullptr) return 0;
  p->rows = static_cast<int16_t *>(p->block);
  p->columns = p->rows + n;
  p->order = p->columns + n;
  p->row_used = reinterpret_cast<bool *>(p->order + n);
  p->column_used = p->row_used + n;
  p->pivot_row = reinterpret_cast<double *>(static_cast<char *>(p->block) + aligned);
  return 1;
}

// The largest unused element of the first n columns, the later one of
// equal magnitudes; its row and column become step k's.
double find_pivot(const AnalysisMatrix *a, Pivots *p, int k) {
  const int n = a->rows;
  double best = 0.0;
  for (int i = 0; i < n; i++) {
    if (p->row_used[i]) continue;
    const double *row = matrix_row(a, i);
    for (int j = 0; j < n; j++) {
      if (p->column_used[j] || std::fabs(row[j]) < std::fabs(best)) continue;
      p->rows[k] = static_cast<int16_t>(i);
      p->columns[k] = static_cast<int16_t>(j);
      best = row[j];
    }
  }
  return best;
}

// Divides the pivot row by the pivot into p (solve and inverse keep it in
// the matrix too), then clears pivot column c from the other rows. The
// determinant needs only the rows and columns not yet used, the solution
// only the columns; the inverse keeps every entry, its pivot column taking
// the inverse's entries.
void eliminate_step(AnalysisMatrix *a, const Pivots *p, EliminateMode mode, int r, int c,
                    double best) {
  double *pivot = matrix_row(a, r);
  for (int j = 0; j < a->columns; j++) {
    p->pivot_row[j] = pivot[j] / best;
    if (mode != ELIMINATE_DETERMINANT) pivot[j] = p->pivot_row[j];
  }
  if (mode == ELIMINATE_INVERSE) pivot[c] = 1 / best;
  for (int i = 0; i < a->rows; i++) {
    if (i == r || (mode == ELIMINATE_DETERMINANT && p->row_used[i])) continue;
    double *row = matrix_row(a, i);
    const double f = row[c];
    if (mode == ELIMINATE_INVERSE) row[c] = -f / best;
    for (int j = 0; j < a->columns; j++) {
      // Only the first n columns can have been pivot columns.
      if (j == c || (mode != ELIMINATE_INVERSE && j < a->rows && p->column_used[j])) continue;
      row[j] -= f * p->pivot_row[j];
    }
  }
}

// Whether the pivots' permutation is odd: a cycle of length L takes L - 1
// exchanges to put in order.
bool permutation_odd(Pivots *p, int n) {
  for (int i = 0; i < n; i++) p->order[p->rows[i]] = p->columns[i];
  bool *seen = p->row_used;
  for (int i = 0; i < n; i++) seen[i] = false;
  int exchanges = 0;
  for (int i = 0; i < n; i++) {
    for (int j = i; !seen[j]; j = p->order[j]) {
      seen[j] = true;
      if (p->order[j] != i) exchanges++;
    }
  }
  return exchanges % 2 != 0;
}

// Stores the solution (variable j at offset j) or the inverse.
int store_results(const AnalysisMatrix *a, const Pivots *p, EliminateMode mode,
                  const AnalysisRange *d) {
  const int n = a->rows;
  arange_keep_for_undo(d, 1);
  if (mode == ELIMINATE_SOLVE) {
    arange_invalidate(d, n, 1);
    for (int i = 0; i < n; i++) {
      if (!arange_store_number(d, p->columns[i], 0, matrix_row(a, p->rows[i])[a->columns - 1]))
        return 0;
    }
    return 1;
  }
  arange_invalidate(d, n, n);
  for (int i = 0; i < n; i++) {
    const double *row = matrix_row(a, p->rows[i]);
    for (int j = 0; j < n; j++) {
      if (!arange_store_number(d, p->columns[i], p->rows[j], row[p->columns[j]])) return 0;
    }
  }
  return 1;
}

int eliminate(AnalysisMatrix *a, Pivots *p, EliminateMode mode, const AnalysisRange *d,
              double *determinant) {
  const int n = a->rows;
  double product = 1.0;
  double tolerance = 0.0;
  for (int k = 0; k < n; k++) {
    const double best = find_pivot(a, p, k);
    const int r = p->rows[k];
    const int c = p->columns[k];
    product *= best;
    if (k == 0) tolerance = std::fabs(best) * SINGULAR_SHARE;
    if (mode != ELIMINATE_DETERMINANT && !(std::fabs(best) > tolerance)) {
      report_error(mode == ELIMINATE_SOLVE ? ERR_SOLVE_SINGULAR : ERR_INVERSE_SINGULAR);
      return 0;
    }
    if (best != 0.0) eliminate_step(a, p, mode, r, c, best);
    p->row_used[r] = p->column_used[c] = true;
  }
  if (mode != ELIMINATE_DETERMINANT) return store_results(a, p, mode, d);
  *determinant = permutation_odd(p, n) ? -product : product;
  return 1;
}

// The source trimmed to its leading square, the destination sized n x n
// (or one cell) and checked.
int take_square(AnalysisRange *s, AnalysisRange *d, bool whole_block) {
  if (!arange_from_selection(s) || !arange_from_selection(d)) return 0;
  const int side = whole_block ? arange_make_square(s) : (arange_make_square(s), 1);
  return arange_size_block(d, side, side) && arange_check_bounds(d) &&
         arange_check_disjoint(s, d) && arange_check_unprotected(d);
}

}  // namespace

int matrix_eliminate(const AnalysisRange *source, EliminateMode mode,
                     const AnalysisRange *destination, double *determinant) {
  AnalysisMatrix a{};
  Pivots p{};
  int ok = matrix_read_range(source, &a) && pivots_alloc(&p, a.rows, a.columns) &&
           eliminate(&a, &p, mode, destination, determinant);
  mem_free_and_null(&p.block);
  matrix_free(&a);
  return ok;
}

void analysis_determinant() {
  AnalysisRange s, d;
  double determinant = 0;
  if (!take_square(&s, &d, false) || !matrix_eliminate(&s, ELIMINATE_DETERMINANT, &d, &determinant))
    return;
  arange_keep_for_undo(&d, 1);
  arange_invalidate(&d, 1, 1);
  arange_store_number(&d, 0, 0, determinant);
}

void analysis_inverse() {
  AnalysisRange s, d;
  if (take_square(&s, &d, true)) matrix_eliminate(&s, ELIMINATE_INVERSE, &d, nullptr);
}

void analysis_solve() {
  AnalysisRange s, d;
  if (!arange_from_selection(&s) || !arange_from_selection(&d)) return;
  const int n = arange_rows(&s);
  if (arange_columns(&s) != n + 1) {
    report_error(ERR_COPY_SHEETS);  // one text for both: the ranges do not fit
    return;
  }
  // Two or more cells side by side take the solution along the row.
  d.transposed = static_cast<int16_t>(d.first_col != d.last_col);
  if (arange_size_block(&d, n, 1) && arange_check_bounds(&d) && arange_check_disjoint(&s, &d) &&
      arange_check_unprotected(&d))
    matrix_eliminate(&s, ELIMINATE_SOLVE, &d, nullptr);
}
