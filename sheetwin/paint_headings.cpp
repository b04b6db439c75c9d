// The heading cells of the painted range: backgrounds in merged runs of
// one style (highlighted under whole selected rows and columns), then the
// labels, centred, clipped only when they do not fit.
#include <algorithm>

#include "graphics/display_colours.h"
#include "graphics/port.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/index_label.h"
#include "sheetwin/paint_impl.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"

namespace {

constexpr int16_t WHOLE_FIRST = 0;

// Which headings the selection highlights.

bool item_whole_columns(const SelectionItem &item) {
  return item.kind == SEL_ITEM_CELLS && item.first_row == WHOLE_FIRST &&
         item.last_row == SHEET_LAST_ROW;
}
bool item_whole_rows(const SelectionItem &item) {
  return item.kind == SEL_ITEM_CELLS && item.first_column == WHOLE_FIRST &&
         item.last_column == SHEET_LAST_COLUMN;
}

bool titles_selected() {
  for (const SelectionItem *i = &paint_state.tail->sel.head; i != nullptr; i = i->next)
    if (i->kind == SEL_ITEM_TITLES) return true;
  return false;
}

// A heading cell at `row` and `column` (one of them -1; both: the corner).
bool heading_highlighted(int row, int column) {
  if (!paint_state.selection_highlighted) return false;
  for (const SelectionItem *i = &paint_state.tail->sel.head; i != nullptr; i = i->next) {
    if (i->kind == SEL_ITEM_TITLES) return true;
    const bool columns = item_whole_columns(*i);
    const bool rows = item_whole_rows(*i);
    if (row == -1 && column == -1) {
      if (columns && rows) return true;
    } else if (row == -1) {
      if (columns && column >= i->first_column && column <= i->last_column) return true;
    } else if (rows && row >= i->first_row && row <= i->last_row) {
      return true;
    }
  }
  return false;
}

void set_area(const AxisEntry &row, const AxisEntry &column) {
  paint_state.area[0] = row.first_pixel;
  paint_state.area[1] = column.first_pixel;
  paint_state.area[2] = row.last_pixel;
  paint_state.area[3] = column.last_pixel;
}

// Fills a run of heading cells, cut at the painted rectangle (the last
// entry may reach past the window).
void fill_run(const int32_t run[4], int16_t style) {
  PaintState &ps = paint_state;
  ps.area[0] = run[0];
  ps.area[1] = run[1];
  ps.area[2] = std::min(run[2], ps.painted[2]);
  ps.area[3] = std::min(run[3], ps.painted[3]);
  ps.fill_style = style;
  paint_fill_area();
}

// A walk over the heading cells of one heading line: the fixed entry of
// the other axis and the range of positions along it.
struct HeadingLine {
  AxisEntry *fixed;  // the heading entry of the other axis
  SheetAxis *along;
  int from, to;
  bool is_row_heading;  // walking rows (the heading column)
};

// Pass 1 over one line: merged fills, heading flags.
void fill_line(const HeadingLine &line) {
  PaintState &ps = paint_state;
  int32_t run[4] = {0, 0, -1, -1};
  int16_t run_style = FILL_NONE;
  for (int p = line.from; p <= line.to; p++) {
    AxisEntry &e = line.along->entries[p];
    const bool lit =
        line.is_row_heading ? heading_highlighted(e.index, -1) : heading_highlighted(-1, e.index);
    if (lit)
      e.flags |= AXIS_HEADING_HILITED;
    else
      e.flags &= static_cast<uint16_t>(~AXIS_HEADING_HILITED);
    const int16_t style = lit ? FILL_SELECTED : FILL_HEADING;
    if (line.is_row_heading)
      set_area(e, *line.fixed);
    else
      set_area(*line.fixed, e);
    if (style == run_style) {
      run[2] = ps.area[2];
      run[3] = ps.area[3];
      continue;
    }
    const int32_t next[4] = {ps.area[0], ps.area[1], ps.area[2], ps.area[3]};
    if (run_style != FILL_NONE) fill_run(run, run_style);
    for (int i = 0; i < 4; i++) run[i] = next[i];
    run_style = style;
  }
  if (run_style != FILL_NONE) fill_run(run, run_style);
}

// Pass 2 over one line: the labels, the font re-selected when the text
// colour changes.
void label_line(const HeadingLine &line, bool titles, int *font_choice) {
  PaintState &ps = paint_state;
  const SheetAxis &rows = ps.tail->layout.rows;
  const SheetAxis &columns = ps.tail->layout.columns;
  const bool letters = ps.document->reference_style == REF_STYLE_A1 && !line.is_row_heading;
  for (int p = line.from; p <= line.to; p++) {
    const AxisEntry &e = line.along->entries[p];
    if (e.index < 0) continue;  // the corner has no label
    const int choice = titles || (e.flags & AXIS_HEADING_HILITED) != 0 ? 1 : 0;
    if (choice != *font_choice) {
      *font_choice = choice;
      ps.font.text_color =
          choice ? display_colours.selection_text : ps.document->heading_font.color;
      dev_ops->set_font(&ps.font);
    }
    LenString label[INDEX_LABEL_MAX + 1];
    ps.text = index_label(label, e.index, letters);
    if (line.is_row_heading)
      set_area(e, *line.fixed);
    else
      set_area(*line.fixed, e);
    const int32_t w = dev_ops->text_width(ps.text);
    const int32_t h = dev_ops->font_body_height();
    ps.text_right = (w + (ps.area[3] - columns.gap) + ps.area[1]) >> 1;
    ps.text_left = ps.text_right - w + 1;
    ps.baseline = (h + (ps.area[2] - rows.gap) + ps.area[0]) >> 1;
    paint_heading_text(h);
    ps.text = nullptr;
  }
}

}  // namespace

