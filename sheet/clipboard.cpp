// The clipboard's globals and the hidden copy of the front window's
// selection that cut, copy, undo and saving a selection all build.
#include "sheet/clipboard.h"

#include <cstring>

#include "foundation/memory.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/window_helpers.h"

WorksheetDocument *clipboard_document;
SelectionItem clipboard_selection;
WorksheetDocument *clipboard_cut_source;
int16_t clipboard_source_sheet;
int16_t clipboard_paste_mode;
int16_t clipboard_last_paste_type;
ClipboardTextBuffer clipboard_text;

namespace {

constexpr uint16_t kHiddenFlags =
    DOC_FLAG_HIDDEN | DOC_FLAG_HIDDEN_2000 | DOC_FLAG_HIDDEN_10 | DOC_FLAG_HIDDEN_08;

// Null means either nothing to copy or no memory, and take_size_runs fails on both, so the source
// needs at least one run of each sort.
SizeRun *copy_runs(const SizeRun *runs, int count) {
  if (runs == nullptr || count <= 0) return nullptr;
  auto *copy = static_cast<SizeRun *>(mem_alloc_raw(size_t(count) * sizeof(SizeRun)));
  if (copy != nullptr) std::memcpy(copy, runs, size_t(count) * sizeof(SizeRun));
  return copy;
}

// The column widths and row heights of the source's current sheet become
// the copy's, so a rendered picture has the source's cell sizes.
bool take_size_runs(WorksheetDocument *copy, const WorksheetDocument *source) {
  SheetRecord *record = sheet_record_of(copy, copy->current_sheet);
  // Without a sheet record the copy keeps the sizes it was created with, and that counts as
  // success.
  if (record == nullptr) return true;
  SizeRun *widths = copy_runs(source->column_widths, source->column_width_count);
  SizeRun *heights = copy_runs(source->row_heights, source->row_height_count);
  // Both arrays are duplicated before the old ones are freed, so running out of memory leaves the
  // copy's existing sizes in place.
  if (widths == nullptr || heights == nullptr) {
    mem_free_and_null(&widths);
    mem_free_and_null(&heights);
    return false;
  }
  mem_free_and_null(&record->column_widths);
  mem_free_and_null(&record->row_heights);
  // The record and the document share one array here. Both pointers and both counts must change
  // together, and the array must be freed only once.
  record->column_widths = copy->column_widths = widths;
  record->row_heights = copy->row_heights = heights;
  record->column_width_count = copy->column_width_count = source->column_width_count;
  record->row_height_count = copy->row_height_count = source->row_height_count;
  return true;
}

// What a bare document lacks beside the font, default style and sheets
// doc_new_record already took.
bool take_settings(WorksheetDocument *copy, const WorksheetDocument *source) {
  copy->reference_style = source->reference_style;
  copy->view = source->view;
  copy->heading_color = source->heading_color;
  copy->heading_background = source->heading_background;
  std::memcpy(copy->line_styles, source->line_styles, sizeof copy->line_styles);
  copy->display_options = source->display_options;
  copy->option_word = source->option_word;
  copy->grid_width = source->grid_width;
  for (int16_t &sheet : copy->stored_range_sheets) sheet = SHEET_CURRENT;
  copy->doc_flags |= kHiddenFlags;
  return take_size_runs(copy, source);
}

void free_copy(WorksheetDocument **store, SelectionItem *selection) {
  list_free_all(selection);
  *selection = SelectionItem{};
  doc_free(*store, 1);
  *store = nullptr;
}

}  // namespace

// Seeds `selection` with one cell at the top left of the source's bounds, then lets
// sel_list_copy_blocks replace that seed with the ranges copied.
int16_t clipboard_copy_selection(WorksheetDocument **store, SelectionItem *selection,
                                 const LenString *name) {
  SheetView *view = sheet_front_view();
  // The previous copy goes before the first check, so the early returns leave the store null and
  // the selection empty.
  free_copy(store, selection);
  if (view == nullptr) return 0;
  sheetwin_save_view(view);
  front_view_make_current();
  WorksheetDocument *source = current_document;
  const SelectionItem *list = &view->sel.head;
  if (source == nullptr) return 0;

  int16_t rows[2], columns[2];
  sel_list_bounds(list, rows, columns, nullptr);
  selection->kind = SEL_ITEM_CELLS;
  // The seed equals the anchor passed below, so every block keeps its source position. For rows 4
  // to 6 and columns 2 to 3 the seed is cell (4, 2), the shift is 0, and the single cell grows
  // back to the full range.
  selection->first_row = selection->last_row = rows[0];
  selection->first_column = selection->last_column = columns[0];

  doc_save_sheet_settings(source, sheet_position(source, source->current_sheet));
  WorksheetDocument *copy = doc_new_record(nullptr, name);
  if (copy == nullptr || !take_settings(copy, source)) {
    // The seed cell is cleared too, or the selection would name a cell no document holds.
    doc_free(copy, 1);
    *selection = SelectionItem{};
    return 0;
  }
  *store = copy;
  // Other stores must not disturb this value: a later paste of a cut uses it to find the sheet
  // whose references move.
  if (store == &clipboard_document) {
    clipboard_source_sheet = static_cast<int16_t>(sheet_position(source, view->shown_sheet));
  }
  return sel_list_copy_blocks(list, source, selection, copy, SHEET_CURRENT, rows[0], columns[0]);
}
