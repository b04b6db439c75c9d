// The page painter: positions the page window page after page over the
// print range, down first and then across, and paints the page it stops
// on.
#include "print/page_painter.h"

#include <algorithm>
#include <iterator>

#include "charts/text_block.h"
#include "docfile/title_record.h"
#include "foundation/precondition.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "print/page_layout.h"
#include "print/page_window.h"
#include "print/print_job.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/paint.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

enum { TOP, LEFT, BOTTOM, RIGHT };

enum : int {
  // Pages and pictures place the drawing objects and controls as well,
  // which print where the screen shows them.
  LAYOUT_FOR_PAGE = LAYOUT_PAGE | LAYOUT_OBJECTS,
  LAYOUT_FOR_PICTURE = LAYOUT_FULL,  // 109
  PLACE_H_CENTRED = 0x02,
  PLACE_H_RIGHT = 0x04,
  PLACE_V_CENTRED = 0x20,
  PLACE_V_BOTTOM = 0x40,
};

// What the painter changes for its call and puts back.
struct Saved {
  WindowRecord *window;
  SheetView *view;
  Port *port;
  WorksheetDocument *document;
  int16_t sheet;
  int16_t reference_style;
  int16_t forced_row;
  int16_t forced_column;
};

bool every_sheet() { return print_get_job_mode() != 0; }

void start_sheet() {
  PrintState &s = print_state;
  s.next_row = s.range[0] <= s.range[1] ? s.range[0] : -1;
  s.next_column = s.range[2];
}

// Shows sheet `sheet` in the window, its print range taken from its own
// print area; an empty sheet has no page.
void switch_sheet(WindowRecord *window, int sheet) {
  PrintState &s = print_state;
  WorksheetDocument *document = win_document(window);
  page_window_show_sheet(window, sheet);
  page_window_print_range(document, s.range);
  s.printed_sheet = sheet;
  document->forced_breaks[1] = s.range[1];
  document->forced_breaks[3] = s.range[3];
}

// The first sheet from tab position `from` on with rows or drawing
// objects, or -1.
int printable_sheet_from(const WorksheetDocument &document, int from) {
  for (int p = std::max(from, 0); p < document.sheet_count; p++) {
    const SheetRecord &record = document.sheets[p];
    if (record.last_row >= 0 || record.objects != nullptr) return record.sheet_id;
  }
  return -1;
}

// A page band as the text block the charts measure and draw: the cells
// of its source, the current sheet's, where it was last placed.
TitleRecord band_block(const PageBand &band) {
  TitleRecord block;
  title_record_of_band(&block, band);
  if (band.source[0] != BOUNDS_UNSET) block.lines.kind = DATAREF_CELLS;
  std::copy(std::begin(band.positions), std::end(band.positions), block.rectangle);
  return block;
}

// Header and footer: measured (in port units), placed in the printable
// area and the top or bottom margin grown by their height and two
// sixteenths of it.
void place_bands(WorksheetDocument *document, const Port &port, int32_t margins[4]) {
  const Rect &view = port.view;
  const int32_t printable[4] = {view.top, view.left, view.bottom, view.right};
  PageBand *bands[2] = {&document->header_band, &document->footer_band};
  for (int footer = 0; footer < 2; footer++) {
    PageBand *band = bands[footer];
    const TitleRecord block = band_block(*band);
    int32_t size[2] = {0, 0};
    if (!text_block_measure(&block, size) || size[0] <= 0) continue;
    const int32_t height = size[0];
    page_band_place(printable, height, size[1], band->alignment, footer, band->positions);
    margins[footer ? BOTTOM : TOP] += height + 2 * (height / 16);
  }
}

void set_margins(WindowRecord *window, const PrintState &s) {
  WorksheetDocument *document = win_document(window);
  int32_t *margins = sheetwin_tail(window)->layout.margins;
  const bool picture = s.picture_depth > 0;
  for (int i = 0; i < 4; i++) margins[i] = picture ? s.picture_margins[i] : 0;
  if (!picture) place_bands(document, window->port, margins);
  const Rect insets = page_border_insets(document);
  margins[TOP] += insets.top;
  margins[LEFT] += insets.left;
  margins[BOTTOM] += insets.bottom;
  margins[RIGHT] += insets.right;
}

void record_page(WorksheetDocument *document, const SheetLayout &layout, int rows, int columns) {
  document->page_first_row = layout.rows.entries[layout.rows.title_count].index;
  document->page_first_column = layout.columns.entries[layout.columns.title_count].index;
  document->page_row_count = static_cast<int16_t>(rows);
  document->page_column_count = static_cast<int16_t>(columns);
}

