/*
 * Saves a document's current-sheet settings through its sheet index, doing nothing for an id
 * outside it, and steps through a selection's cell ranges when the caller passes each result back
 * as `after`.
 */
#include "sheet/doc_commands_impl.h"
#include "sheet/document.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"

void doc_save_current_sheet(WorksheetDocument *document) {
  const int id = document->current_sheet;
  if (document->sheet_index != nullptr && id >= 0 && id < document->sheet_index_count)
    doc_save_sheet_settings(document, document->sheet_index[id].position);
}

const SelectionItem *front_cell_range(const SheetView *view, const SelectionItem *after) {
  if (view == nullptr) return nullptr;
  const SelectionItem *item = after != nullptr ? after->next : &view->sel.head;
  while (item != nullptr && item->kind != SEL_ITEM_CELLS) item = item->next;
  return item;
}
