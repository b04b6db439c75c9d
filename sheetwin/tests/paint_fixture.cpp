/*
 * Sets up the window for tests of the whole painter and sorts its recorded calls by slot, pen and
 * fill. Each line style and heading part gets a colour of its own, so a recorded colour word alone
 * tells which part of the painter drew something. The update region is the recording one, with its
 * needs-paint answer taken from expose_pending.
 */
#include "sheetwin/tests/paint_fixture.h"

#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheetwin/entry_window.h"

int PaintTest::expose_pending = 0;

void PaintTest::SetUp() {
  SheetWindowTest::SetUp();
  lay_out_window();
  update_ = recording_update_ops();
  // A lambda without captures fits the plain function slot, which is why expose_pending is static;
  // TearDown must reset it for the next test.
  update_.needs_paint = [](int32_t, int32_t, int32_t, int32_t) { return expose_pending; };
  update_ops = &update_;
  // The order must match the line style indexes: outline, title, grid, page break.
  const ColorSpec pens[4] = {kOutline, kTitle, kGrid, kBreak};
  for (int i = 0; i < 4; i++) doc_->line_styles[i] = LineStyle{pens[i], COLOR_WHITE, 15};
  doc_->heading_color = kHeadingFill;
  doc_->heading_background = color_spec_word(COLOR_WHITE);
  doc_->heading_font.color = kHeadingText;
  doc_->reference_style = REF_STYLE_A1;
  doc_->grid_width = 15;
  tail_->view.view_flags = 0;
  doc_->formats[0].pattern_color = color_spec_word(COLOR_WHITE);
  doc_->formats[0].background_color = color_spec_word(COLOR_WHITE);
  saved_metric_ = recording_metric;
  recording_metric = 8;
}

void PaintTest::TearDown() {
  recording_metric = saved_metric_;
  expose_pending = 0;
  paint_extra_flags = 0;
  SheetWindowTest::TearDown();
}

std::vector<DeviceCall> PaintTest::calls(int slot) {
  std::vector<DeviceCall> out;
  for (const DeviceCall &c : recorded_calls)
    if (c.slot == slot) out.push_back(c);
  return out;
}

std::vector<std::vector<int64_t>> PaintTest::lines_in(ColorSpec pen) {
  std::vector<std::vector<int64_t>> out;
  // -1 equals no colour word, so lines before the first pen call are left out.
  int64_t current = -1;
  for (const DeviceCall &c : recorded_calls) {
    if (c.slot == 4) current = c.args[0];
    if (c.slot == 6 && current == color_spec_word(pen)) out.push_back(c.args);
  }
  return out;
}

std::vector<std::vector<int64_t>> PaintTest::fills_in(ColorSpec fill) {
  std::vector<std::vector<int64_t>> out;
  int64_t current = -1;
  for (const DeviceCall &c : recorded_calls) {
    if (c.slot == 5) current = c.args[0];
    if (c.slot == 31 && current == color_spec_word(fill))
      out.push_back({c.args[0], c.args[1], c.args[2], c.args[3]});
  }
  return out;
}

std::vector<std::string> PaintTest::texts() {
  std::vector<std::string> out;
  for (const DeviceCall &c : recorded_calls)
    if (c.slot == 23) out.push_back(c.text);
  return out;
}
