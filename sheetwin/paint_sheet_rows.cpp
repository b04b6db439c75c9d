// The rows of cells of a paint, the objects over them, and the bands a
// pixel-copying scroll leaves between the frozen and the scrolling part.
#include <algorithm>
#include <cstring>

#include "graphics/port.h"
#include "graphics/zoom.h"
#include "sheetwin/object_painter.h"
#include "sheetwin/paint_impl.h"
#include "sheetwin/paint_sheet_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

int buffer_capacity() {
  const SheetLayout &layout = paint_state.tail->layout;
  return std::max({axis_scratch_capacity(), static_cast<int>(layout.columns.count),
                   static_cast<int>(layout.rows.count)});
}

// The edge flags of the rows above and below start clear for each pass.
bool clear_edges() {
  const int capacity = buffer_capacity();
  if (!paint_buffers_reserve(capacity)) return false;
  const size_t slots = static_cast<size_t>(capacity) + 2;
  std::memset(paint_previous_edges() - 1, 0, slots);
  std::memset(paint_next_edges() - 1, 0, slots);
  return true;
}

void record_painted() {
  std::memcpy(paint_state.tail->paint.painted, paint_state.painted, sizeof paint_state.painted);
}

void clip_to(const int32_t r[4]) {
  dev_ops->push_clip();
  dev_ops->clip_rect(r[0], r[1], r[2], r[3]);
}

// What a band pass changes and puts back.
struct SavedPositions {
  int16_t first_row, last_row, first_column, last_column;
  AxisEntry *first_row_entry, *first_column_entry, *last_column_entry;
  int32_t painted[4];
};

SavedPositions save_positions() {
  const PaintState &ps = paint_state;
  SavedPositions s{ps.first_row,       ps.last_row,           ps.first_column,      ps.last_column,
                   ps.first_row_entry, ps.first_column_entry, ps.last_column_entry, {}};
  std::memcpy(s.painted, ps.painted, sizeof s.painted);
  return s;
}

void restore_positions(const SavedPositions &s) {
  PaintState &ps = paint_state;
  ps.first_row = s.first_row;
  ps.last_row = s.last_row;
  ps.first_column = s.first_column;
  ps.last_column = s.last_column;
  ps.first_row_entry = s.first_row_entry;
  ps.first_column_entry = s.first_column_entry;
  ps.last_column_entry = s.last_column_entry;
  std::memcpy(ps.painted, s.painted, sizeof s.painted);
}

// The entry before the scrolling part when it is a title entry; else the
// first scrolling entry itself.
int last_title_position(const SheetAxis &axis) {
  const int t = axis.title_count;
  if (t == 0 || (t == 1 && axis.entries[0].index == -1)) return t;
  return t - 1;
}

void narrow_columns(int first, int last) {
  PaintState &ps = paint_state;
  AxisEntry *entries = ps.tail->layout.columns.entries;
  ps.first_column = static_cast<int16_t>(first);
  ps.last_column = static_cast<int16_t>(last);
  ps.first_column_entry = &entries[first];
  ps.last_column_entry = &entries[last];
}

void narrow_rows(int first, int last) {
  PaintState &ps = paint_state;
  ps.first_row = static_cast<int16_t>(first);
  ps.last_row = static_cast<int16_t>(last);
  ps.first_row_entry = &ps.tail->layout.rows.entries[first];
}

// The band before the scrolling part of an axis, or false when it has no
// scrolling entry.
bool scrolled_band(const SheetAxis &axis, int32_t band[2]) {
  if (axis.title_count >= axis.count) return false;
  const int32_t first = axis.entries[axis.title_count].first_pixel;
  band[0] = first - axis.gap;
  band[1] = first - 1;
  return true;
}

// The band after a heading carries the outline; only a band after title
// entries (or at the axis start) needs its lines again.
bool band_needs_lines(const SheetAxis &axis) {
  return axis.title_count == 0 || axis.entries[axis.title_count - 1].index != -1;
}

}  // namespace

void paint_cell_rows(int round_up) {
  PaintState &ps = paint_state;
  if (ps.first_column > ps.last_column || !clear_edges()) return;
  const SheetAxis &rows = ps.tail->layout.rows;
  for (int p = ps.first_row; p <= ps.last_row; p++) {
    AxisEntry &e = rows.entries[p];
    ps.row = static_cast<int16_t>(p);
    ps.row_entry = &e;
    ps.row_index = e.index;
    const int32_t d = e.last_pixel - (e.first_pixel + rows.gap);
    int32_t baseline = e.last_pixel - rows.gap - (round_up ? (d + 1) / 4 : d / 4);
    if (baseline < e.first_pixel) baseline = e.first_pixel;
    ps.baseline = baseline;
    draw_cells();
  }
}

