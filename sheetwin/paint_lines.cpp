// The pen of every sheet line and the vertical lines of the painted
// rectangle: outline bands around the headings, title lines of the
// frozen part, grid and page-break lines of the scrolling part. A line
// is a band of the axis gap's width at the end of an entry.
#include <initializer_list>

#include "sheet/document.h"
#include "sheetwin/paint_impl.h"
#include "sheetwin/worksheet_window.h"

namespace {

// The view flag that hides each line style.
constexpr uint16_t style_hidden_by[4] = {VIEW_OUTLINE_HIDDEN, VIEW_TITLE_LINES_HIDDEN,
                                         VIEW_GRID_HIDDEN, VIEW_GRID_HIDDEN};

// The pen is selected again only when the style changes within a group.
struct PenCache {
  int style;
  int answer;
};

int pen_select(PenCache *cache, int style) {
  if (cache->style != style) {
    cache->style = style;
    cache->answer = paint_set_line_style(style);
  }
  return cache->answer;
}

uint16_t view_flags() { return paint_state.tail->view.view_flags; }

bool page_breaks_marked() {
  const LineStyle &breaks = paint_state.document->line_styles[LINE_PAGE_BREAK];
  return (view_flags() & (style_hidden_by[LINE_PAGE_BREAK] | VIEW_BREAKS_UNMARKED)) == 0 &&
         breaks.color.flag != PATTERN_NONE;
}

void reset_no_line_drawn() { paint_state.no_line_drawn = paint_state.plain_background != 0; }

// Draws one band {top, left, bottom, right} in the selected style's
// answer; a background-coloured line is skipped while nothing else has
// been drawn over a plain background.
void draw_band(int answer, int32_t top, int32_t left, int32_t bottom, int32_t right, int vertical) {
  PaintState &ps = paint_state;
  const int32_t band[4] = {top, left, bottom, right};
  if (top > bottom || left > right || answer == 1 || !paint_rects_meet(band, ps.painted)) return;
  if (answer == 2 && (ps.plain_background & 2) != 0 && ps.no_line_drawn) return;
  if (answer == 0) ps.no_line_drawn = 0;
  dev_ops->hv_line(top, left, bottom, right, static_cast<int16_t>(vertical));
}

// The lines at the end of positions from..to of an axis, across the
// painted rectangle (or `span` of the other axis when given).
void draw_entry_lines(const SheetAxis &axis, int from, int to, int style, bool rows,
                      const int32_t span[2]) {
  PenCache pen{-1, 1};
  const bool breaks = style == LINE_GRID && page_breaks_marked();
  for (int p = from < 0 ? 0 : from; p <= to && p < axis.count; p++) {
    const AxisEntry &e = axis.entries[p];
    const int k = breaks && (e.flags & AXIS_PAGE_END) != 0 ? LINE_PAGE_BREAK : style;
    const int answer = pen_select(&pen, k);
    const int32_t first = e.last_pixel - axis.gap + 1;
    if (rows)
      draw_band(answer, first, span[0], e.last_pixel, span[1], 0);
    else
      draw_band(answer, span[0], first, span[1], e.last_pixel, 1);
  }
}

// The heading entry's bands: the one before it (from the axis start) and
// its own trailing band.
void heading_bands(const SheetAxis &axis, int answer, bool rows, int32_t from, int32_t to) {
  const AxisEntry &h = axis.entries[0];
  const int32_t before[2] = {axis.start, h.first_pixel - 1};
  const int32_t after[2] = {h.last_pixel - axis.gap + 1, h.last_pixel};
  for (const int32_t *b : {before, after}) {
    if (rows)
      draw_band(answer, b[0], from, b[1], to, 0);
    else
      draw_band(answer, from, b[0], to, b[1], 1);
  }
}

bool style_shown(int style) {
  return (view_flags() & style_hidden_by[style]) == 0 &&
         paint_state.document->line_styles[style].color.flag != PATTERN_NONE;
}

}  // namespace

int paint_set_line_style(int style) {
  if (style < 0 || style > LINE_PAGE_BREAK || (view_flags() & style_hidden_by[style]) != 0)
    return 1;
  const LineStyle &line = paint_state.document->line_styles[style];
  dev_ops->set_pen(line.color, line.pattern, line.width);
  return paint_is_background(ColorPair{line.color, line.pattern}) ? 2 : 0;
}

void paint_row_lines(int position, int style) {
  const PaintState &ps = paint_state;
  const int32_t span[2] = {ps.painted[1], ps.painted[3]};
  draw_entry_lines(ps.tail->layout.rows, position, ps.last_row, style, true, span);
}

void paint_column_lines(int position, int style) {
  const PaintState &ps = paint_state;
  const int32_t span[2] = {ps.painted[0], ps.painted[2]};
  draw_entry_lines(ps.tail->layout.columns, position, ps.last_column, style, false, span);
}

