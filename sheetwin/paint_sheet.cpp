// The main sequence of the sheet painter: the range, deferral, the saved
// selection shown in place of the live one, the highlight state, the
// background, headings and lines, the rows of cells, the objects on top
// and the bands left by a pixel-copying scroll.
#include <cstring>
#include <utility>

#include "graphics/display_colours.h"
#include "graphics/port.h"
#include "sheet/document.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/paint.h"
#include "sheetwin/paint_impl.h"
#include "sheetwin/paint_sheet_impl.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Takes a range of rows and columns from request to finished picture. paint_sheet_rect rejects
// windows that cannot be painted, loads paint_state and turns the range into axis positions and a
// pixel rectangle; paint_range then either queues that rectangle for a later update or paints it
// at once. The steps pass their results on through paint_state, and the heading step moves its
// first positions and rectangle on to the cells. What is changed for the duration of a paint,
// namely the shown selection and the port's text settings, is put back at the end, so a return
// added in between must restore it too.
constexpr uint16_t WINDOW_PAINTABLE_MASK = WIN_REALIZED | WIN_HIDDEN | WIN_ICONIFIED;

// Clears the whole view whatever range was asked for, and needs no axis positions, which is why it
// serves layouts without a scrolling part.
void fill_content_with_background(WindowRecord *window) {
  const Rect &view = window->port.view;
  gfx_set_fill_color(color_spec_rgb(paint_window_background()));
  dev_ops->rect(view.top, view.left, view.bottom, view.right, 1, 0);
}

// Shows the saved selection in place of the live one, and back: the list
// heads and the window's cell pointer change places, and the current cell
// follows the pointer shown.
struct ShownSelection {
  // False when there was no saved selection; put_back_selection then changes nothing.
  bool saved;
  int16_t current[2];  // the live current row and column
};

ShownSelection show_saved_selection(WorksheetWindowTail *tail) {
  ShownSelection shown{tail->sel.saved_head.kind != SEL_ITEM_EMPTY, {current_row, current_column}};
  if (!shown.saved) return shown;
  SheetSelection &sel = tail->sel;
  std::swap(sel.head, sel.saved_head);
  std::swap(tail->view.pointer_row, sel.saved_pointer[0]);
  std::swap(tail->view.pointer_column, sel.saved_pointer[1]);
  current_row = tail->view.pointer_row;
  current_column = tail->view.pointer_column;
  sel.saved = 0;
  return shown;
}

// Swapping the same fields a second time undoes the first swap. The current cell comes from the
// record instead, because it need not have equalled the live pointer before.
void put_back_selection(WorksheetWindowTail *tail, const ShownSelection &shown) {
  if (!shown.saved) return;
  SheetSelection &sel = tail->sel;
  std::swap(sel.head, sel.saved_head);
  std::swap(tail->view.pointer_row, sel.saved_pointer[0]);
  std::swap(tail->view.pointer_column, sel.saved_pointer[1]);
  current_row = shown.current[0];
  current_column = shown.current[1];
  sel.saved = 1;
}

void find_highlight(WindowRecord *window) {
  PaintState &ps = paint_state;
  // Row -2 stays in place when the window lacks the focus mark, updating is off or the selection
  // has no cell item.
  ps.pointer[0] = -2;
  ps.selection_highlighted = 0;
  if ((window->flags & WIN_FOCUS_MARK) == 0 || !screen_updating[1]) return;
  const ViewState &view = ps.tail->view;
  for (const SelectionItem *i = &ps.tail->sel.head; i != nullptr; i = i->next) {
    if (i->kind == SEL_ITEM_TITLES) ps.selection_highlighted = 1;
    if (i->kind != SEL_ITEM_CELLS) continue;
    ps.pointer[0] = view.pointer_row;
    ps.pointer[1] = view.pointer_column;
    // Only an item that is exactly the pointer's cell goes without a highlight. With the pointer
    // at row 5, column 2, a further one-cell item at row 8, column 3 turns the highlight on for
    // the selection.
    const bool single = i->first_row == view.pointer_row && i->last_row == view.pointer_row &&
                        i->first_column == view.pointer_column &&
                        i->last_column == view.pointer_column;
    if (!single) {
      ps.selection_highlighted = 1;
      return;
    }
  }
}