void paint_headings() {
  PaintState &ps = paint_state;
  SheetLayout &layout = ps.tail->layout;
  Port *port = current_port;
  const int16_t saved_force = ps.force_fill;
  if (layout.continuous) ps.force_fill = 1;
  const uint8_t saved_scaling = port != nullptr ? port->text_attributes[1] : 0;
  if (port != nullptr) port->text_attributes[1] = layout.continuous ? 1 : 2;

  const FontSpec &heading = ps.document->heading_font;
  ps.font = FontRequest{heading.color, heading.size, 0, static_cast<uint8_t>(heading.style),
                        heading.name};
  dev_ops->set_font(&ps.font);

  HeadingLine lines[2];
  int count = 0;
  const bool heading_row = ps.first_row_entry->index == -1;
  const bool heading_column = ps.first_column_entry->index == -1;
  if (heading_row)
    lines[count++] =
        HeadingLine{ps.first_row_entry, &layout.columns, ps.first_column, ps.last_column, false};
  if (heading_column) {
    // The corner belongs to the heading row when that is painted.
    const int from = heading_row ? ps.first_row + 1 : ps.first_row;
    if (from <= ps.last_row)
      lines[count++] = HeadingLine{ps.first_column_entry, &layout.rows, from, ps.last_row, true};
  }
  for (int i = 0; i < count; i++) fill_line(lines[i]);
  if (heading_row && heading_column) {
    // The corner is walked by the heading row; give it its row mark too.
    if (heading_highlighted(-1, -1))
      layout.rows.entries[0].flags |= AXIS_HEADING_HILITED;
    else
      layout.rows.entries[0].flags &= static_cast<uint16_t>(~AXIS_HEADING_HILITED);
  }
  const bool titles = titles_selected();
  int font_choice = 0;
  for (int i = 0; i < count; i++) label_line(lines[i], titles, &font_choice);

  if (port != nullptr) port->text_attributes[1] = saved_scaling;
  ps.force_fill = saved_force;
}

void paint_heading_text(int32_t height) {
  const PaintState &ps = paint_state;
  const bool fits = ps.baseline - height >= ps.area[0] && ps.baseline <= ps.area[2] + 1 &&
                    ps.text_left >= ps.area[1] && ps.text_right <= ps.area[3];
  if (fits) {
    dev_ops->pstring_at(ps.baseline, ps.text_left, ps.text);
    return;
  }
  dev_ops->push_clip();
  dev_ops->clip_rect(ps.area[0], ps.area[1], ps.area[2], ps.area[3]);
  dev_ops->pstring_at(ps.baseline, ps.text_left, ps.text);
  dev_ops->pop_clip();
}
