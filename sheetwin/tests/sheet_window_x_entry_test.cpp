// Typing into a worksheet window on a real X server: the edit line shows
// the keys as they are typed, Return enters numbers, texts and formulas
// into the model, a new number changes the pixels of the formula cell that
// uses it, and a formula that does not compile stays in the edit line.
// (Named to run after the tests without a display: starting the display
// changes the screen resolution and gives new windows a toolkit side.)
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/product_record.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/text_edit.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/axis.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/new_document.h"
#include "sheetwin/window_refresh.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_pixels.h"
#include "testsupport/x_session.h"

namespace {

constexpr int kWaitMs = 5000;

class EntryX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    display_ = event_display();
    if (display_ == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    pending_error = PendingError{};
    saved_switches_ = recalc_switches;
    recalc_switches.automatic = 1;
    saved_option_ = product_record.entry_options[0];
    product_record.entry_options[0] = 1;
    ASSERT_EQ(doc_create_for_file(pstr_temp("Book"), 1, &doc_, 0, 0, 1), 1);
    doc_->auto_recalc = 1;
    const WindowRect rect{1500, 1500, 6000, 4500};  // 400 x 300 at (100, 100)
    window_ = open_worksheet_window(doc_, &rect, 0, SHEETWIN_DEFAULT_TYPE);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(
        run_until([&] { return window_->port.drawable != 0 && viewable(drawable()); }, kWaitMs));
    ASSERT_TRUE(x_drain(kWaitMs));
    select_cell(0, 0);
  }
  void TearDown() override {
    if (window_ != nullptr) worksheet_window_forget(window_);
    if (doc_ != nullptr) doc_free(doc_, 1);
    current_sheet_window = nullptr;
    recalc_switches = saved_switches_;
    product_record.entry_options[0] = saved_option_;
    pending_error = PendingError{};
  }

  Window drawable() const { return window_->port.drawable; }
  WorksheetWindowTail *tail() const { return sheetwin_tail(window_); }

  void type(const std::string &text) {
    for (char c : text) entry_key(window_, static_cast<unsigned char>(c), 0, 1);
  }
  void commit() {
    entry_key(window_, ENTRY_KEY_RETURN, 0, 1);
    update_sheet_windows(1);
    ASSERT_TRUE(x_drain(kWaitMs));
  }
  void select_cell(int row, int column) {
    sheetwin_move_cell_pointer(window_, 0xe10b, 0x4000, row, column, row, column);
    update_sheet_windows(0);
    ASSERT_TRUE(x_drain(kWaitMs));
  }
  std::string line_text() const {
    const TextEditState &t = tail()->entry.edit_line->text;
    return std::string(text_real_chars(&t), static_cast<size_t>(t.length));
  }
  std::string cell_text(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    LenString out[PSTR_MAX_LEN + 2];
    cell_to_text(doc_, DOC_OPTION_SHOW_VALUES, out, 0, row, column, 15);
    return std::string(reinterpret_cast<const char *>(out + 1), out[0]);
  }
  // The pixels of a rectangle {top, left, bottom, right} of the window.
  std::vector<uint32_t> pixels(const int32_t *r) {
    XPixels read;
    EXPECT_TRUE(
        x_read_pixels(display_, drawable(), r[1], r[0], r[3] - r[1] + 1, r[2] - r[0] + 1, &read));
    return read.rgb;
  }
  static const AxisEntry *entry_of(const SheetAxis &axis, int index) {
    for (int i = 0; i < axis.count; i++)
      if (axis.entries[i].index == index) return &axis.entries[i];
    return nullptr;
  }
  std::vector<uint32_t> cell_pixels(int row, int column) {
    const AxisEntry *r = entry_of(tail()->layout.rows, row);
    const AxisEntry *c = entry_of(tail()->layout.columns, column);
    if (r == nullptr || c == nullptr) return {};
    const int32_t rect[4] = {r->first_pixel, c->first_pixel, r->last_pixel, c->last_pixel};
    return pixels(rect);
  }

  Display *display_ = nullptr;
  WorksheetDocument *doc_ = nullptr;
  WindowRecord *window_ = nullptr;

 private:
  RecalcSwitches saved_switches_{};
  int16_t saved_option_ = 0;
};

TEST_F(EntryX, TheEditLineShowsTheTypedKeys) {
  const int32_t *line = tail()->layout.edit_text;
  const std::vector<uint32_t> before = pixels(line);
  type("12");
  ASSERT_TRUE(x_drain(kWaitMs));
  EXPECT_EQ(line_text(), "12");
  EXPECT_NE(pixels(line), before);
}

