// The view command's settings that change how the front worksheet window
// shows its document: zoom, display parts, titles from the selection, the
// sheet's area and the view mode. A setting that the page setup also
// keeps goes into the current page setup when it serves every sheet or is
// the default one (the sheet then gets its own copy first); with the
// default one it also goes into the windows.
#include <algorithm>
#include <utility>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/args.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/sheets.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/page_breaks.h"
#include "sheetwin/relayout.h"
#include "sheetwin/repaint.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/titles.h"
#include "sheetwin/view_command.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_exec.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

constexpr uint16_t NO_TITLES = VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS;
// Display bits only the window keeps, never the page setup.
constexpr uint16_t WINDOW_ONLY_BITS = 0xc018;
// Bits whose change moves the page breaks.
constexpr uint16_t BREAK_BITS = 0x2804;
// Bits of the view-mode byte the command sets: printer metrics and
// printer rendering.
constexpr uint16_t MODE_BITS = 0x06;
// A text control that takes part in the sheet's bit 0x1000.
constexpr uint16_t CONTROL_FLAG_SHEET_FIELD = 0x100;
// Whole-sheet invalidation of a zoom change.
constexpr uint16_t ZOOM_CHANGE_FLAGS = 109;
constexpr uint16_t ZOOM_INVALIDATE_OPTIONS = 7;
// Cell-pointer moves: to the area's first cell, as a new selection.
constexpr int MOVE_TO_AREA_START = 0xe50b;
constexpr int MOVE_AREA_FLAGS = 0x400;
// Window command that shows or hides document dialogs by set.
constexpr uint8_t WINDOW_CMD_DIALOGS_BY_SET = 27;

struct Front {
  WindowRecord *window;
  WorksheetDocument *document;
  WorksheetWindowTail *tail;
};

bool front(Front *f) {
  f->window = find_window(WINDOW_KIND_WORKSHEET);
  f->document = f->window != nullptr ? win_document(f->window) : nullptr;
  f->tail = sheetwin_tail(f->window);
  if (f->document != nullptr && f->tail != nullptr) {
    sheetwin_make_current(f->window);
    return true;
  }
  report_error(ERR_NO_DOCUMENT);
  return false;
}

bool default_setup_in_use(const WorksheetDocument *document) {
  return page_setup_is_default(document->page_setups) != 0;
}

// The default page setup gives the current sheet one of its own first;
// false when it is no longer the default one that is in use.
bool own_setup_first(const Front &f, bool in_use) {
  const PageSetup *setup = f.document->page_setups;
  if (!in_use || setup == nullptr || setup->name == nullptr) return in_use;
  if (pstr_compare_nocase(setup->name, msg_lookup(MSG_DEFAULT_SETUP)) != 0) return in_use;
  return sheet_make_own_page_setup(f.document, f.document->current_sheet) != 0;
}

// Whether the page setup takes the setting: it serves every sheet or is
// the default one.
bool setup_takes_it(const WorksheetDocument *document, bool in_use) {
  return document->page_setups != nullptr && (document->one_page_setup != 0 || in_use);
}

void set_bits(uint16_t *word, uint16_t bits, bool on) {
  *word = static_cast<uint16_t>(on ? *word | bits : *word & ~bits);
}

template <typename Fn>
void each_window_of(const WorksheetDocument *document, Fn fn) {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w))
    if (win_kind(w) == WINDOW_KIND_WORKSHEET && win_document(w) == document) fn(w);
}

void zoom_window(WindowRecord *window, int zoom, int stamp) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  tail->view.zoom = static_cast<int16_t>(zoom);
  device_set_port(window);
  port_set_zoom(zoom);
  sheetwin_set_layout_stamp(window, stamp);
  sheetwin_relayout_and_redraw(window);
}

// Takes the keyboard away from a sheet text field before its display bit
// hides it.
void release_field_focus(const Front &f, uint16_t bit) {
  ControlRecord *field = f.tail->entry.active_text;
  if (field == nullptr || field == f.tail->entry.edit_line) return;
  const bool sheet_field = (field->flags & CONTROL_FLAG_SHEET_FIELD) != 0;
  if ((sheet_field && bit == 0x1000) || (!sheet_field && bit == 0x400))
    ctl_try_set_focus(&f.window->controls, field, 0);
}

