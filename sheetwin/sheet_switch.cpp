// Switching the sheet a worksheet window shows: the document's current
// sheet settings go to their record and the new sheet's come in, the
// window's view of the old sheet is kept and that of the new one loaded.
// A temporary switch lets an operation show another sheet quietly until
// it is ended.
#include "graphics/port.h"
#include "graphics/xdev_port.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/page_breaks.h"
#include "sheetwin/page_setup.h"
#include "sheetwin/repaint.h"
#include "sheetwin/sheet_views.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/titles.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Layout flags and areas of a switch while a formula is typed: the entry
// line stays as it is.
constexpr int kLayoutKeepEntry = 109;
constexpr int kAreasKeepEntry = 120;

// The window switched for a while and the position it showed before.
WindowRecord *temp_window = nullptr;
int temp_position = -1;
int16_t temp_saved_updating = 1;

void compute_breaks(WindowRecord *window, WorksheetDocument *document) {
  CurrentViewGuard saved_window;
  CurrentCellGuard saved_cell;
  sheetwin_make_current(window);
  current_document = document;
  sheet_compute_page_breaks(document);
}

// The window takes its new sheet's view, page setup and page breaks.
void enter_sheet(WindowRecord *window, WorksheetDocument *document, int from, int to, int redraw) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (sheetwin_has_saved_selection(window)) sheetwin_restore_saved_selection(window);
  sheetwin_store_sheet_view(window, from);
  sheetwin_load_sheet_view(window, to);
  const int id = sheet_at_position(document, to);
  tail->shown_sheet = static_cast<int16_t>(id);
  current_sheet = static_cast<int16_t>(id);
  current_row = tail->view.pointer_row;
  current_column = tail->view.pointer_column;
  page_setup_choose(window, &document->print_config, document->sheet_index[id].setup_name);
  const ViewState &view = tail->view;
  sheetwin_set_titles(window, titles_pack(view.title_rows[0], view.title_rows[1]),
                      titles_pack(view.title_columns[0], view.title_columns[1]), 0);
  sheetwin_save_view(sheetwin_sheet_view(window));
  const bool quiet = redraw != 0 && !sheetwin_editing_formula(window);
  const int16_t saved_updating = screen_updating[0];
  if (quiet) screen_updating[0] = 0;
  compute_breaks(window, document);
  screen_updating[0] = saved_updating;
}

}  // namespace

int sheetwin_switch_sheet(WindowRecord *window, int position, int redraw) {
  WorksheetDocument *document = win_document(window);
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || document == nullptr) return 0;
  if (position < 0 || position >= doc_sheet_count(document)) return 0;
  const int shown = sheet_position(document, tail->shown_sheet);
  const int current = sheet_position(document, document->current_sheet);
  doc_save_sheet_settings(document, current);
  if (position != current) {
    // The sheet being left keeps the document's first page setup.
    if (document->page_setups != nullptr && current >= 0)
      document->sheet_index[document->current_sheet].setup_name = document->page_setups->name;
    doc_load_sheet_settings(document, position);
    document->current_sheet = static_cast<int16_t>(sheet_at_position(document, position));
  }
  if (position == shown) return 1;
  enter_sheet(window, document, shown, position, redraw);
  if (redraw == 0) return 1;
  if (sheetwin_editing_formula(window)) {
    sheetwin_layout(window, kLayoutKeepEntry);
    sheetwin_invalidate_areas(document, kAreasKeepEntry);
  } else {
    sheetwin_relayout_and_redraw(window);
  }
  return 1;
}

void sheetwin_show_sheet(WindowRecord *window, int position) {
  sheetwin_switch_sheet(window, position, 1);
}

void sheetwin_switch_sheet_temp(WindowRecord *window, int position) {
  if (temp_window != nullptr) {
    // A window closed meanwhile has nothing to switch back.
    if (is_window_of_type(temp_window, -1)) sheetwin_switch_sheet(temp_window, temp_position, 1);
    temp_window = nullptr;
    temp_position = -1;
    screen_updating[0] = temp_saved_updating;
  }
  if (window == nullptr || sheetwin_tail(window) == nullptr) return;
  temp_saved_updating = screen_updating[0];
  screen_updating[0] = 0;
  temp_window = window;
  temp_position = sheet_position(win_document(window), sheetwin_shown_sheet(window));
  sheetwin_switch_sheet(window, position, 0);
}

WindowRecord *sheetwin_temp_switched_window() { return temp_window; }