TEST_F(EntryX, ReturnEntersAndMovesDownAndFormulasFollow) {
  type("12");
  commit();
  EXPECT_EQ(cell_text(0, 0), "12");
  EXPECT_EQ(tail()->view.pointer_row, 1) << "the move-after-Return preference is set";
  type("=A1*2");
  commit();
  EXPECT_EQ(cell_text(1, 0), "24");
  const std::vector<uint32_t> showing_24 = cell_pixels(1, 0);
  select_cell(0, 0);
  type("5");
  commit();
  EXPECT_EQ(cell_text(1, 0), "10");
  ASSERT_FALSE(showing_24.empty());
  EXPECT_NE(cell_pixels(1, 0), showing_24) << "A2 shows its new value";
}

TEST_F(EntryX, TextsFailuresAndEscape) {
  type("12a");
  commit();
  EXPECT_EQ(cell_text(0, 0), "12a");
  type("\"9");
  commit();
  EXPECT_EQ(cell_text(1, 0), "9");
  cell_lookup(doc_, 0, 1, 0);
  EXPECT_NE(cell_kind(cell_lookup_state.image.state), CELL_NUMBER);
  type("=1+");
  entry_key(window_, ENTRY_KEY_RETURN, 0, 1);
  EXPECT_EQ(line_text(), "=1+") << "the formula stays in the edit line";
  EXPECT_LT(tail()->entry.edit_line->text.sel_start, tail()->entry.edit_line->text.length + 1);
  pending_error = PendingError{};
  entry_key(window_, ENTRY_KEY_ESCAPE, 0, 1);
  EXPECT_EQ(line_text(), "");
  select_cell(0, 0);
  type("zz");
  entry_key(window_, ENTRY_KEY_ESCAPE, 0, 1);
  EXPECT_EQ(line_text(), "12a") << "the cell's contents come back";
}

TEST_F(EntryX, KeysFromTheServerEnterIntoTheCells) {
  if (!xtest_ready(display_)) GTEST_SKIP() << "no XTest";
  const auto click_cell = [&](int row, int column) {
    const AxisEntry *r = entry_of(tail()->layout.rows, row);
    const AxisEntry *c = entry_of(tail()->layout.columns, column);
    ASSERT_TRUE(r != nullptr && c != nullptr);
    xtest_click(display_, drawable(), (c->first_pixel + c->last_pixel) / 2,
                (r->first_pixel + r->last_pixel) / 2, 1, 0, 300);
    ASSERT_TRUE(run_until(
        [&] { return tail()->view.pointer_row == row && tail()->view.pointer_column == column; },
        kWaitMs));
  };
  click_cell(0, 0);
  ASSERT_TRUE(xtest_type(display_, "12\r"));
  ASSERT_TRUE(run_until([&] { return cell_text(0, 0) == "12"; }, kWaitMs));
  EXPECT_TRUE(run_until([&] { return tail()->view.pointer_row == 1; }, kWaitMs))
      << "the move-after-Return preference moves the pointer down";
  ASSERT_TRUE(xtest_type(display_, "=A1*2\r"));
  ASSERT_TRUE(run_until([&] { return cell_text(1, 0) == "24"; }, kWaitMs));
  ASSERT_TRUE(x_drain(kWaitMs));
  const std::vector<uint32_t> showing_24 = cell_pixels(1, 0);
  click_cell(0, 0);
  ASSERT_TRUE(xtest_type(display_, "5\r"));
  ASSERT_TRUE(run_until([&] { return cell_text(1, 0) == "10"; }, kWaitMs));
  EXPECT_TRUE(run_until([&] { return cell_pixels(1, 0) != showing_24; }, kWaitMs))
      << "A2 shows 10 on the screen";
  click_cell(2, 0);
  ASSERT_TRUE(xtest_type(display_, "=1+\r"));
  EXPECT_TRUE(run_until([&] { return line_text() == "=1+"; }, kWaitMs))
      << "a formula that does not compile stays";
  pending_error = PendingError{};
  ASSERT_TRUE(xtest_key(display_, XK_Escape));
  EXPECT_TRUE(run_until([&] { return line_text().empty(); }, kWaitMs));
}

// A click on the sum button below a column of numbers types their sum
// into the edit line; Return enters it.
TEST_F(EntryX, TheSumButtonTypesTheSumOfTheNumbersAbove) {
  if (!xtest_ready(display_)) GTEST_SKIP() << "no XTest";
  for (const char *number : {"1", "2", "3"}) {
    type(number);
    commit();
  }
  ASSERT_EQ(tail()->view.pointer_row, 3);
  const int32_t *sum = tail()->layout.second_group;
  const int size = tail()->layout.button_size;
  xtest_click(display_, drawable(), sum[1] + size / 2, (sum[0] + sum[2]) / 2, 1, 0, 300);
  ASSERT_TRUE(run_until([&] { return line_text().rfind("=sum(", 0) == 0; }, kWaitMs))
      << line_text();
  EXPECT_NE(line_text().find("A1..A3)"), std::string::npos) << line_text();
  ASSERT_TRUE(xtest_key(display_, XK_Return));
  EXPECT_TRUE(run_until([&] { return cell_text(3, 0) == "6"; }, kWaitMs)) << cell_text(3, 0);
}

}  // namespace
