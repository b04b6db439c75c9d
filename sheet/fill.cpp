/*
 * Fills ranges by handing each one to the block copier as a one-row or one-column source and the
 * remainder as the target. sheet_fill_selection walks the front view's selection and fill_item
 * works out the two rectangles, both on the document's current sheet. A result of 0 from a copy
 * ends the walk.
 */
#include "sheet/fill.h"

#include <cstdint>

#include "sheet/block_copy.h"
#include "sheet/cell_copy.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"

namespace {

// Copies the first row (down) or column of the item onto the rest of it;
// 1 with nothing to copy onto.
int fill_item(WorksheetDocument *document, const SelectionItem &item, bool down) {
  const int16_t sheets[2] = {document->current_sheet, document->current_sheet};
  const int16_t rows[2] = {item.first_row, item.last_row};
  const int16_t columns[2] = {item.first_column, item.last_column};
  if (down) {
    // A single row has no remainder: without this return the target would start one row below its
    // own end.
    if (item.first_row == item.last_row) return 1;
    // Both pairs are inclusive. For rows 3 to 7 the source is {3, 3} and the target {4, 7}, with
    // the columns the same on both sides.
    const int16_t from[2] = {item.first_row, item.first_row};
    const int16_t to[2] = {static_cast<int16_t>(item.first_row + 1), item.last_row};
    return sheet_copy_block(from, columns, document, sheets, to, columns, document, sheets,
                            COPY_WHOLE);
  }
  if (item.first_column == item.last_column) return 1;
  const int16_t from[2] = {item.first_column, item.first_column};
  const int16_t to[2] = {static_cast<int16_t>(item.first_column + 1), item.last_column};
  return sheet_copy_block(rows, from, document, sheets, rows, to, document, sheets, COPY_WHOLE);
}

}  // namespace

int sheet_fill_selection(int down) {
  SheetView *view = sheet_front_view();
  WorksheetDocument *document = view != nullptr ? view->document : nullptr;
  if (document == nullptr) return 0;
  int result = 1;
  // The first item is embedded in the view and the others are linked from it, so the loop looks at
  // one item at least.
  for (const SelectionItem *item = &view->sel.head; item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_CELLS) continue;
    result = fill_item(document, *item, down != 0);
    if (!result) break;
  }
  // Runs after a failed copy too, because ranges earlier in the list may already have been filled.
  doc_mark_changed(document, -1, true);
  return result;
}
