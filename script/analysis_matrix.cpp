// The work matrix of the analysis operations.
#include <cstdint>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/analysis_impl.h"

// The matrix gets its size and a null cells pointer before any check, so after a failure the
// caller can still read cells as null.
int matrix_alloc(AnalysisMatrix *m, int rows, int columns) {
  *m = AnalysisMatrix{rows, columns, nullptr};
  // Widened before the first multiplication, so a large rows by columns product cannot overflow
  // int.
  const uint64_t bytes = static_cast<uint64_t>(rows) * columns * sizeof(double);
  if (!mem_bulk_fits(bytes)) {
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  // An empty matrix asks for one byte, which leaves a null result to mean failure alone.
  m->cells = static_cast<double *>(mem_alloc_zero(bytes == 0 ? 1 : bytes));
  return m->cells != nullptr;
}

void matrix_free(AnalysisMatrix *m) { mem_free_and_null(&m->cells); }

int matrix_read_range(const AnalysisRange *r, AnalysisMatrix *out) {
  if (!matrix_alloc(out, arange_rows(r), arange_columns(r))) return 0;
  for (int i = 0; i < out->rows; i++) {
    double *row = matrix_row(out, i);
    for (int j = 0; j < out->columns; j++) row[j] = arange_read_number(r, i, j, nullptr);
  }
  return 1;
}
