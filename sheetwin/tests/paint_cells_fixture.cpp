/*
 * Prepares a worksheet window with fixed colours, line widths and character width, stores cells in
 * its first sheet, and paints chosen rows through the real cell painter. The painter takes its
 * input from the global paint_state, which paint rebuilds on each call from the window's layout,
 * and its output lands in recorded_calls. The two readers at the end replay that list, turning it
 * into texts with their clip and colour, or into covered pixels. A test stores its cells, adjusts
 * styles or selection, paints and then reads; paint does not clear the list, so a test that paints
 * twice clears it in between.
 */
#include "sheetwin/tests/paint_cells_fixture.h"

#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/format_table.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"

void CellRowTest::SetUp() {
  SheetWindowTest::SetUp();
  lay_out_window();
  ASSERT_EQ(install_test_formats(doc_, 4), 1);
  doc_->formats[0].pattern_color = 0x01ffffff;  // white, solid
  doc_->formats[0].text_color = 0x01000000;     // black
  doc_->formats[1].pattern_color = 0x0100ffff;  // yellow
  doc_->formats[1].text_color = 0x01000000;
  doc_->formats[1].border_color = 0x010000ff;  // red negatives
  for (LineStyle &style : doc_->line_styles) style = LineStyle{COLOR_BLACK, COLOR_WHITE, 15};
  doc_->grid_width = 15;
  tail_->paint.cell_margin = 2;
  tail_->view.view_flags = DOC_OPTION_SHOW_VALUES;
  tail_->shown_sheet = 0;
  sheetwin_make_current(window_);
  recording_char_width = 8;
  // The axis entries count from 1 and paint passes pointers one element in, so the arrays need
  // spare elements at both ends.
  const int count = tail_->layout.columns.count + 3;
  items_.assign(count, PaintItem{});
  previous_.assign(count, 0);
  next_.assign(count, 0);
}

void CellRowTest::TearDown() {
  recording_char_width = 0;
  // The state holds pointers to the window, its tail and the document, so it is emptied before the
  // base class tears those down.
  paint_state = PaintState{};
  SheetWindowTest::TearDown();
}

void CellRowTest::put_text(int row, int column, const std::string &text, uint16_t format,
                           uint16_t style, uint8_t borders) {
  CellImage tmpl{};
  tmpl.format = format;
  tmpl.style = style;
  tmpl.marks = borders;
  ASSERT_EQ(store_cell(doc_, 0, row, column, pstr_temp(text.c_str()), &tmpl, STORE_TEXT, 0), 1);
}

void CellRowTest::put_number(int row, int column, double value, uint16_t format, uint8_t borders,
                             uint16_t style) {
  CellImage tmpl{};
  tmpl.format = format;
  tmpl.style = style;
  tmpl.marks = borders;
  // A number travels in the template's value and the text argument stays null; put_text does the
  // reverse.
  tmpl.value.number = value;
  ASSERT_EQ(store_cell(doc_, 0, row, column, nullptr, &tmpl, STORE_NUMBER, 0), 1);
}

void CellRowTest::paint(int row1, int row2, int col1, int col2) {
  SheetAxis &rows = tail_->layout.rows;
  SheetAxis &columns = tail_->layout.columns;
  paint_state = PaintState{};
  paint_state.window = window_;
  paint_state.tail = tail_;
  paint_state.document = doc_;
  // Callers count rows and columns from 0 while the layout's entries count from 1, hence the + 1
  // here and below.
  paint_state.first_row = static_cast<int16_t>(row1 + 1);
  paint_state.last_row = static_cast<int16_t>(row2 + 1);
  paint_state.first_column = static_cast<int16_t>(col1 + 1);
  paint_state.last_column = static_cast<int16_t>(col2 + 1);
  paint_state.pointer[0] = -2;
  paint_state.under_cells = ColorPair{color_spec(0xffffff, 0xff), color_spec(0xffffff, 0xff)};
  const AxisEntry &top = rows.entries[row1 + 1];
  const AxisEntry &left = columns.entries[col1 + 1];
  // The painted area begins one grid band before the first cell, so the lines above and left of it
  // belong to it.
  paint_state.painted[0] = top.first_pixel - rows.gap;
  paint_state.painted[1] = left.first_pixel - columns.gap;
  paint_state.painted[2] = rows.entries[row2 + 1].last_pixel;
  paint_state.painted[3] = columns.entries[col2 + 1].last_pixel;
  paint_state.selection_highlighted = tail_->sel.head.kind == SEL_ITEM_CELLS ? 1 : 0;
  // Cleared once per call and not per row, because the painter passes edge marks from one row to
  // the next through these arrays.
  std::fill(previous_.begin(), previous_.end(), 0);
  std::fill(next_.begin(), next_.end(), 0);
  for (int r = row1 + 1; r <= row2 + 1; r++) {
    AxisEntry &entry = rows.entries[r];
    paint_state.row = static_cast<int16_t>(r);
    paint_state.row_index = entry.index;
    paint_state.row_entry = &entry;
    const int32_t d = entry.last_pixel - (entry.first_pixel + rows.gap);
    // The text baseline lies about a quarter of the row height above the bottom. For the first
    // row, 21 to 40 with a gap of 1, d is 18 and the baseline 40 - 1 - 4 = 35.
    paint_state.baseline = entry.last_pixel - rows.gap - (d + 1) / 4;
    draw_cells_on(items_.data() + 1, previous_.data() + 1, next_.data() + 1);
  }
}

std::vector<CellRowTest::DrawnText> CellRowTest::drawn_texts() const {
  std::vector<DrawnText> out;
  std::vector<int64_t> clip;
  bool clipped = false;
  uint32_t colour = 0;
  // Colour and clip are set by earlier calls and stay in force, so they are tracked in call order
  // and copied into each text. Slot 29 ends the clip.
  for (const DeviceCall &call : recorded_calls) {
    if (call.slot == 10) colour = static_cast<uint32_t>(call.args[0]);
    if (call.slot == 25) clipped = true;
    if (call.slot == 26) clip = call.args;
    if (call.slot == 29) clipped = false, clip.clear();
    if (call.slot == 11)
      out.push_back(DrawnText{call.text, static_cast<int32_t>(call.args[0]),
                              static_cast<int32_t>(call.args[1]), static_cast<int>(call.args[2]),
                              clipped, clip, colour});
  }
  return out;
}

std::set<std::pair<int, int>> CellRowTest::line_pixels() const {
  std::set<std::pair<int, int>> out;
  for (const DeviceCall &call : recorded_calls) {
    if (call.slot != 6) continue;
    const int top = static_cast<int>(call.args[0]), left = static_cast<int>(call.args[1]);
    // The fifth argument marks a vertical line, which keeps its left column; a horizontal one
    // keeps its top row. Thickness is ignored, and the set merges pixels covered twice.
    const int bottom = call.args[4] ? static_cast<int>(call.args[2]) : top;
    const int right = call.args[4] ? left : static_cast<int>(call.args[3]);
    for (int y = top; y <= bottom; y++)
      for (int x = left; x <= right; x++) out.insert({y, x});
  }
  return out;
}
