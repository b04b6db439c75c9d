// The lines of one painted row: grid bands the fills of a page painted
// over, the horizontal grid band at the top of the row (and under the last
// row) in runs, and the cell borders, whose vertical bands reach into the
// horizontal band above so that corners close. Every band is the axis
// gap wide, at the right or bottom end of its column or row.
#include "sheet/document.h"
#include "sheetwin/axis.h"
#include "sheetwin/paint_cells_impl.h"
#include "sheetwin/worksheet_window.h"

namespace {

struct BorderPass {
  PaintItem *items;
  uint8_t *previous;
  uint8_t *next;
  const SheetAxis *columns;
  const SheetAxis *rows;
  int first, last, row;
  int32_t column_gap, row_gap;
  int pen_style;  // the style the pen holds, -1 none
  int pen_answer;
};

BorderPass pass;

bool at_start(const SheetAxis *axis, int position) {
  return position == 0 || (position == 1 && axis->entries[0].index < 0);
}

bool breaks_shown() {
  return cells_style_shown(LINE_PAGE_BREAK) && !(cells_view_flags() & VIEW_BREAKS_UNMARKED);
}

bool row_ends_page(int position) {
  return position >= 0 && position < pass.rows->count &&
         (pass.rows->entries[position].flags & AXIS_PAGE_END);
}

bool column_ends_page(int position) {
  return position >= 0 && position < pass.columns->count &&
         (pass.columns->entries[position].flags & AXIS_PAGE_END);
}

// Style of the horizontal band above row position `below` at column q.
int horizontal_style(int below, int q) {
  const uint16_t view = cells_view_flags();
  if (at_start(pass.rows, below) && cells_style_shown(LINE_OUTLINE) && !(view & VIEW_HEADINGS_OFF))
    return LINE_OUTLINE;
  if (below < pass.rows->title_count || q < pass.columns->title_count) return LINE_TITLE;
  if (below == pass.rows->title_count && cells_style_shown(LINE_TITLE) &&
      !(view & VIEW_NO_TITLE_ROWS))
    return LINE_TITLE;
  return row_ends_page(below - 1) && breaks_shown() ? LINE_PAGE_BREAK : LINE_GRID;
}

// Style of the vertical band at the right of column position p.
int vertical_style(int p) {
  const uint16_t view = cells_view_flags();
  const int last_title = pass.columns->title_count - 1;
  if (pass.row < pass.rows->title_count || p < last_title) return LINE_TITLE;
  if (p >= 0 && p == last_title && pass.columns->entries[p].index >= 0 &&
      cells_style_shown(LINE_TITLE) && !(view & VIEW_NO_TITLE_COLUMNS))
    return LINE_TITLE;
  if (at_start(pass.columns, p + 1) && cells_style_shown(LINE_OUTLINE) &&
      !(view & VIEW_HEADINGS_OFF))
    return LINE_OUTLINE;
  return column_ends_page(p) && breaks_shown() ? LINE_PAGE_BREAK : LINE_GRID;
}

// Draws a band in `style` when the style is shown and the band meets the
// painted rectangle.
void draw_band(int style, int32_t top, int32_t left, int32_t bottom, int32_t right, int vertical) {
  const int32_t *painted = paint_state.painted;
  if (top > bottom || left > right) return;
  if (top > painted[2] || bottom < painted[0] || left > painted[3] || right < painted[1]) return;
  if (paint_state.document->line_styles[style].color.flag == PATTERN_NONE) return;
  if (style != pass.pen_style) {
    pass.pen_answer = paint_set_line_style(style);
    pass.pen_style = style;
  }
  if (pass.pen_answer == 1) return;
  dev_ops->hv_line(top, left, bottom, right, static_cast<int16_t>(vertical));
}

// Right edge, pixels, of column position p (the band left of the first
// painted column when p is before it and has no item of its own).
int32_t right_of(int p) {
  if (p < pass.first && at_start(pass.columns, pass.first))
    return pass.items[pass.first].own_left - 1;
  return pass.items[p].own_right;
}

int32_t left_of(int p) {
  if (p < pass.first && at_start(pass.columns, pass.first))
    return pass.items[pass.first].own_left - pass.column_gap;
  return pass.items[p].own_left;
}

void vertical_band(int style, int p, int32_t top, int32_t bottom) {
  const int32_t right = right_of(p);
  int32_t left = right - pass.column_gap + 1;
  if (left < left_of(p)) left = left_of(p);
  draw_band(style, top, left, bottom, right, 1);
}

// No horizontal line is drawn above row position r: it follows the
// heading (or starts the axis) and the outline is not drawn there, or it
// is the first scrollable row and the title line is not drawn there.
bool no_band_above(int r) {
  const uint16_t view = cells_view_flags();
  if (at_start(pass.rows, r)) return !cells_style_shown(LINE_OUTLINE) || (view & VIEW_HEADINGS_OFF);
  if (r == pass.rows->title_count)
    return !cells_style_shown(LINE_TITLE) || (view & VIEW_NO_TITLE_ROWS);
  return false;
}

// Overpainted vertical bands of a row drawn again (page windows only).
template <typename Flags>
void repair_row(Flags flags, const AxisEntry &row, int row_position) {
  for (int p = pass.first - 1; p <= pass.last; p++) {
    const bool border = (flags(p) & EDGE_RIGHT_BORDER) || (flags(p + 1) & EDGE_LEFT_BORDER);
    const bool marked = (flags(p) & EDGE_RIGHT_BAND) || (flags(p + 1) & EDGE_LEFT_BAND);
    if (border || !marked) continue;
    const bool page_column = column_ends_page(p) && (p >= pass.first || pass.first != 0);
    int32_t top = row.first_pixel;
    if (page_column && no_band_above(row_position)) top -= pass.row_gap;
    int32_t bottom = row.last_pixel;
    if (row_ends_page(row_position) && !page_column) bottom -= pass.row_gap;
    vertical_band(vertical_style(p), p, top, bottom);
  }
}

// Horizontal runs in the band above row position `below` (or under the
// last row), from first to one after the last painted column. `has(q)`
// says whether column q takes part; `meets(q)` whether a vertical border
// (or a page break) lies at q's left edge. Grid runs end there and stop
// short of it; border runs (a style given) go on and start one gap
// further left where one meets their first column.
template <typename Has, typename Meets>
void horizontal_runs(int32_t bottom, int32_t floor, int below, int border_style, Has has,
                     Meets meets) {
  const bool grid = border_style < 0;
  int32_t top = bottom - pass.row_gap + 1;
  if (top < floor) top = floor;
  int start = -1;
  for (int q = pass.first; q <= pass.last + 1; q++) {
    const bool title_edge = q == pass.columns->title_count && below >= pass.rows->title_count;
    if (start >= 0 && (!has(q) || (grid && (meets(q) || title_edge)))) {
      // The run ends at the right edge of its last column: the item after
      // the last painted one has no extent of its own.
      const int32_t right = pass.items[q - 1].own_right - (grid && meets(q) ? pass.column_gap : 0);
      int32_t left = pass.items[start].own_left;
      const bool widen =
          grid ? start == pass.first && (start == 0 || vertical_style(start - 1) == LINE_GRID)
               : meets(start);
      if (widen) left -= pass.column_gap;
      draw_band(grid ? horizontal_style(below, start) : border_style, top, left, bottom, right, 0);
      start = -1;
    }
    if (start < 0 && q <= pass.last && has(q)) start = q;
  }
}

// The row's own vertical border at the right end of the range meets a
// horizontal border there.
bool own_corner_after_last() {
  const uint8_t last = pass.items[pass.last].edge_flags;
  const uint8_t after = pass.items[pass.last + 1].edge_flags;
  const bool vertical = (last & EDGE_RIGHT_BORDER) || (after & EDGE_LEFT_BORDER);
  return vertical && ((last | after) & EDGE_TOP_BORDER);
}

void grid_runs_above() {
  const AxisEntry &row = pass.rows->entries[pass.row];
  const int32_t floor =
      pass.row > 0 ? pass.rows->entries[pass.row - 1].first_pixel : row.first_pixel;
  const uint8_t *prev = pass.previous;
  const PaintItem *items = pass.items;
  horizontal_runs(
      row.first_pixel - 1, floor, pass.row, -1,
      [&](int q) { return (items[q].edge_flags & EDGE_TOP_BAND) || (prev[q] & EDGE_BOTTOM_BAND); },
      [&](int q) {
        const bool border = (prev[q] & EDGE_LEFT_BORDER) || (prev[q - 1] & EDGE_RIGHT_BORDER);
        const bool page = pass.row > pass.rows->title_count && breaks_shown() &&
                          !row_ends_page(pass.row - 1) && column_ends_page(q - 1);
        return border || page || (q > pass.last && own_corner_after_last());
      });
}

void grid_runs_below() {
  const AxisEntry &row = pass.rows->entries[pass.row];
  const uint8_t *next = pass.next;
  const PaintItem *items = pass.items;
  horizontal_runs(
      row.last_pixel, row.first_pixel, pass.row + 1, -1,
      [&](int q) { return (items[q].edge_flags & EDGE_BOTTOM_BAND) != 0; },
      [&](int q) {
        const bool border = (next[q] & EDGE_LEFT_BORDER) || (next[q - 1] & EDGE_RIGHT_BORDER);
        const bool page = pass.row >= pass.rows->title_count && breaks_shown() &&
                          !row_ends_page(pass.row) && column_ends_page(q - 1);
        return border || page;
      });
}

// Vertical borders at the right of columns from..to (and at the left of
// the first painted one) over a row, reaching into the band above it
// where the horizontal border there meets them.
template <typename Flags>
void vertical_borders(Flags flags, const AxisEntry &row, int from, int to, bool left_edge) {
  auto has = [&](int p) {
    return (flags(p) & EDGE_RIGHT_BORDER) || (flags(p + 1) & EDGE_LEFT_BORDER);
  };
  auto reach = [&](int p) {
    return (flags(p + 1) & EDGE_TOP_BORDER) ? row.first_pixel - pass.row_gap : row.first_pixel;
  };
  if (left_edge && has(pass.first - 1)) {
    vertical_band(LINE_OUTLINE, pass.first - 1, reach(pass.first - 1), row.last_pixel);
  }
  for (int p = from; p <= to; p++)
    if (has(p)) vertical_band(LINE_OUTLINE, p, reach(p), row.last_pixel);
}

void border_runs_above() {
  const AxisEntry &row = pass.rows->entries[pass.row];
  const int32_t floor =
      pass.row > 0 ? pass.rows->entries[pass.row - 1].first_pixel : row.first_pixel;
  const uint8_t *prev = pass.previous;
  const PaintItem *items = pass.items;
  horizontal_runs(
      row.first_pixel - 1, floor, pass.row, LINE_OUTLINE,
      [&](int q) {
        return q <= pass.last &&
               ((items[q].edge_flags & EDGE_TOP_BORDER) || (prev[q] & EDGE_BOTTOM_BORDER));
      },
      [&](int q) {
        return (items[q].edge_flags & EDGE_LEFT_BORDER) ||
               (items[q - 1].edge_flags & EDGE_RIGHT_BORDER);
      });
}

void border_runs_below() {
  const AxisEntry &row = pass.rows->entries[pass.row];
  const uint8_t *next = pass.next;
  const PaintItem *items = pass.items;
  horizontal_runs(
      row.last_pixel, row.first_pixel, pass.row + 1, LINE_OUTLINE,
      [&](int q) {
        return q <= pass.last &&
               ((items[q].edge_flags & EDGE_BOTTOM_BORDER) || (next[q] & EDGE_TOP_BORDER));
      },
      [&](int q) {
        return (next[q] & EDGE_LEFT_BORDER) || (next[q - 1] & EDGE_RIGHT_BORDER) ||
               (items[q].edge_flags & EDGE_LEFT_BORDER) ||
               (items[q - 1].edge_flags & EDGE_RIGHT_BORDER);
      });
}

}  // namespace

