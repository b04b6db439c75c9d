// What the document and window commands share.
#ifndef VORLA_SHEET_DOC_COMMANDS_IMPL_H
#define VORLA_SHEET_DOC_COMMANDS_IMPL_H

#include <cstdint>

struct SelectionItem;
struct SheetView;
struct WorksheetDocument;

// Repaint option of a change that repaints the whole sheet.
constexpr uint16_t PAINT_ALL_OPTION = 7;

// Marks the document changed: its modified flag, with `count` its change
// counter, and the current sheet no longer untouched.
// Saves the document's current-sheet settings into the sheet's record.
void doc_save_current_sheet(WorksheetDocument *document);
// The view's first cell-range item after `after` (null: from the start),
// or null (also for no view).
const SelectionItem *front_cell_range(const SheetView *view, const SelectionItem *after);

#endif