void apply_titles(const Front &f) {
  const ViewState &view = f.tail->view;
  sheetwin_set_titles(f.window, titles_pack(view.title_rows[0], view.title_rows[1]),
                      titles_pack(view.title_columns[0], view.title_columns[1]), 1);
}

// What every change of the front window's view ends with.
void finish_front(const Front &f, bool breaks) {
  sheetwin_save_view(sheetwin_sheet_view(f.window));
  if (breaks) sheet_compute_page_breaks(f.document);
  doc_mark_changed(f.document, SHEET_CURRENT, true);
  sheetwin_relayout_and_redraw(f.window);
}

// One selection item's titles: a range that is not whole columns (rows)
// and does not run to the last column (row) gives its columns (rows).
void titles_of_item(const SelectionItem &item, int16_t rows[2], int16_t columns[2],
                    uint16_t *bits) {
  const bool all_columns = item.first_column == 0 && item.last_column == SHEET_LAST_COLUMN;
  const bool all_rows = item.first_row == 0 && item.last_row == SHEET_LAST_ROW;
  if (!all_columns && item.last_column != SHEET_LAST_COLUMN) {
    columns[0] = item.first_column;
    columns[1] = item.last_column;
    *bits &= static_cast<uint16_t>(~VIEW_NO_TITLE_COLUMNS);
  }
  if (!all_rows && item.last_row != SHEET_LAST_ROW) {
    rows[0] = item.first_row;
    rows[1] = item.last_row;
    *bits &= static_cast<uint16_t>(~VIEW_NO_TITLE_ROWS);
  }
}

}  // namespace

int view_zoom(double z) {
  Front f;
  if (!front(&f)) return 0;
  const int zoom = view_zoom_percent(z);
  WorksheetDocument *d = f.document;
  doc_mark_changed(d, SHEET_CURRENT, false);
  bool in_use = default_setup_in_use(d);
  if (setup_takes_it(d, in_use)) {
    in_use = own_setup_first(f, in_use);
    d->page_setups->zoom = static_cast<int16_t>(zoom);
    sheet_compute_page_breaks(d);
    sheet_invalidate_range(d, f.tail->shown_sheet, 0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN,
                           ZOOM_CHANGE_FLAGS, ZOOM_INVALIDATE_OPTIONS);
    if (!in_use) return 1;
  }
  sheetwin_save_view(sheetwin_sheet_view(f.window));
  const int stamp = sheetwin_layout_stamp(f.window) + 1;
  sheet_compute_page_breaks(d);
  each_window_of(d, [&](WindowRecord *w) {
    if (w != f.window) zoom_window(w, zoom, stamp);
  });
  d->change_counter++;
  zoom_window(f.window, zoom, stamp);
  return 1;
}

int view_display_flag(int value, int bit_index) {
  if (bit_index == 4) {
    const uint8_t command[2] = {WINDOW_CMD_DIALOGS_BY_SET, static_cast<uint8_t>(value)};
    return exec_window_command(command);
  }
  Front f;
  if (!front(&f)) return 0;
  uint16_t bit = bit_index < 16 ? static_cast<uint16_t>(1u << bit_index) : 0;
  if ((bit & NO_TITLES) != 0) bit = NO_TITLES;  // title rows and columns go together
  const bool show = value != 0;
  bool in_use = default_setup_in_use(f.document);
  if (setup_takes_it(f.document, in_use) && (bit & WINDOW_ONLY_BITS) == 0) {
    in_use = own_setup_first(f, in_use);
    uint16_t &flags = f.document->page_setups->view_flags;
    set_bits(&flags, bit, !show);
    if (bit == NO_TITLES) {
      if (f.tail->view.title_rows[0] == BOUNDS_UNSET) flags |= VIEW_NO_TITLE_ROWS;
      if (f.tail->view.title_columns[0] == BOUNDS_UNSET) flags |= VIEW_NO_TITLE_COLUMNS;
    }
    doc_mark_changed(f.document, SHEET_CURRENT, true);
    if (!in_use) return 1;
  }
  if (!show) release_field_focus(f, bit);
  set_bits(&f.tail->view.view_flags, bit, !show);
  if (bit == NO_TITLES) apply_titles(f);
  finish_front(f, (bit & BREAK_BITS) != 0);
  return 1;
}