void paint_row_lines_and_borders() {
  WorksheetWindowTail *tail = paint_state.tail;
  pass = BorderPass{cell_row.items,
                    cell_row.previous,
                    cell_row.next,
                    &tail->layout.columns,
                    &tail->layout.rows,
                    paint_state.first_column,
                    paint_state.last_column,
                    paint_state.row,
                    tail->layout.columns.gap,
                    tail->layout.rows.gap,
                    -1,
                    0};
  const bool last_row = pass.row == paint_state.last_row;
  const AxisEntry &row = pass.rows->entries[pass.row];
  const bool has_above = pass.row > 0;
  auto above = [](int p) { return pass.previous[p]; };
  auto own = [](int p) { return pass.items[p].edge_flags; };
  if (has_above) repair_row(above, pass.rows->entries[pass.row - 1], pass.row - 1);
  if (last_row) repair_row(own, row, pass.row);
  grid_runs_above();
  if (last_row) grid_runs_below();
  if (has_above)
    vertical_borders(above, pass.rows->entries[pass.row - 1], pass.first, pass.last, true);
  // The row's own vertical borders: all of them under the last row, else
  // only at the right end of the range, where no later row draws them.
  if (last_row) {
    vertical_borders(own, row, pass.first, pass.last, true);
  } else {
    vertical_borders(own, row, pass.last, pass.last, false);
  }
  pass.items[pass.last + 1].edge_flags &= static_cast<uint8_t>(~EDGE_TOP_BORDER);
  if (last_row) {
    pass.items[pass.last + 1].edge_flags &= static_cast<uint8_t>(~EDGE_BOTTOM_BORDER);
    pass.next[pass.last + 1] &= static_cast<uint8_t>(~EDGE_TOP_BORDER);
  }
  border_runs_above();
  if (last_row) border_runs_below();
  for (int p = -1; p <= pass.last; p++) pass.previous[p] = pass.items[p].edge_flags;
}