void paint_fill_band(const int32_t band[4]) {
  PaintState &ps = paint_state;
  int32_t saved[4];
  std::memcpy(saved, ps.painted, sizeof saved);
  std::memcpy(ps.area, band, sizeof ps.area);
  std::memcpy(ps.painted, band, sizeof ps.painted);
  paint_fill_area();
  std::memcpy(ps.painted, saved, sizeof saved);
}

void paint_objects() {
  PaintState &ps = paint_state;
  const ScaledMapping &m = ps.tail->layout.mapping;
  Port *port = &ps.window->port;
  // A layout that placed no objects has no mapping to draw them through;
  // a printed page's objects are placed in its own pixels already.
  const bool page = port->zoomed_resolution_x != port->zoomed_screen_resolution_x ||
                    port->zoomed_resolution_y != port->zoomed_screen_resolution_y;
  const bool mapped = !page && m.source[2] > m.source[0] && m.source[3] > m.source[1] &&
                      m.destination[2] > m.destination[0] && m.destination[3] > m.destination[1];
  if (mapped) {
    const Rect source{m.source[0], m.source[1], m.source[2], m.source[3]};
    const Rect destination{m.destination[0], m.destination[1], m.destination[2], m.destination[3]};
    const Point source_resolution{m.source_resolution[1], m.source_resolution[0]};
    const Point destination_resolution{m.destination_resolution[1], m.destination_resolution[0]};
    const Point screen{port->zoomed_screen_resolution_y, port->zoomed_screen_resolution_x};
    zoom_push_mapping(port, &source, &source_resolution, &screen, &destination,
                      &destination_resolution);
  }
  sheetwin_paint_objects(nullptr);
  if (mapped) zoom_pop_mapping(port);
}

namespace {

// The title and grid lines of the band a scroll left beside the first
// scrollable column (`rows` false) or above the first scrollable row.
void scrolled_band_lines(bool rows) {
  PaintState &ps = paint_state;
  const SheetAxis &axis = rows ? ps.tail->layout.rows : ps.tail->layout.columns;
  const int16_t scrolled = rows ? ps.tail->sel.rows_scrolled : ps.tail->sel.columns_scrolled;
  const int lead = rows ? 0 : 1;  // top or left edge of the painted rectangle
  int32_t band[2];
  if (!scrolled || !band_needs_lines(axis) || !scrolled_band(axis, band) ||
      band[0] >= ps.painted[lead])
    return;
  const SavedPositions saved = save_positions();
  if (rows)
    narrow_rows(last_title_position(axis), axis.title_count);
  else
    narrow_columns(last_title_position(axis), axis.title_count);
  ps.painted[lead] = band[0];
  ps.painted[lead + 2] = band[1];
  clip_to(ps.painted);
  paint_title_lines();
  paint_grid_lines();
  dev_ops->pop_clip();
  restore_positions(saved);
}

}  // namespace

void paint_scrolled_band_lines() {
  scrolled_band_lines(false);
  scrolled_band_lines(true);
}

namespace {

// Paints the cells and objects of `band` (pixels along the axis that
// scrolled), the painted positions narrowed to the band's entries.
void paint_band_cells(bool rows, const int32_t band[2], int first, int last) {
  PaintState &ps = paint_state;
  const SavedPositions saved = save_positions();
  if (rows)
    narrow_rows(first, last);
  else
    narrow_columns(first, last);
  const int lead = rows ? 0 : 1;  // top or left edge of the painted rectangle
  ps.painted[lead] = band[0];
  ps.painted[lead + 2] = band[1];
  record_painted();
  clip_to(ps.painted);
  paint_cell_rows(0);
  paint_objects();
  dev_ops->pop_clip();
  restore_positions(saved);
  record_painted();
}

}  // namespace

void paint_scrolled_band_cells(uint16_t flags) {
  PaintState &ps = paint_state;
  const SheetLayout &layout = ps.tail->layout;
  if ((flags & PAINT_CELLS) == 0) return;
  int32_t band[2];
  if (ps.tail->sel.columns_scrolled && scrolled_band(layout.columns, band))
    paint_band_cells(false, band, last_title_position(layout.columns), layout.columns.title_count);
  if (ps.tail->sel.rows_scrolled && ps.first_column <= ps.last_column &&
      scrolled_band(layout.rows, band))
    paint_band_cells(true, band, layout.rows.title_count, layout.rows.title_count);
}

void paint_record_painted() { record_painted(); }
