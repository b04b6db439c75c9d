// Bringing worksheet windows up to date: page breaks, layout, extents and
// the entry line as the sheet's change flags ask, then every queued area
// painted once.
#include <algorithm>

#include "graphics/device.h"
#include "graphics/port.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/page_breaks.h"
#include "sheetwin/paint.h"
#include "sheetwin/repaint.h"
#include "sheetwin/repaint_impl.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/show_current_cell.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Rows and columns of scroll room past the used range.
constexpr int kScrollMargin = 100;

SheetRecord *shown_record(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  WorksheetDocument *document = sheetwin_document(window);
  // Null covers a window without a worksheet tail, one without a document and a sheet without a
  // record, so callers need only this one test.
  if (tail == nullptr || document == nullptr) return nullptr;
  return sheet_record_of(document, tail->shown_sheet);
}

bool has_work(WindowRecord *window) {
  const SheetRecord *record = shown_record(window);
  // The first repaint node is part of the record itself, so its kinds can be read without walking
  // the list.
  return record != nullptr && (record->repaint.kinds != 0 || record->change_flags != 0);
}

// The word of the window that showing the current cell clears, read
// without changing it.
int16_t pending_entry_word(WindowRecord *window) {
  const int16_t word = sheetwin_swap_pending_entry(window, 0);
  sheetwin_swap_pending_entry(window, word);
  return word;
}

void restore_port(Port *port) {
  if (dev_ops != nullptr && dev_ops->set_port != nullptr) dev_ops->set_port(port);
}

void compute_page_breaks(WindowRecord *window, WorksheetDocument *document) {
  CurrentCellGuard saved_cell;
  CurrentViewGuard saved_window;
  // The word is held at 0 so that code testing it draws nothing during the computation, and the
  // saved value goes back instead of 1 because updating may already have been off.
  const int16_t saved_updating = screen_updating[0];
  current_document = document;
  sheetwin_make_current(window);
  screen_updating[0] = 0;
  sheet_compute_page_breaks(document);
  screen_updating[0] = saved_updating;
}

// The scroll extents from the used range, objects included.
void update_extents(WindowRecord *window, WorksheetDocument *document) {
  // The used range call takes no arguments: it needs the current document set first, and its
  // results are read from used_last_row and used_last_col.
  current_document = document;
  sheet_used_range_with_objects();
  const SheetBounds &area = document->area;
  // Taking the larger value keeps the end from falling before the area. With a used last row of 40
  // the scroll end is 140, with 5 in an area starting at row 20 it is 120, and a sum past the
  // area's last row is cut to that row. The sums are made in int and narrowed only after the cut.
  const int last_row = std::max<int>(used_last_row, area.first_row);
  const int last_column = std::max<int>(used_last_col, area.first_column);
  document->scroll_last_row =
      static_cast<int16_t>(std::min<int>(area.last_row, last_row + kScrollMargin));
  document->scroll_last_column =
      static_cast<int16_t>(std::min<int>(area.last_column, last_column + kScrollMargin));
  sheetwin_update_scrollbars(window);
}

void paint_queued(WindowRecord *window, const SheetRecord *record, int sheet) {
  for (const RepaintArea *node = &record->repaint; node != nullptr; node = node->next) {
    // A node is passed over only if it names another sheet and has kinds set. The list is left
    // untouched; clearing it is the caller's part.
    if (node->sheet != sheet && node->kinds != 0) continue;
    paint_sheet_rect(window, node->rows[0], node->rows[1], node->columns[0], node->columns[1],
                     node->kinds);
  }
}

}  // namespace

void sheetwin_update(WindowRecord *window, int force) {
  WorksheetDocument *document = sheetwin_document(window);
  SheetRecord *record = shown_record(window);
  if (record == nullptr) return;
  const int sheet = record->sheet_id;

  Port *saved_port = current_port;
  // The row and column that showing the current cell sets stand.
  WorksheetDocument *saved_document = current_document;
  const int16_t saved_sheet = current_sheet;
  CurrentViewGuard saved_window;
  // Read before any step can clear it, and written back near the end, so an update does not lose a
  // pending entry.
  const int16_t saved_word = pending_entry_word(window);

  const int previous = document->current_sheet;
  const bool switched = previous != sheet;
  if (switched) {
    // Settings are addressed by sheet position, current_sheet by sheet id. If sheet 2 is current
    // and the window shows 5, the settings of 2 are saved before those of 5 are loaded, and the
    // swap is reversed after painting.
    doc_save_sheet_settings(document, sheet_position(document, previous));
    doc_load_sheet_settings(document, sheet_position(document, sheet));
    document->current_sheet = static_cast<int16_t>(sheet);
  }
  if ((record->change_flags & CHANGE_PAGE_BREAKS) != 0) {
    // The bit is cleared before the computation, so a request raised during it would survive.
    record->change_flags &= static_cast<uint16_t>(~CHANGE_PAGE_BREAKS);
    compute_page_breaks(window, document);
  }
  sheetwin_make_current(window);
  // The flags are read afresh here, so layout bits set while computing page breaks are handled in
  // the same pass.
  if ((record->change_flags & CHANGE_LAYOUT_ANY) != 0)
    sheetwin_layout(window, record->change_flags);
  const bool showing = screen_updating[0] != 0 || force != 0;
  if ((record->change_flags & CHANGE_EXTENTS) != 0 && showing) update_extents(window, document);
  if ((record->change_flags & CHANGE_CURRENT_CELL) != 0 && showing)
    sheetwin_show_current_cell(window, 1, sheetwin_entry_line(window));
  paint_queued(window, record, sheet);
  if (switched) {
    // Saving first keeps what the steps above changed in the shown sheet's settings; loading the
    // previous sheet's settings directly would overwrite it.
    doc_save_sheet_settings(document, sheet_position(document, sheet));
    doc_load_sheet_settings(document, sheet_position(document, previous));
    document->current_sheet = static_cast<int16_t>(previous);
  }

  sheetwin_swap_pending_entry(window, saved_word);
  saved_window.restore();
  current_sheet = saved_sheet;
  current_document = saved_document;
  restore_port(saved_port);
}

void sheetwin_update_all(int force) {
  for (WindowRecord *window = win_next(nullptr); window != nullptr; window = win_next(window)) {
    if (sheetwin_tail(window) != nullptr && has_work(window)) sheetwin_update(window, force);
  }
}

void sheetwin_update_if_pending(WindowRecord *window) {
  // A window without work returns before the clearing, so its document's lists stay as they are.
  if (window == nullptr || !has_work(window)) return;
  sheetwin_update(window, 0);
  doc_clear_pending_repaints(sheetwin_document(window));
}

void sheetwin_relayout_and_redraw(WindowRecord *window) {
  if (sheetwin_tail(window) == nullptr) return;
  const int16_t saved_word = pending_entry_word(window);
  // The layout is computed even while updating is off, so the window's geometry is current when
  // drawing resumes; only the visible steps wait for the flag.
  sheetwin_layout(window, SHEETWIN_LAYOUT_FULL);
  if (screen_updating[0] != 0) {
    device_set_port(window);
    repaint_invalidate_port(window);
    sheetwin_show_current_cell(window, 1, sheetwin_entry_line(window));
    sheetwin_update_scrollbars(window);
  }
  sheetwin_swap_pending_entry(window, saved_word);
}

void doc_relayout_windows(WorksheetDocument *document) {
  for (WindowRecord *window = win_next(nullptr); window != nullptr; window = win_next(window)) {
    if (sheetwin_tail(window) != nullptr && sheetwin_document(window) == document)
      sheetwin_relayout_and_redraw(window);
  }
}
