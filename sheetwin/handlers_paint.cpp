// Painting a rectangle of a worksheet window (slot 1): the frame at 100 %
// (the area beyond the last cell, the direction pad, the edit bar, the
// tab bar and the two frame lines of the sheet area), then the cells the
// rectangle reaches at the window's zoom.
#include <cstdint>

#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "sheet/color_spec.h"
#include "sheet/current_cell.h"
#include "sheet/format_table.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

enum { TOP = 0, LEFT = 1, BOTTOM = 2, RIGHT = 3 };

struct PaintRect {
  int32_t top, left, bottom, right;
};

void fill(ColorSpec color, ColorSpec second, int32_t top, int32_t left, int32_t bottom,
          int32_t right) {
  dev_ops->set_fill(color, second);
  dev_ops->rect(top, left, bottom, right, 1, 0);
}

void fill_face(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  fill(ui_colors.background.color, ui_colors.background.color, top, left, bottom, right);
}

// The area beyond the last cell takes the colours of the document's
// first style.
void clear_beyond_cells(const WorksheetWindowTail *tail, const WorksheetDocument *document,
                        const PaintRect &r) {
  const SheetLayout &layout = tail->layout;
  if (r.right < layout.columns.limit - 1 && r.bottom < layout.rows.limit - 1) return;
  if (document == nullptr || document->formats == nullptr) return;
  const FormatEntry &style = document->formats[0];
  fill(color_spec(style.pattern_color, static_cast<uint8_t>(style.pattern_color >> 24)),
       color_spec(style.background_color, PATTERN_SOLID), r.top, r.left, r.bottom, r.right);
}

// The axis's first pixel: its first entry's, after the leading band.
int32_t first_pixel(const SheetAxis &axis) {
  return axis.count > 0 && axis.entries != nullptr ? axis.entries[0].first_pixel : axis.start;
}

// The strips above the cells; false when the rectangle asked for no more
// than them.
bool paint_strips(WindowRecord *window, WorksheetWindowTail *tail, const PaintRect &r) {
  const SheetLayout &layout = tail->layout;
  const Rect &view = window->port.view;
  const bool edit_bar = (tail->view.view_flags & VIEW_EDIT_BAR_HIDDEN) == 0;
  const int32_t cells_top = first_pixel(layout.rows);
  if (r.top <= layout.direction_pad[BOTTOM] + 1 && edit_bar) {
    fill_face(view.top, view.left, layout.direction_pad[BOTTOM] + 2,
              layout.direction_pad[RIGHT] + 2);
    entrybar_draw_pad(window, 0, 4);
  }
  if (r.top <= layout.edit_text[BOTTOM] + 2) {
    fill_face(view.top, layout.edit_text[LEFT] - 2, layout.edit_text[BOTTOM] + 2, view.right);
    if (edit_bar) {
      entrybar_draw(window, -1, 7);
      entrybar_draw_second_group(window, 8, 9);
      // The face just filled covers the edit line wherever the rectangle
      // meets it: a part uncovered (by a closed menu) is drawn again.
      if (r.right >= layout.edit_text[LEFT]) entry_draw_edit_line(window);
    }
    if ((tail->view.view_flags & VIEW_TAB_BAR_HIDDEN) != 0 && r.bottom < cells_top) return false;
  }
  if (r.top <= layout.tab_bar[BOTTOM] + 1) {
    sheetwin_draw_tab_strip(window);
    if (r.bottom < cells_top) return false;
  }
  gfx_set_pen_color(0x000000);
  const int32_t line_v = cells_top - 1, line_h = first_pixel(layout.columns) - 1;
  dev_ops->hv_line(line_v, line_h, view.bottom, line_h, 1);
  dev_ops->hv_line(line_v, line_h, line_v, view.right, 0);
  return true;
}

// The frame of a continuous view, with the window's sheet current; false
// when nothing more is to be painted.
bool paint_frame(WindowRecord *window, WorksheetWindowTail *tail, const PaintRect &r) {
  CurrentCellGuard saved_cell;
  current_sheet = tail->shown_sheet;
  clear_beyond_cells(tail, win_document(window), r);
  return paint_strips(window, tail, r);
}

// The positions in the axis's entries of the first entry whose last pixel
// reaches `from` and, from it, of the first reaching `to` (never beyond
// the last); false when none reaches `from`.
bool entries_reaching(const SheetAxis &axis, int32_t from, int32_t to, int *first, int *last) {
  int i = 0;
  while (i < axis.count && axis.entries[i].last_pixel < from) i++;
  if (i >= axis.count) return false;
  *first = i;
  while (i < axis.count - 1 && axis.entries[i].last_pixel < to) i++;
  *last = i;
  return true;
}

void paint_cells(WindowRecord *window, WorksheetWindowTail *tail, const PaintRect &r) {
  const SheetLayout &layout = tail->layout;
  int c1, c2, r1, r2;
  if (layout.columns.entries == nullptr || layout.rows.entries == nullptr) return;
  if (!entries_reaching(layout.columns, r.left, r.right, &c1, &c2)) return;
  if (!entries_reaching(layout.rows, r.top, r.bottom, &r1, &r2)) return;
  // A paint shows the live selection, never one set aside by a command.
  const int16_t saved = tail->sel.saved;
  tail->sel.saved = 0;
  paint_sheet_rect(window, layout.rows.entries[r1].index, layout.rows.entries[r2].index,
                   layout.columns.entries[c1].index, layout.columns.entries[c2].index, PAINT_ALL);
  tail->sel.saved = saved;
}

}  // namespace

void sheetwin_paint_rect(WindowRecord *window, int top, int left, int bottom, int right) {
  if (screen_updating[0] == 0) return;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  sheetwin_make_current(window);
  device_set_port(window);
  const PaintRect r{top, left, bottom, right};
  // Exposed areas are drawn even while other paints only queue theirs.
  const uint16_t extra = paint_extra_flags;
  paint_extra_flags = static_cast<uint16_t>(extra & ~PAINT_DEFER);
  port_set_zoom(100);
  const bool go_on = tail->layout.continuous == 0 || paint_frame(window, tail, r);
  port_set_zoom(tail->view.zoom > 0 ? tail->view.zoom : 100);
  if (go_on) paint_cells(window, tail, r);
  paint_extra_flags = extra;
}
