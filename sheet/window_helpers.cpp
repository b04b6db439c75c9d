#include "sheet/window_helpers.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "graphics/port.h"
#include "graphics/zoom.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/window_upkeep.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

enum : uint16_t {
  SELECTION_REPAINT_OPTIONS = 6,
};

}  // namespace

void sheet_invalidate_selection_range(WorksheetDocument *document, int first_row, int last_row,
                                      int first_column, int last_column) {
  if (screen_updating[0] == 0 || screen_updating[1] == 0) return;
  if (current_sheet_window != nullptr && sheetwin_has_saved_selection(current_sheet_window)) return;
  if (first_row == 0 && last_row == SHEET_LAST_ROW) first_row = -1;
  if (first_column == 0 && last_column == SHEET_LAST_COLUMN) first_column = -1;
  sheet_invalidate_range(document, SHEET_CURRENT, first_row, last_row, first_column, last_column, 0,
                         SELECTION_REPAINT_OPTIONS);
}

void sheetwin_free(WindowRecord *window, int sheet_views) {
  if (window == nullptr) return;
  if (sheetwin_has_saved_selection(window)) sheetwin_restore_saved_selection(window);
  sheetwin_free_kept_items(window);
  zoom_free_mappings(win_port(window));  // also levels left inactive
  sheetwin_free_sheet_views(window, sheet_views);
  sheetwin_free_entry_textbox(window);
  if (SelectionItem *selection = sheetwin_selection(window)) list_free_all(selection);
  sheetwin_free_record(window);
}

WorksheetDocument *front_sheet_document(WindowRecord **window) {
  *window = find_window(WINDOW_KIND_WORKSHEET);
  WorksheetDocument *document = *window != nullptr ? win_document(*window) : nullptr;
  if (document == nullptr) report_error(ERR_NO_DOCUMENT);
  return document;
}

WorksheetDocument *front_sheet_make_current(WindowRecord **window) {
  WorksheetDocument *document = front_sheet_document(window);
  if (document == nullptr) return nullptr;
  current_document = document;
  current_sheet = document->current_sheet;
  return document;
}