// Down first: below the page while rows remain, else the top of the next
// column strip, else the next sheet in the every-sheet mode.
void next_position(const WorksheetDocument &document, const SheetLayout &layout) {
  PrintState &s = print_state;
  const int16_t last_row = layout.rows.entries[layout.rows.count - 1].index;
  const int16_t last_column = layout.columns.entries[layout.columns.count - 1].index;
  const int16_t first_column = layout.columns.entries[layout.columns.title_count].index;
  if (last_row < s.range[1]) {
    s.next_row = static_cast<int16_t>(last_row + 1);
    s.next_column = first_column;
  } else if (last_column < s.range[3]) {
    s.next_row = s.range[0];
    s.next_column = static_cast<int16_t>(last_column + 1);
  } else {
    s.next_row = -1;
    if (every_sheet())
      s.next_sheet = printable_sheet_from(document, sheet_position(&document, s.printed_sheet) + 1);
  }
}

// Lays the window out on the page starting at the next position. False
// when nothing of the sheet lies there.
bool position_page(WindowRecord *window) {
  PrintState &s = print_state;
  WorksheetDocument *document = win_document(window);
  WorksheetWindowTail *tail = sheetwin_tail(window);
  SheetLayout &layout = tail->layout;
  tail->view.first_row = layout.rows.scroll_index = s.next_row;
  tail->view.first_column = layout.columns.scroll_index = s.next_column;
  set_margins(window, s);
  sheetwin_layout(window, s.picture_depth > 0 ? LAYOUT_FOR_PICTURE : LAYOUT_FOR_PAGE);
  if (layout.rows.count <= layout.rows.title_count ||
      layout.columns.count <= layout.columns.title_count)
    return false;
  int rows = layout.rows.count - layout.rows.title_count;
  int columns = layout.columns.count - layout.columns.title_count;
  // A picture is cut at its edges by design; a printed page holds whole cells.
  if (s.picture_depth == 0) {
    rows = page_axis_drop_partial(&layout.rows);
    columns = page_axis_drop_partial(&layout.columns);
  }
  record_page(document, layout, rows, columns);
  next_position(*document, layout);
  return true;
}

// Moves on to page `page`; false when the sheet (or, in the every-sheet
// mode, the document) ends before it.
bool reach_page(WindowRecord *window, int32_t page) {
  PrintState &s = print_state;
  if (s.page_counter == PRINT_NOT_POSITIONED || static_cast<uint32_t>(page) <= s.page_counter) {
    s.page_counter = 0;
    // Every sheet is printed from the first one with anything on it.
    const int first = every_sheet() ? printable_sheet_from(*win_document(window), 0) : -1;
    if (first >= 0 && first != s.printed_sheet) switch_sheet(window, first);
    start_sheet();
  }
  while (s.page_counter < static_cast<uint32_t>(page)) {
    if (s.next_row < 0) {
      if (!every_sheet() || s.next_sheet < 0 || s.next_sheet == s.printed_sheet) return false;
      switch_sheet(window, s.next_sheet);
      start_sheet();
      if (s.next_row < 0) return false;
    }
    s.header_page = static_cast<int16_t>(s.page_counter + 1);
    if (!position_page(window)) return false;
    s.page_counter++;
  }
  return true;
}

// The free room of the printable area beside the page's cells, shared out
// by the placement bits.
int32_t centring_offset(int32_t room, int placement, int centred, int far) {
  if (room <= 0) return 0;
  if (placement & centred) return room / 2;
  if (placement & far) return room;
  return 0;
}

// Bands, centring, clip, background and cells of the positioned page.
void paint_page(WindowRecord *window) {
  if (dev_ops == nullptr) return;
  WorksheetDocument *document = win_document(window);
  const SheetLayout &layout = sheetwin_tail(window)->layout;
  const Rect &view = window->port.view;
  if (print_state.picture_depth == 0) {
    for (const PageBand *band : {&document->header_band, &document->footer_band}) {
      const TitleRecord block = band_block(*band);
      text_block_draw(&block);
    }
  }
  const PageSetup *setup = document->page_setups;
  const int placement = setup != nullptr ? setup->placement : 0;
  const Rect insets = page_border_insets(document);
  const int32_t room_h = view.right - layout.margins[RIGHT] - layout.columns.end;
  const int32_t room_v = view.bottom - layout.margins[BOTTOM] - layout.rows.end;
  const int32_t dh = centring_offset(room_h, placement, PLACE_H_CENTRED, PLACE_H_RIGHT);
  const int32_t dv = centring_offset(room_v, placement, PLACE_V_CENTRED, PLACE_V_BOTTOM);
  if (dv != 0 || dh != 0) dev_ops->offset_origin(dv, dh);
  dev_ops->push_clip();
  dev_ops->clip_rect(view.top, view.left, view.bottom, view.right);
  if (dev_ops->styled_frame != nullptr) {
    const BorderStyle style = page_display_style(document);
    dev_ops->styled_frame(&style, layout.rows.start - insets.top,
                          layout.columns.start - insets.left, layout.rows.end + insets.bottom,
                          layout.columns.end + insets.right);
  }
  paint_sheet_rect(window, -1, SHEET_LAST_ROW, -1, SHEET_LAST_COLUMN, PAINT_ALL);
  dev_ops->pop_clip();
  if (dv != 0 || dh != 0) dev_ops->offset_origin(-dv, -dh);
}

