// The five panes of a worksheet window (all cells, the scrolling cells,
// the left and top strips of title columns and rows, the corner) and the
// scaled mapping through which drawing objects are placed on the cells.
#include "graphics/port.h"
#include "graphics/units.h"
#include "graphics/zoom.h"
#include "objects/object_items.h"
#include "sheet/document.h"
#include "sheetwin/layout.h"
#include "sheetwin/layout_impl.h"
#include "sheetwin/paint_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Drawing flags.
enum : uint16_t { DRAW_PORT_TWIPS = 0x1, DRAW_AS_PRINTED = 0x2 };

// Marks "no row or column" in title and pane ranges. The value -1 is not free for this, since the
// heading entry of an axis carries it as its index.
constexpr int16_t kNone = -2;

bool style_drawn(const WorksheetDocument *document, int style) {
  return document->line_styles[style].color.flag != 0;
}

// Both conditions are needed: the view must not hide the titles of this direction, and the
// document's view must have a first title other than -2.
bool titles_on(const ViewState &view, int is_row) {
  const uint16_t off = is_row ? VIEW_NO_TITLE_ROWS : VIEW_NO_TITLE_COLUMNS;
  const int16_t first = is_row ? view.title_rows[0] : view.title_columns[0];
  return (view.view_flags & off) == 0 && first != kNone;
}

// Which lines bound the panes of one direction.
struct Lines {
  bool outline_off;
  bool title_line_off;
  bool grid_on;
};

// Two of the results say a line is off and the third says the grid is on, so the tests read in
// opposite senses. Hidden headings also switch the outline off, and hidden titles switch off the
// title line of their own direction only.
Lines lines_of(const WorksheetDocument *document, uint16_t v, int is_row) {
  const uint16_t no_titles = is_row ? VIEW_NO_TITLE_ROWS : VIEW_NO_TITLE_COLUMNS;
  return Lines{
      (v & VIEW_OUTLINE_HIDDEN) || !style_drawn(document, LINE_OUTLINE) || (v & VIEW_HEADINGS_OFF),
      (v & VIEW_TITLE_LINES_HIDDEN) || !style_drawn(document, LINE_TITLE) || (v & no_titles),
      (v & VIEW_GRID_HIDDEN) == 0 && style_drawn(document, LINE_GRID)};
}

// One direction of a pane: first and last pixel, first and last device
// unit.
struct Span {
  int32_t first, last, device_first, device_last;
};

// When there is a heading it is entry 0, and title_count counts it along with the title entries.
bool has_heading(const SheetAxis &axis) { return axis.count > 0 && axis.entries[0].index == -1; }

// The scrolling entries; the grid line before the first belongs to them
// when no outline or title line is drawn there.
Span scrolling_span(const SheetAxis &axis, const Lines &lines) {
  // Frozen entries come first, so title_count is also the index of the first scrolling entry. The
  // caller must make sure that count is greater than title_count.
  const AxisEntry &first = axis.entries[axis.title_count];
  const AxisEntry &last = axis.entries[axis.count - 1];
  // The pixel end comes from the axis limit, but the device end comes from the last entry itself.
  Span s{first.first_pixel, axis.limit - 1, first.position, last.position + last.size};
  if (lines.outline_off && lines.title_line_off && (lines.grid_on || axis.title_count == 0)) {
    s.first -= axis.gap;
    s.device_first -= axis.gap_device;
  }
  return s;
}

// The frozen title entries, from the first after the heading.
Span frozen_span(const SheetAxis &axis, const Lines &lines) {
  const AxisEntry &first = axis.entries[has_heading(axis) ? 1 : 0];
  const AxisEntry &scrolling = axis.entries[axis.title_count];
  // Ends just before the first scrolling entry. With a heading and no titles both entries are the
  // same one, so the span starts out empty.
  Span s{first.first_pixel, scrolling.first_pixel - 1, first.position, scrolling.position - 1};
  if (lines.outline_off || !has_heading(axis)) {
    s.first -= axis.gap;
    s.device_first -= axis.gap_device;
  }
  // A line between titles and cells takes the gap, so the titles stop before it. With the
  // scrolling entry at pixel 60 and a gap of 1, the titles end at 58; if only the grid is drawn
  // there, the scrolling span starts at 59 and the two still meet.
  if (!lines.title_line_off || lines.grid_on) {
    s.last -= axis.gap;
    s.device_last -= axis.gap_device;
  }
  return s;
}

void set_pane(SheetPane *pane, const Span &rows, const Span &columns, const int16_t row_range[2],
              const int16_t column_range[2]) {
  *pane =
      SheetPane{{rows.device_first, columns.device_first, rows.device_last, columns.device_last},
                {rows.first, columns.first, rows.last, columns.last},
                {row_range[0], row_range[1]},
                {column_range[0], column_range[1]}};
}

void clear_range(int16_t range[2]) { range[0] = range[1] = kNone; }

// Widens `range` over the titles.
void widen(int16_t range[2], const int16_t titles[2]) {
  // Call this only when titles are on: a first title of -2 would pull the range down to -2.
  if (titles[0] < range[0]) range[0] = titles[0];
  if (titles[1] > range[1]) range[1] = titles[1];
}

