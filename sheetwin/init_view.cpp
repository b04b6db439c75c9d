/*
 * Points a worksheet window at its document's current sheet, then computes the page breaks, lays
 * the window out and shows the current cell; without a tail or a document it does nothing.
 */
#include "sheetwin/init_view.h"

#include "sheet/document.h"
#include "sheetwin/page_breaks.h"
#include "sheetwin/relayout.h"
#include "sheetwin/show_current_cell.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

void sheetwin_init_view(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  WorksheetDocument *document = win_document(window);
  if (tail == nullptr || document == nullptr) return;
  tail->shown_sheet = document->current_sheet;
  sheet_compute_page_breaks(document);
  sheetwin_relayout_full(window);
  sheetwin_show_current_cell(window, 1, nullptr);
}