Saved enter(WindowRecord *window, WorksheetDocument *document) {
  Saved saved{current_sheet_window,
              current_view,
              current_port,
              current_document,
              current_sheet,
              document->reference_style,
              document->forced_breaks[1],
              document->forced_breaks[3]};
  const PageSetup *setup = document->page_setups;
  if (setup != nullptr && setup->layout != nullptr && !page_setup_is_default(setup))
    document->reference_style = setup->layout->reference_style;
  device_set_port(window);
  port_set_zoom(sheetwin_tail(window)->view.zoom > 0 ? sheetwin_tail(window)->view.zoom : 100);
  sheetwin_make_current(window);
  current_document = document;
  current_sheet = document->current_sheet;
  if (print_state.picture_depth == 0)
    printer_apply_settings(window, print_state.printable, &document->print_config, 1);
  document->change_counter++;
  document->forced_breaks[1] = print_state.range[1];
  document->forced_breaks[3] = print_state.range[3];
  return saved;
}

void leave(WorksheetDocument *document, const Saved &saved) {
  document->reference_style = saved.reference_style;
  document->forced_breaks[1] = saved.forced_row;
  document->forced_breaks[3] = saved.forced_column;
  sheet_set_current(saved.window, saved.view);
  current_document = saved.document;
  current_sheet = saved.sheet;
  if (dev_ops != nullptr && dev_ops->set_port != nullptr) dev_ops->set_port(saved.port);
}

}  // namespace

int print_page_painter(WindowRecord *window, int32_t *page) {
  PrintState &s = print_state;
  WorksheetDocument *document = window != nullptr ? win_document(window) : nullptr;
  PRECONDITION(document != nullptr && sheetwin_tail(window) != nullptr, 0);
  if (*page == -1) {
    s.printed_sheet = document->current_sheet;
    s.next_sheet = -1;
    return 1;
  }
  if (*page < 1) {
    *page = 1;
    s.page_counter = PRINT_NOT_POSITIONED;
  }
  const Saved saved = enter(window, document);
  const bool found = reach_page(window, *page);
  if (found && s.drawing) paint_page(window);
  s.header_page = 0;
  leave(document, saved);
  return found ? 1 : 0;
}

void print_layout_pass(WindowRecord *window) {
  WorksheetDocument *document = window != nullptr ? win_document(window) : nullptr;
  PRECONDITION(document != nullptr);
  printer_apply_settings(window, print_state.printable, &document->print_config, 1);
  print_state.drawing = 0;
  int32_t page = 1;
  print_page_painter(window, &page);
  print_state.drawing = 1;
}

int page_axis_drop_partial(SheetAxis *axis) {
  const int first = axis->title_count;
  const int visible = axis->count - first;
  if (visible <= 0) return 0;
  int whole = 0;
  while (whole < visible && axis->entries[first + whole].last_pixel <= axis->end) whole++;
  const AxisEntry &last = axis->entries[axis->count - 1];
  int on_page = visible;
  if (visible > 1 && whole < visible && last.last_pixel > axis->end) {
    axis->count--;
    on_page = visible - 1;
  }
  axis->end = axis->entries[axis->count - 1].last_pixel;
  axis->limit = axis->end + 1;
  axis->last_built = axis->last_full = axis->entries[axis->count - 1].index;
  axis->partial = 0;
  return on_page;
}

void page_band_place(const int32_t printable[4], int32_t height, int32_t width, int alignment,
                     int footer, int32_t out[4]) {
  out[TOP] = footer ? printable[BOTTOM] - height + 1 : printable[TOP];
  out[BOTTOM] = out[TOP] + height - 1;
  if (alignment == 0) {
    out[LEFT] = printable[LEFT];
  } else if (alignment == 1) {
    out[LEFT] = printable[RIGHT] - width + 1;
  } else {
    out[LEFT] = printable[LEFT] + (printable[RIGHT] - printable[LEFT] + 1 - width) / 2;
  }
  out[RIGHT] = out[LEFT] + width - 1;
}