void set_empty(SheetPane *panes) {
  // Bounds are inclusive, so 0 to -1 covers nothing.
  for (int p = PANE_ALL; p <= PANE_CORNER; p++)
    panes[p] = SheetPane{{0, 0, -1, -1}, {0, 0, -1, -1}, {kNone, kNone}, {kNone, kNone}};
}

}  // namespace

void layout_panes(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  SheetLayout &l = tail->layout;
  const SheetAxis &r = l.rows, &c = l.columns;
  ViewState &view = tail->view;
  // Copied before the early return, so the view follows the axes even when no pane shows cells.
  view.first_row = r.scroll_index;
  view.first_column = c.scroll_index;
  SheetPane *panes = l.panes;
  // Nothing scrolls: no pane shows cells.
  if (r.count <= r.title_count || c.count <= c.title_count) {
    // Leaving here also keeps the span functions from reading an entry past the end of an axis.
    set_empty(panes);
    return;
  }
  const uint16_t v = view.view_flags;
  const Lines row_lines = lines_of(document, v, 1), column_lines = lines_of(document, v, 0);
  const Span rows = scrolling_span(r, row_lines), columns = scrolling_span(c, column_lines);
  const Span title_rows = frozen_span(r, row_lines), title_columns = frozen_span(c, column_lines);
  const int16_t scrolling_rows[2] = {r.scroll_index, r.last_built};
  const int16_t scrolling_columns[2] = {c.scroll_index, c.last_built};
  set_pane(&panes[PANE_SCROLLING], rows, columns, scrolling_rows, scrolling_columns);
  set_pane(&panes[PANE_LEFT], rows, title_columns, scrolling_rows, view.title_columns);
  set_pane(&panes[PANE_TOP], title_rows, columns, view.title_rows, scrolling_columns);
  set_pane(&panes[PANE_CORNER], title_rows, title_columns, view.title_rows, view.title_columns);
  // Only the index ranges are widened below; the rectangles stay those of the scrolling pane.
  // Title rows 0 to 1 with scrolling rows 10 to 30 give 0 to 30, which includes rows scrolled out
  // of view.
  panes[PANE_ALL] = panes[PANE_SCROLLING];
  const bool row_titles = titles_on(view, 1), column_titles = titles_on(view, 0);
  if (row_titles) widen(panes[PANE_ALL].rows, view.title_rows);
  if (column_titles) widen(panes[PANE_ALL].columns, view.title_columns);
  // Without titles the strip keeps its rectangles, and only the -2 range tells that it holds no
  // rows.
  if (!row_titles) {
    clear_range(panes[PANE_TOP].rows);
    clear_range(panes[PANE_CORNER].rows);
  }
  if (!column_titles) {
    clear_range(panes[PANE_LEFT].columns);
    clear_range(panes[PANE_CORNER].columns);
  }
}

void layout_objects(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  SheetLayout &l = tail->layout;
  const SheetAxis &r = l.rows, &c = l.columns;
  // Both ends of each axis are read below, so an empty axis leaves the old mapping and object
  // items in place.
  if (r.count <= 0 || c.count <= 0) return;
  Port *port = &window->port;
  const int32_t page = l.continuous ? 0 : 1;
  const AxisEntry &r0 = r.entries[0], &c0 = c.entries[0];
  const AxisEntry &rn = r.entries[r.count - 1], &cn = c.entries[c.count - 1];
  const uint16_t drawing = tail->view.drawing_flags;
  const bool twips = (drawing & DRAW_PORT_TWIPS) != 0;
  // Maps the cells' extent in device units onto the same extent in port pixels. The destination
  // ends one past the last pixel: a last pixel of 99 gives 100.
  l.mapping = ScaledMapping{
      {r0.position - page, c0.position - page, rn.position + rn.size, cn.position + cn.size},
      {r0.first_pixel, c0.first_pixel, rn.last_pixel + 1, cn.last_pixel + 1},
      {twips ? TWIPS_PER_INCH : port->zoomed_screen_resolution_x,
       twips ? TWIPS_PER_INCH : port->zoomed_screen_resolution_y},
      {port->zoomed_resolution_x, port->zoomed_resolution_y}};
  const ScaledMapping &m = l.mapping;
  const Rect source{m.source[0], m.source[1], m.source[2], m.source[3]};
  const Rect destination{m.destination[0], m.destination[1], m.destination[2], m.destination[3]};
  // A Point here takes the vertical value first, while the mapping stores the horizontal one
  // first, hence the swapped indexes.
  const Point source_resolution{m.source_resolution[1], m.source_resolution[0]};
  const Point destination_resolution{m.destination_resolution[1], m.destination_resolution[0]};
  const Point base = (drawing & DRAW_AS_PRINTED)
                         ? Point{layout_screen_dpi(window, 1), layout_screen_dpi(window, 0)}
                         : Point{port->resolution_y, port->resolution_x};
  // The mapping is in force only while the object items are built, so the push and the pop must
  // stay paired around that call.
  zoom_push_mapping(port, &source, &source_resolution, &base, &destination,
                    &destination_resolution);
  sheetwin_build_object_items();
  zoom_pop_mapping(port);
}