bool outline_drawn() {
  const LineStyle &outline = paint_state.document->line_styles[LINE_OUTLINE];
  return (paint_state.tail->view.view_flags & (VIEW_OUTLINE_HIDDEN | VIEW_HEADINGS_OFF)) == 0 &&
         outline.color.flag != PATTERN_NONE;
}

// Step past the heading entries: the cells start below and right of them,
// and the painted rectangle takes in the grid band before the first cell.
void paint_heading_part(uint16_t *flags) {
  PaintState &ps = paint_state;
  const SheetLayout &layout = ps.tail->layout;
  const bool heading_row = ps.first_row_entry->index == -1;
  const bool heading_column = ps.first_column_entry->index == -1;
  if (heading_row || heading_column) {
    // Without PAINT_CELLS the headings are not redrawn, yet the steps below still move the range
    // past them.
    if (*flags & PAINT_CELLS) {
      paint_headings();
      paint_heading_lines();
      // With no outline, the band next to the heading is left to the grid lines, so line drawing
      // is switched on for the later steps through the caller's flags.
      if (!outline_drawn()) *flags |= PAINT_LINES;
    }
    if (heading_row) {
      // With the heading ending at pixel 19 and a gap of 1, the cells start at 20 when the outline
      // is drawn, or at 19 to take in the undrawn band.
      ps.painted[0] = ps.first_row_entry->last_pixel + 1 - (outline_drawn() ? 0 : layout.rows.gap);
      // Position and entry pointer must advance together. If only the heading was in range, the
      // first position now lies beyond the last, which the checks below test before reading the
      // entry.
      ps.first_row++;
      ps.first_row_entry++;
    }
    if (heading_column) {
      ps.painted[1] =
          ps.first_column_entry->last_pixel + 1 - (outline_drawn() ? 0 : layout.columns.gap);
      ps.first_column++;
      ps.first_column_entry++;
    }
  }
  if (ps.first_row <= ps.last_row) {
    const int32_t top = ps.first_row_entry->first_pixel - layout.rows.gap;
    // The rectangle is only ever widened here, by the gap before the first cell.
    if (top < ps.painted[0]) ps.painted[0] = top;
  }
  if (ps.first_column <= ps.last_column) {
    const int32_t left = ps.first_column_entry->first_pixel - layout.columns.gap;
    if (left < ps.painted[1]) ps.painted[1] = left;
  }
}

// The background: bands left by a scroll, then the area, in format 0's
// fill; it becomes the colour under the cells.
void paint_background(uint16_t flags, const int32_t area[4]) {
  PaintState &ps = paint_state;
  // A partial paint keeps the "none" value in under_cells, so later fills do not match it and are
  // drawn.
  if ((flags & (PAINT_LINES | PAINT_CELLS)) != (PAINT_LINES | PAINT_CELLS)) return;
  ps.fill_style = 0;
  const SheetLayout &layout = ps.tail->layout;
  if (layout.continuous) {
    const SheetAxis &rows = layout.rows;
    const SheetAxis &columns = layout.columns;
    if (ps.tail->sel.columns_scrolled && columns.title_count < columns.count) {
      const int32_t x = columns.entries[columns.title_count].first_pixel;
      // With the first scrolling column at pixel 100 and a gap of 2, the band covers pixels 98 to
      // 99.
      const int32_t band[4] = {ps.painted[0], x - columns.gap, ps.painted[2], x - 1};
      paint_fill_band(band);
    }
    if (ps.tail->sel.rows_scrolled && rows.title_count < rows.count) {
      const int32_t y = rows.entries[rows.title_count].first_pixel;
      const int32_t band[4] = {y - rows.gap, ps.painted[1], y - 1, ps.painted[3]};
      paint_fill_band(band);
    }
    // Uses the caller's area instead of the painted rectangle, as it may reach to the edge of the
    // view.
    std::memcpy(ps.area, area, sizeof ps.area);
    paint_fill_area();
  }
  const ColorPair under = paint_default_fill();
  ps.plain_background = paint_is_background(under) ? 3 : 0;
  ps.no_line_drawn = ps.plain_background != 0;
  // Must come after the fill above: set earlier, it would equal format 0's pair and
  // paint_fill_area would skip the fill unless forced.
  ps.under_cells = under;
}

