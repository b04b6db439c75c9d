// The page window: a zero-filled worksheet window record that is never
// registered or shown, laid out by pages (not continuously).
#include "print/page_window.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_views.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Makes a worksheet window record that serves only as a surface for laying out pages, and answers
// what to print on it. page_window_new builds the record, sets the port's resolution before the
// device opens it and again afterwards. A caller then picks a sheet with page_window_show_sheet,
// and page_window_print_range reads the range from whichever sheet is current in the document, so
// the sheet must be chosen first. The display style feeds the border insets, which the current
// device table computes.
constexpr int32_t kFallbackDpi = 96;

int32_t screen_dpi(int vertical) {
  const int32_t dpi = vertical ? screen_dpi_vertical : screen_dpi_horizontal;
  return dpi > 0 ? dpi : kFallbackDpi;
}

// Adding 50 before the division rounds a positive result to the nearest whole number: 96 at 58% is
// (5568 + 50) / 100 = 56, where plain division would give 55.
int32_t zoomed(int32_t resolution, int zoom) { return (resolution * zoom + 50) / 100; }

}  // namespace

WindowRecord *page_window_new(WorksheetDocument *document, int zoom) {
  auto *window = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
  auto *tail = static_cast<WorksheetWindowTail *>(mem_alloc_zero(sizeof(WorksheetWindowTail)));
  // Either allocation can fail on its own, so both pointers are released here.
  if (window == nullptr || tail == nullptr) {
    mem_free_and_null(&window);
    mem_free_and_null(&tail);
    return nullptr;
  }
  window->kind = WINDOW_KIND_WORKSHEET;
  window->document = document;
  window->tail = tail;
  // Counts as open for the painter; never registered, so never on screen.
  window->flags = WIN_REALIZED;
  window->port.owner = window;
  tail->window = window;
  tail->document = document;  // a view of its own, never in the document's list
  tail->view = document->view;
  tail->shown_sheet = document->current_sheet;
  tail->layout.continuous = 0;
  // A document that counts no sheets still gets room for one view.
  if (!sheetwin_alloc_sheet_views(window, std::max<int>(document->sheet_count, 1))) {
    mem_free_and_null(&tail);
    mem_free_and_null(&window);
    report_error(ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  zoom = zoom > 0 ? zoom : 100;
  window->port.zoom_percent = static_cast<int16_t>(zoom);
  page_window_set_resolution(window, screen_dpi(0), screen_dpi(1), zoom);
  if (dev_ops != nullptr && dev_ops->open_port != nullptr) {
    // The port that was current is kept and set again below, so making a page window does not
    // redirect the caller's drawing.
    Port *saved = current_port;
    dev_ops->open_port(&window->port);
    // Opening may take the display's resolution: the page keeps its own.
    page_window_set_resolution(window, screen_dpi(0), screen_dpi(1), zoom);
    if (dev_ops->set_port != nullptr) dev_ops->set_port(saved);
  }
  return window;
}

void page_window_set_resolution(WindowRecord *window, int32_t resolution_x, int32_t resolution_y,
                                int zoom) {
  Port &port = window->port;
  port.zoom_percent = static_cast<int16_t>(zoom);
  port.resolution_x = resolution_x;
  port.resolution_y = resolution_y;
  port.zoomed_resolution_x = zoomed(resolution_x, zoom);
  port.zoomed_resolution_y = zoomed(resolution_y, zoom);
  // The screen pair ignores the resolution passed in. For 600 dots per inch at 50% on a 96 dpi
  // screen, the zoomed resolution is 300 and the zoomed screen resolution 48.
  port.zoomed_screen_resolution_x = zoomed(screen_dpi(0), zoom);
  port.zoomed_screen_resolution_y = zoomed(screen_dpi(1), zoom);
}

int page_window_show_sheet(WindowRecord *window, int sheet) {
  WorksheetDocument *document = win_document(window);
  WorksheetWindowTail *tail = sheetwin_tail(window);
  PRECONDITION(document != nullptr && tail != nullptr, 0);
  // An unknown sheet id is refused before anything has changed.
  if (sheet_record_of(document, sheet) == nullptr) return 0;
  if (document->current_sheet != sheet) {
    // The outgoing sheet's settings must be saved while current_sheet still names it; loading the
    // new sheet's settings first would overwrite them.
    doc_save_sheet_settings(document, sheet_position(document, document->current_sheet));
    document->current_sheet = static_cast<int16_t>(sheet);
    doc_load_sheet_settings(document, sheet_position(document, sheet));
  }
  // Set even when the document was already on this sheet, because the window may have been showing
  // another one.
  tail->shown_sheet = static_cast<int16_t>(sheet);
  if (current_document == document) current_sheet = static_cast<int16_t>(sheet);
  return 1;
}

int page_window_print_range(WorksheetDocument *document, int16_t range[4]) {
  // The range starts out empty, 0 to -1 both ways, so each early return of 0 leaves first after
  // last.
  range[0] = range[2] = 0;
  range[1] = range[3] = -1;
  const SheetRecord *record = sheet_record_of(document, document->current_sheet);
  if (record == nullptr || (record->last_row < 0 && record->objects == nullptr)) return 0;
  SheetBounds area = document->print_area;
  // A negative first row or column stands for no print area, and the whole sheet is taken.
  if (area.first_row < 0 || area.first_column < 0)
    area = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  if (area.last_row == SHEET_LAST_ROW || area.last_column == SHEET_LAST_COLUMN) {
    // The used-range walk takes its sheet from the current-cell globals, so they are pointed at
    // this document and then restored.
    CurrentCellGuard saved_cell;
    current_document = document;
    current_sheet = document->current_sheet;
    sheet_used_range_with_objects();
    saved_cell.restore();
    // Each open end is closed separately: rows 0 to SHEET_LAST_ROW in columns 0 to 4, with row 30
    // the last used, become rows 0 to 30, still in columns 0 to 4.
    if (area.last_row == SHEET_LAST_ROW) area.last_row = used_last_row;
    if (area.last_column == SHEET_LAST_COLUMN) area.last_column = used_last_col;
  }
  const SheetBounds &bound = document->area;
  const int16_t clipped[4] = {std::max(area.first_row, bound.first_row),
                              std::min(area.last_row, bound.last_row),
                              std::max(area.first_column, bound.first_column),
                              std::min(area.last_column, bound.last_column)};
  // Tested before the copy, so an area wholly outside the active area leaves the caller's range
  // empty.
  if (clipped[0] > clipped[1] || clipped[2] > clipped[3]) return 0;
  std::copy(clipped, clipped + 4, range);
  return 1;
}

BorderStyle page_display_style(const WorksheetDocument *document) {
  const FrameStyle &frame = document->display_options;
  auto colour = [&](int i) {
    // Each of the first six words packs a colour in its low 24 bits and a separate byte on top:
    // 0x02112233 splits into 0x112233 and 2.
    const auto word = static_cast<uint32_t>(frame.words[i]);
    return color_spec(word & 0xffffff, static_cast<uint8_t>(word >> 24));
  };
  return BorderStyle{colour(0), colour(1),      colour(2),      colour(3),     colour(4),
                     colour(5), frame.words[6], frame.words[7], frame.words[8]};
}

Rect page_border_insets(const WorksheetDocument *document) {
  Rect insets{0, 0, 0, 0};
  if (dev_ops == nullptr || dev_ops->border_insets == nullptr) return insets;
  const BorderStyle style = page_display_style(document);
  dev_ops->border_insets(&style, &insets);
  return insets;
}
