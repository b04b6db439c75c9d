// What the analysis operations share inside the folder: the work matrix
// and the operations the command runs by code.
#ifndef VORLA_SCRIPT_ANALYSIS_IMPL_H
#define VORLA_SCRIPT_ANALYSIS_IMPL_H

#include "script/analysis.h"

// Reals row by row in one block; freed by matrix_free on every path.
struct AnalysisMatrix {
  int rows;
  int columns;
  double *cells;
};

inline double *matrix_row(const AnalysisMatrix *m, int i) {
  return m->cells + static_cast<long>(i) * m->columns;
}
// A zeroed rows x columns matrix; 0 with error 21 when it cannot be had.
int matrix_alloc(AnalysisMatrix *m, int rows, int columns);
void matrix_free(AnalysisMatrix *m);
// The matrix of r's logical cells as reals (text, errors and empty cells
// read as 0).
int matrix_read_range(const AnalysisRange *r, AnalysisMatrix *out);

// Modes of matrix_eliminate.
enum EliminateMode { ELIMINATE_DETERMINANT, ELIMINATE_SOLVE, ELIMINATE_INVERSE };
// Gauss-Jordan elimination with full pivoting over the source's first n
// columns (n its rows). The determinant mode leaves the determinant in
// *determinant and stores nothing; solve and inverse store their results
// into `destination` (sized by the caller) or post 1017 or 1018 when the
// matrix is singular. 1 on success.
int matrix_eliminate(const AnalysisRange *source, EliminateMode mode,
                     const AnalysisRange *destination, double *determinant);

// The operations, each taking its ranges from the collected selection.
void analysis_determinant();
void analysis_inverse();
void analysis_solve();
void analysis_product();
void analysis_frequency(int mode);
void analysis_transpose();

#endif