void paint_cells_part(uint16_t flags) {
  PaintState &ps = paint_state;
  // Lines go down before the cells, so that cell fills and borders come on top of them.
  if ((flags & (PAINT_LINES | PAINT_LINES_ONLY)) != 0) {
    paint_scrolled_band_lines();
    paint_title_lines();
    paint_grid_lines();
  }
  dev_ops->push_clip();
  dev_ops->clip_rect(ps.painted[0], ps.painted[1], ps.painted[2], ps.painted[3]);
  if ((flags & PAINT_CELLS) == 0) {
    const ColorSpec heading = ps.document->heading_color;
    // The heading colour covers the whole rectangle when cells are hidden, unless it would look
    // the same as the window background.
    if ((ps.tail->view.view_flags & VIEW_CELLS_HIDDEN) != 0 && heading.flag != PATTERN_NONE &&
        !paint_is_background(paint_style_colour(FILL_HEADING))) {
      ps.fill_style = FILL_HEADING;
      std::memcpy(ps.area, ps.painted, sizeof ps.area);
      paint_fill_area();
    }
  } else {
    paint_cell_rows(1);
  }
  paint_objects();
  dev_ops->pop_clip();
  // Runs after the clip is popped, since the painted rectangle must not limit the scrolled bands.
  paint_scrolled_band_cells(flags);
}

// Steps that need the range: everything from the queueing decision on.
void paint_range(WindowRecord *window, uint16_t flags) {
  PaintState &ps = paint_state;
  WorksheetWindowTail *tail = ps.tail;
  const SheetLayout &layout = tail->layout;
  ps.plain_background = 0;
  ps.no_line_drawn = 0;
  ps.force_fill = 0;
  int32_t area[4];
  // Keeps the original rectangle, because the heading step changes ps.painted, while this copy may
  // grow to the view's edges.
  std::memcpy(area, ps.painted, sizeof area);
  if (!layout.continuous) {
    ps.plain_background = 3;
    ps.no_line_drawn = 1;
  } else {
    // A full repaint of the last column or row also clears the window
    // beyond it.
    if ((flags & (PAINT_LINES | PAINT_CELLS)) == (PAINT_LINES | PAINT_CELLS)) {
      if (ps.last_column == layout.columns.count - 1) area[3] = window->port.view.right;
      if (ps.last_row == layout.rows.count - 1) area[2] = window->port.view.bottom;
    }
    // Queueing happens before the selection, pointer box or port text settings are touched, so
    // this return has nothing to undo. The scroll marks also stay set for the later paint. Context
    // windows and page layouts paint at once.
    if (((flags & PAINT_DEFER) != 0 ||
         update_ops->needs_paint(area[0], area[1], area[2], area[3])) &&
        window->port.window_type != WINDOW_TYPE_CONTEXT) {
      update_ops->invalidate(area[0], area[1], area[2], area[3]);
      return;
    }
  }
  const ShownSelection shown = show_saved_selection(tail);
  // Reads the list head and pointer, so it has to follow the swap above to describe the selection
  // being shown.
  find_highlight(window);
  const bool box_hit = paint_rects_meet(ps.painted, tail->sel.pointer_box);
  if (box_hit || window->controls.focus_text != nullptr) pointer_box_show(window, 0);
  // Set ahead of the background so that its fill is not taken as already present.
  std::memset(&ps.under_cells, 0xff, sizeof ps.under_cells);
  paint_background(flags, area);
  const uint16_t view_flags = tail->view.view_flags;
  // The flags are cut down only after the background step, which needs both bits to clear the area
  // even when cells are hidden.
  if ((view_flags & VIEW_CELLS_HIDDEN) != 0)
    flags &= static_cast<uint16_t>(~(PAINT_LINES | PAINT_CELLS | PAINT_LINES_ONLY));
  else if (ps.document->grid_width == 0)
    flags &= static_cast<uint16_t>(~(PAINT_LINES | PAINT_LINES_ONLY));
  Port *port = &window->port;
  uint8_t saved_text[4];
  std::memcpy(saved_text, port->text_attributes, sizeof saved_text);
  sheetwin_set_text_settings(port, tail);

  ps.flags = flags;
  paint_heading_part(&flags);
  // Stored again because the heading step may have added PAINT_LINES.
  ps.flags = flags;
  paint_record_painted();
  // A last column of index -1 means the range holds nothing but the heading column, so there are
  // no cells to paint.
  if (ps.last_column_entry->index != -1) paint_cells_part(flags);

  // Cleared only now, as the background and the scrolled-band steps both depend on these marks.
  tail->sel.columns_scrolled = tail->sel.rows_scrolled = 0;
  ps.force_fill = 0;
  dev_ops->set_port(port);
  std::memcpy(port->text_attributes, saved_text, sizeof saved_text);
  // Shown again while the swapped-in selection is still in place, before the live one returns.
  if ((window->flags & WIN_FOCUS_MARK) != 0) pointer_box_show(window, 1);
  put_back_selection(tail, shown);
}

}  // namespace