int view_titles_from_selection() {
  Front f;
  if (!front(&f)) return 0;
  int16_t rows[2] = {BOUNDS_UNSET, BOUNDS_UNSET}, columns[2] = {BOUNDS_UNSET, BOUNDS_UNSET};
  uint16_t bits = NO_TITLES;
  for (const SelectionItem *item = &f.tail->sel.head; item != nullptr; item = item->next)
    if (item->kind == SEL_ITEM_CELLS) titles_of_item(*item, rows, columns, &bits);
  if (bits == NO_TITLES) {
    int16_t row = 0, column = 0;
    sheetwin_cell_pointer(f.window, &row, &column);
    rows[0] = rows[1] = row;
    columns[0] = columns[1] = column;
    bits = 0;
  }
  if (default_setup_in_use(f.document) && f.document->page_setups != nullptr) {
    uint16_t &flags = f.document->page_setups->view_flags;
    flags = static_cast<uint16_t>((flags & ~NO_TITLES) | bits);
  }
  uint16_t &flags = f.tail->view.view_flags;
  flags = static_cast<uint16_t>((flags & ~NO_TITLES) | bits);
  sheetwin_set_titles(f.window, titles_pack(rows[0], rows[1]), titles_pack(columns[0], columns[1]),
                      1);
  finish_front(f, true);
  return 1;
}

int view_set_area(const uint8_t **cursor) {
  Front f;
  if (!front(&f)) return 0;
  SheetBounds area{};
  if (!arg_as_current_sheet_range(cursor, &area)) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  if (area.first_row > area.last_row) std::swap(area.first_row, area.last_row);
  if (area.first_column > area.last_column) std::swap(area.first_column, area.last_column);
  WorksheetDocument *d = f.document;
  d->area = area;
  d->view.view_flags |= NO_TITLES;
  doc_mark_changed(d, SHEET_CURRENT, true);
  d->scroll_last_row = std::min(d->scroll_last_row, area.last_row);
  d->scroll_last_column = std::min(d->scroll_last_column, area.last_column);
  sheet_compute_page_breaks(d);
  each_window_of(d, [&](WindowRecord *w) {
    WorksheetWindowTail *tail = sheetwin_tail(w);
    if (tail == nullptr) return;
    tail->view.view_flags |= NO_TITLES;
    tail->layout.rows.scroll_index = area.first_row;
    tail->layout.columns.scroll_index = area.first_column;
    sheetwin_relayout_full(w);
  });
  sheetwin_invalidate_areas(d, SHEETWIN_AREA_ALL);
  sheetwin_make_current(f.window);
  sheetwin_move_cell_pointer(f.window, MOVE_TO_AREA_START, MOVE_AREA_FLAGS, area.first_row,
                             area.first_column, area.first_row, area.first_column);
  return 1;
}

int view_set_mode(int mode) {
  WorksheetDocument *d = current_document;
  if (d == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  const auto apply = [mode](uint16_t *word) {
    *word = static_cast<uint16_t>((*word & ~MODE_BITS) | (mode & 0xff));
  };
  each_window_of(d, [&](WindowRecord *w) {
    WorksheetWindowTail *tail = sheetwin_tail(w);
    if (tail == nullptr) return;
    apply(&tail->view.drawing_flags);
    sheetwin_set_layout_stamp(w, sheetwin_layout_stamp(w) + 1);
  });
  apply(&d->view.drawing_flags);
  sheetwin_invalidate_areas(d, SHEETWIN_AREA_ALL);
  return 1;
}
