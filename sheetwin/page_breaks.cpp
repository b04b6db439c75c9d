// Page breaks of a worksheet. Until pages are computed no page ends
// anywhere, so axes run on and nothing is marked.
#include "sheetwin/page_breaks.h"

bool is_page_break(const WorksheetDocument *document, int index, int is_row, int continuous) {
  (void)document;
  (void)index;
  (void)is_row;
  (void)continuous;
  return false;
}

void sheet_compute_page_breaks(WorksheetDocument *document) { (void)document; }