void sheetwin_set_text_settings(Port *port, const WorksheetWindowTail *tail) {
  const bool continuous = tail->layout.continuous != 0;
  const uint16_t drawing = tail->view.drawing_flags;
  // A layout that is not continuous gives 2, 2, 0, 1 in the four settings whatever the drawing
  // flags; a continuous one gives 1, 1, 0, 0 with flags 0 and 2, 2, 1, 1 with flags 6.
  const uint8_t metrics = !continuous || (drawing & 2) != 0 ? 2 : 1;
  port->text_attributes[TEXT_METRICS_SOURCE] = metrics;
  port->text_attributes[TEXT_METRICS_SCALING] = metrics;
  port->text_attributes[TEXT_PRINTER_RENDERING] = continuous && (drawing & 4) != 0;
  port->text_attributes[TEXT_PRINTER_FONTS] = !continuous || (drawing & 4) != 0;
}

void paint_sheet_rect(WindowRecord *window, int row1, int row2, int col1, int col2,
                      uint16_t flags) {
  // Without a display (a batch run) there is no device to paint on.
  if (window == nullptr || dev_ops == nullptr || !screen_updating[0]) return;
  // Comparing the masked bits with WIN_REALIZED demands that bit set and the hidden and iconified
  // bits clear in one test.
  if ((window->flags & WINDOW_PAINTABLE_MASK) != WIN_REALIZED) return;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  sheetwin_make_current(window);
  dev_ops->set_port(&window->port);
  PaintState &ps = paint_state;
  ps.window = window;
  ps.tail = tail;
  ps.document = window->document;
  // Stops an override left on by an earlier paint from replacing the format fills of this one.
  ps.fill_override_on = 0;
  const SheetLayout &layout = tail->layout;
  // When the title entries take up a whole axis nothing is left to scroll, and the content is
  // simply cleared, without queueing.
  if (layout.columns.title_count >= layout.columns.count ||
      layout.rows.title_count >= layout.rows.count) {
    fill_content_with_background(window);
    return;
  }
  flags |= paint_extra_flags;
  ps.flags = flags;
  PaintSpan columns, rows;
  // Either span may report failure, and the call then ends before anything is drawn or queued.
  if (!paint_axis_span(layout.columns, col1, col2, &tail->sel.columns_scrolled, 0, &columns))
    return;
  if (!paint_axis_span(layout.rows, row1, row2, &tail->sel.rows_scrolled, 1, &rows)) return;
  paint_set_positions(rows, columns);
  ps.painted[0] = rows.low;
  ps.painted[1] = columns.low;
  ps.painted[2] = rows.high;
  ps.painted[3] = columns.high;
  paint_range(window, flags);
}