bool paint_boundary_drawn(int is_row) {
  const SheetAxis &axis = is_row ? paint_state.tail->layout.rows : paint_state.tail->layout.columns;
  if (axis.title_count <= 0 || axis.title_count > axis.count) return false;
  if (axis.entries[axis.title_count - 1].index == -1)
    return style_shown(LINE_OUTLINE) && (view_flags() & VIEW_HEADINGS_OFF) == 0;
  const uint16_t off = is_row ? VIEW_NO_TITLE_ROWS : VIEW_NO_TITLE_COLUMNS;
  return style_shown(LINE_TITLE) && (view_flags() & off) == 0;
}

void paint_heading_lines() {
  PaintState &ps = paint_state;
  const SheetAxis &rows = ps.tail->layout.rows;
  const SheetAxis &columns = ps.tail->layout.columns;
  const int answer = paint_set_line_style(LINE_OUTLINE);
  if (answer == 1 || (answer == 2 && (ps.plain_background & 2) != 0)) return;
  reset_no_line_drawn();
  if (ps.first_row_entry->index == -1) {
    heading_bands(rows, answer, true, ps.painted[1], ps.painted[3]);
    const int32_t span[2] = {rows.entries[0].first_pixel, rows.entries[0].last_pixel - rows.gap};
    draw_entry_lines(columns, ps.first_column, ps.last_column, LINE_OUTLINE, false, span);
  }
  if (ps.first_column_entry->index == -1) {
    heading_bands(columns, answer, false, ps.painted[0], ps.painted[2]);
    const int32_t span[2] = {columns.entries[0].first_pixel,
                             columns.entries[0].last_pixel - columns.gap};
    draw_entry_lines(rows, ps.first_row, ps.last_row, LINE_OUTLINE, true, span);
  }
}

void paint_title_lines() {
  PaintState &ps = paint_state;
  const SheetAxis &rows = ps.tail->layout.rows;
  const SheetAxis &columns = ps.tail->layout.columns;
  reset_no_line_drawn();
  // Scrollable columns inside the title rows.
  const int first_title_row = rows.count > 0 && rows.entries[0].index == -1 ? 1 : 0;
  if (rows.title_count > first_title_row) {
    const int32_t span[2] = {rows.entries[first_title_row].first_pixel,
                             rows.entries[rows.title_count - 1].last_pixel};
    const int from = ps.first_column > columns.title_count ? ps.first_column : columns.title_count;
    draw_entry_lines(columns, from, ps.last_column, LINE_TITLE, false, span);
  }
  // Title columns over the painted height; the last one only when the
  // boundary after the title columns carries a title line.
  const int32_t height[2] = {ps.painted[0], ps.painted[2]};
  int last_title = columns.title_count - 1;
  if (last_title > ps.last_column) last_title = ps.last_column;
  if (last_title == columns.title_count - 1 && (view_flags() & VIEW_NO_TITLE_COLUMNS) != 0)
    last_title--;
  int from = ps.first_column;
  if (from < columns.count && columns.entries[from].index == -1) from++;
  draw_entry_lines(columns, from, last_title, LINE_TITLE, false, height);
  // The band left of the first painted column.
  if (ps.first_column == 0 || (ps.first_column == 1 && (view_flags() & VIEW_OUTLINE_HIDDEN) != 0)) {
    const AxisEntry &e = columns.entries[ps.first_column];
    const int answer = paint_set_line_style(LINE_TITLE);
    draw_band(answer, ps.painted[0], e.first_pixel - columns.gap, ps.painted[2], e.first_pixel - 1,
              1);
  }
}

void paint_grid_lines() {
  PaintState &ps = paint_state;
  const SheetAxis &rows = ps.tail->layout.rows;
  const SheetAxis &columns = ps.tail->layout.columns;
  if (rows.title_count >= rows.count || columns.title_count >= columns.count) return;
  reset_no_line_drawn();
  // Grid lines stand over the scrollable rows; they reach into the band
  // above them when no other line is drawn there.
  const AxisEntry &first_row = rows.entries[rows.title_count];
  int32_t top = first_row.first_pixel - (paint_boundary_drawn(1) ? 0 : rows.gap);
  if (top < ps.painted[0]) top = ps.painted[0];
  const int32_t span[2] = {top, ps.painted[2]};
  const int scrollable = columns.title_count;
  if (ps.first_column <= scrollable && scrollable <= ps.last_column && !paint_boundary_drawn(0)) {
    const AxisEntry &e = columns.entries[scrollable];
    const int answer = paint_set_line_style(LINE_GRID);
    draw_band(answer, span[0], e.first_pixel - columns.gap, span[1], e.first_pixel - 1, 1);
  }
  const int32_t saved_top = ps.painted[0];
  ps.painted[0] = top;
  paint_column_lines(ps.first_column > scrollable ? ps.first_column : scrollable, LINE_GRID);
  ps.painted[0] = saved_top;
}
