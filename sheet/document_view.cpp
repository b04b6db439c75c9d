// What the worksheet window keeps in the document: its view, and the
// range walker's range bounded by what the current sheet uses.
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/sheet_view.h"
#include "sheet/view_hooks.h"

void sheetwin_save_view(SheetView *shown) {
  if (shown == nullptr || shown->document == nullptr) return;
  WorksheetDocument *document = shown->document;
  // The view keeps its pointer as it moves; the shared current cell may
  // be another window's (one made current since): not copied in.
  document->view = shown->view;
  document->view.doc_type = static_cast<int16_t>(view_hooks.doc_type_of(shown));
}

void used_range_bounds_update() {
  sheet_used_range(1);
  RangeRef &range = range_iter.range;
  range.last_row = used_last_row > range.first_row ? used_last_row : range.first_row;
  range.last_column = used_last_col > range.first_column ? used_last_col : range.first_column;
}
