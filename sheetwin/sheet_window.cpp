/*
 * Empties the repaint list of each sheet; a document without sheets is left alone.
 */
#include "sheetwin/sheet_window.h"

#include "sheet/document.h"

void doc_clear_pending_repaints(WorksheetDocument *document) {
  for (int p = 0; document->sheets != nullptr && p < document->sheet_count; p++) {
    list_free_all(&document->sheets[p].repaint);
  }
}
