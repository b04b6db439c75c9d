// Pending: insertion, deletion and reference adjustment (replaced by their
// real files).
#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/insert_delete.h"
#include "sheet/ref_adjust.h"

// Zeroed at start, so its document is null; the functions here do not write it.
InsertDeleteEdit insert_delete_last;

int sheet_insert_delete(const int16_t *, const int16_t *, WorksheetDocument *, const int16_t *, int,
                        int) {
  // The sheet is left as it was, and the 0 tells the caller that no edit took place.
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
int sheet_insert_delete_selection(int, int) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
int block_move_references(WorksheetDocument *, int, const int16_t *, const int16_t *,
                          const int16_t *, const int16_t *) {
  // Reports success with no reference changed, so a caller that tests the result carries on.
  return 1;
}
void sheet_cut_references_in(WorksheetDocument *, WorksheetDocument *, int) {}
int sheet_cut_references(WorksheetDocument *, int) { return 1; }
