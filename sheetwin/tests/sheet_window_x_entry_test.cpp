// Typing into a worksheet window on a real X server: the edit line shows
// the keys as they are typed, Return enters numbers, texts and formulas
// into the model, a new number changes the pixels of the formula cell that
// uses it, and a formula that does not compile stays in the edit line. A
// press in the edit line puts the caret where it was pressed, so a cell's
// text is edited in place, and the edit line repaints whole when the
// current cell changes.
// (Named to run after the tests without a display: starting the display
// changes the screen resolution and gives new windows a toolkit side.)
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/product_record.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_caret.h"
#include "objects/text_edit.h"
#include "script/run_script.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/clip.h"
#include "sheet/doc_attach_file.h"
#include "sheet/repaint.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/axis.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/caret.h"
#include "shell/dialog_window.h"
#include "shell/ui_init_defaults.h"
#include "shell/window_kinds.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_pixels.h"
#include "testsupport/x_session.h"

namespace {

class EntryX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    display_ = event_display();
    if (display_ == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    ui_fill_defaults(nullptr, 0);  // the colour pairs new documents start from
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
        run_until([&] { return window_->port.drawable != 0 && viewable(drawable()); }, kXWaitMs));
    ASSERT_TRUE(x_drain(kXWaitMs));
    select_cell(0, 0);
  }
  void TearDown() override {
    if (window_ != nullptr) worksheet_window_forget(window_);
    if (doc_ != nullptr) doc_free(doc_, 1);
    sheetwin_make_current(nullptr);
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
    ASSERT_TRUE(x_drain(kXWaitMs));
  }
  void select_cell(int row, int column) {
    sheetwin_move_cell_pointer(window_, 0xe10b, 0x4000, row, column, row, column);
    update_sheet_windows(0);
    ASSERT_TRUE(x_drain(kXWaitMs));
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
  // A click of the server's pointer on the cell; waits until it is the
  // current cell.
  void click_cell(int row, int column) {
    const AxisEntry *r = entry_of(tail()->layout.rows, row);
    const AxisEntry *c = entry_of(tail()->layout.columns, column);
    ASSERT_TRUE(r != nullptr && c != nullptr);
    xtest_click(display_, drawable(), (c->first_pixel + c->last_pixel) / 2,
                (r->first_pixel + r->last_pixel) / 2, 1, 0, 300);
    ASSERT_TRUE(run_until(
        [&] { return tail()->view.pointer_row == row && tail()->view.pointer_column == column; },
        kXWaitMs));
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
  ASSERT_TRUE(x_drain(kXWaitMs));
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

// A formula in view shows the value its inputs give it: the cells that a
// recalculation changes are repainted, not only the cell typed into.
TEST_F(EntryX, AFormulaInViewShowsTheValueOfItsNewInputs) {
  type("1");
  commit();
  type("2");
  commit();
  type("=A1+A2");
  commit();
  select_cell(0, 0);
  type("5");
  commit();
  ASSERT_EQ(cell_text(2, 0), "7");
  const std::vector<uint32_t> shown = cell_pixels(2, 0);
  ASSERT_FALSE(shown.empty());
  XClearArea(display_, drawable(), 0, 0, 0, 0, True);
  ASSERT_TRUE(x_drain(kXWaitMs));
  EXPECT_TRUE(shown == cell_pixels(2, 0)) << "A3 shows what a full repaint shows";
}

// A window that opens on a document shows its current cell's contents in
// the edit line at once, before any move.
TEST_F(EntryX, AWindowOpensShowingItsCurrentCellInTheEditLine) {
  type("hello");
  commit();
  const WindowRect rect{1800, 1800, 6000, 4500};
  WindowRecord *second = open_worksheet_window(doc_, &rect, 0, SHEETWIN_DEFAULT_TYPE);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(run_until(
      [&] { return second->port.drawable != 0 && viewable(second->port.drawable); }, kXWaitMs));
  update_sheet_windows(0);
  const TextEditState &t = sheetwin_tail(second)->entry.edit_line->text;
  EXPECT_EQ(std::string(text_real_chars(&t), static_cast<size_t>(t.length)), "hello");
  worksheet_window_forget(second);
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
  click_cell(0, 0);
  ASSERT_TRUE(xtest_type(display_, "12\r"));
  ASSERT_TRUE(run_until([&] { return cell_text(0, 0) == "12"; }, kXWaitMs));
  EXPECT_TRUE(run_until([&] { return tail()->view.pointer_row == 1; }, kXWaitMs))
      << "the move-after-Return preference moves the pointer down";
  ASSERT_TRUE(xtest_type(display_, "=A1*2\r"));
  ASSERT_TRUE(run_until([&] { return cell_text(1, 0) == "24"; }, kXWaitMs));
  ASSERT_TRUE(x_drain(kXWaitMs));
  const std::vector<uint32_t> showing_24 = cell_pixels(1, 0);
  click_cell(0, 0);
  ASSERT_TRUE(xtest_type(display_, "5\r"));
  ASSERT_TRUE(run_until([&] { return cell_text(1, 0) == "10"; }, kXWaitMs));
  EXPECT_TRUE(run_until([&] { return cell_pixels(1, 0) != showing_24; }, kXWaitMs))
      << "A2 shows 10 on the screen";
  click_cell(2, 0);
  ASSERT_TRUE(xtest_type(display_, "=1+\r"));
  EXPECT_TRUE(run_until([&] { return line_text() == "=1+"; }, kXWaitMs))
      << "a formula that does not compile stays";
  pending_error = PendingError{};
  ASSERT_TRUE(xtest_key(display_, XK_Escape));
  EXPECT_TRUE(run_until([&] { return line_text().empty(); }, kXWaitMs));
}

// A press in the edit line, on its text or lower in the box, puts the
// caret where it was pressed across; typing then edits the cell's text in
// place, and Return enters the edited text.
TEST_F(EntryX, APressInTheEditLinePutsTheCaretThereAndTypingEditsInPlace) {
  if (!xtest_ready(display_)) GTEST_SKIP() << "no XTest";
  const std::string text = "hello world";
  type(text);
  commit();
  select_cell(0, 0);
  const int32_t *line = tail()->layout.edit_text;
  const TextEditState &edit = tail()->entry.edit_line->text;
  ASSERT_GT(edit.view_last, 0);
  // Three quarters into the first word, in the middle of the text's line
  // and in the middle of the box (below the line).
  const int h = line[1] + edit.text_rect[1] +
                text_twips_to_pixels(edit.view_lines[0].pieces[0].width, false) * 3 / 4;
  const int on_text =
      line[0] + edit.text_rect[0] + text_twips_to_pixels(edit.view_lines[1].top, true) / 2;
  const int below_text = (line[0] + line[2]) / 2;
  std::string edited;
  for (const int v : {on_text, below_text}) {
    SCOPED_TRACE(v == on_text ? "on the text" : "below the text");
    entry_key(window_, ENTRY_KEY_ESCAPE, 0, 1);  // the cell's text again
    xtest_click(display_, drawable(), h, v, 1, 0, 300);
    ASSERT_TRUE(xtest_type(display_, "X"));
    ASSERT_TRUE(run_until([&] { return line_text().size() == text.size() + 1; }, kXWaitMs))
        << line_text();
    const size_t at = line_text().find('X');
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, 0u);
    EXPECT_LT(at, text.find(' '));
    EXPECT_EQ(line_text(), text.substr(0, at) + "X" + text.substr(at));
    if (!edited.empty()) {
      EXPECT_EQ(line_text(), edited) << "the same caret at both heights";
    }
    edited = line_text();
  }
  ASSERT_TRUE(xtest_type(display_, "\r"));
  EXPECT_TRUE(run_until([&] { return cell_text(0, 0) == edited; }, kXWaitMs)) << cell_text(0, 0);
}

// A move to another cell repaints the whole edit line: nothing of the
// text shown before stays under the new one and no caret is left behind.
// What the line shows must be what a full repaint of it shows.
TEST_F(EntryX, TheEditLineRepaintsWholeWhenTheCurrentCellChanges) {
  if (!xtest_ready(display_)) GTEST_SKIP() << "no XTest";
  win_mark_focus(window_);  // the caret shows in the focused window
  const int32_t *line = tail()->layout.edit_text;
  const auto shown_as_repainted = [&] {
    caret_blink(0);
    EXPECT_TRUE(x_drain(kXWaitMs));
    const std::vector<uint32_t> shown = pixels(line);
    XClearArea(display_, drawable(), line[1], line[0], line[3] - line[1] + 1, line[2] - line[0] + 1,
               True);
    EXPECT_TRUE(x_drain(kXWaitMs));
    EXPECT_TRUE(shown == pixels(line)) << "the line shows '" << line_text() << "'";
    return shown;
  };
  type("hello world");
  commit();
  ASSERT_EQ(tail()->view.pointer_row, 1);
  ASSERT_TRUE(xtest_type(display_, "30"));
  ASSERT_TRUE(run_until([&] { return line_text() == "30"; }, kXWaitMs));
  caret_blink(0);
  ASSERT_TRUE(xtest_key(display_, XK_Down));
  ASSERT_TRUE(run_until([&] { return tail()->view.pointer_row == 2; }, kXWaitMs));
  EXPECT_EQ(line_text(), "");
  const std::vector<uint32_t> empty = shown_as_repainted();
  ASSERT_TRUE(xtest_key(display_, XK_Up));
  ASSERT_TRUE(xtest_key(display_, XK_Up));
  ASSERT_TRUE(run_until([&] { return tail()->view.pointer_row == 0; }, kXWaitMs));
  EXPECT_EQ(line_text(), "hello world");
  EXPECT_TRUE(shown_as_repainted() != empty) << "the line shows the new text";
}

// While a cell's entry is open the edit statements work on the selection
// of its text and leave the cells and the cell clipboard alone; so does
// Shift+Insert, which pastes.
TEST_F(EntryX, EditStatementsWorkOnTheOpenEntryNotOnTheCells) {
  type("kept");
  commit();
  select_cell(0, 0);
  type("hello world");
  TextEditState &edit = tail()->entry.edit_line->text;
  const auto clipboard = [] {
    int32_t length = 0;
    char *chars = clip_get(&length, CLIP_TEXT, 0);
    const std::string text =
        chars != nullptr ? std::string(chars, static_cast<size_t>(length)) : "";
    mem_free_and_null(&chars);
    return text;
  };
  const struct {
    const char *statement;
    int32_t from, to;
    const char *line, *clipboard;
  } steps[] = {
      {"COPY", 6, 11, "hello world", "world"},
      {"CUT", 0, 6, "world", "hello "},
      {"PASTE", 5, 5, "worldhello ", "hello "},
      {"CLEAR", 0, 5, "hello ", "hello "},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.statement);
    text_set_selection(&edit, step.from, step.to, window_->controls.draw_hook);
    run_script_text(step.statement);
    EXPECT_EQ(line_text(), step.line);
    EXPECT_EQ(clipboard(), step.clipboard);
  }
  EXPECT_EQ(cell_text(0, 0), "kept") << "the cell waits for Return";
  if (xtest_ready(display_)) {
    text_set_selection(&edit, 0, 0, window_->controls.draw_hook);
    ASSERT_TRUE(xtest_key(display_, XK_Insert, ShiftMask));
    EXPECT_TRUE(run_until([&] { return line_text() == "hello hello "; }, kXWaitMs)) << line_text();
  }
  const std::string entered = line_text();
  commit();
  EXPECT_EQ(cell_text(0, 0), entered) << "Return enters the edited text";
  clip_release();
}

// In a dialog the edit statements work on its focused text box, not on
// the cells of the worksheet behind it.
TEST_F(EntryX, EditStatementsInADialogWorkOnItsFocusedTextBox) {
  type("kept");
  commit();
  const uint16_t saved_options = window_options;
  window_options |= WINOPT_DIALOGS_MAY_CLOSE;
  ASSERT_EQ(run_script_text("DIALOG DEFINE MODELESS \"Edit\" (-1, -1) (4320, 2160)\r"
                            "CONTROL TEXTBOX (100, 100) (4200, 600)\r"
                            "DIALOG OPEN"),
            1);
  WindowRecord *dialog = first_window_of_kind(WINDOW_KIND_MODELESS_DIALOG);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(run_until(
      [&] { return dialog->port.drawable != 0 && viewable(dialog->port.drawable); }, kXWaitMs));
  ASSERT_EQ(find_window(WIN_SELECT_ACTIVE), dialog);
  ControlRecord *box = dialog->controls.first->control;
  ctl_set_focus(&dialog->controls, box, 1);
  const ControlDrawHook hook = dialog->controls.draw_hook;
  ASSERT_EQ(text_set_text(&box->text, "one two", 7, hook), 1);
  const auto box_text = [&] {
    return std::string(text_real_chars(&box->text), static_cast<size_t>(box->text.length));
  };
  const struct {
    const char *statement;
    int32_t from, to;
    const char *text;
  } steps[] = {{"CUT", 3, 7, "one"}, {"PASTE", 0, 0, " twoone"}, {"CLEAR", 0, 4, "one"}};
  for (const auto &step : steps) {
    SCOPED_TRACE(step.statement);
    text_set_selection(&box->text, step.from, step.to, hook);
    run_script_text(step.statement);
    EXPECT_EQ(box_text(), step.text);
  }
  EXPECT_EQ(cell_text(0, 0), "kept");
  close_window(dialog, 0);
  window_options = saved_options;
  clip_release();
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
  ASSERT_TRUE(run_until([&] { return line_text().rfind("=sum(", 0) == 0; }, kXWaitMs))
      << line_text();
  EXPECT_NE(line_text().find("A1..A3)"), std::string::npos) << line_text();
  ASSERT_TRUE(xtest_key(display_, XK_Return));
  EXPECT_TRUE(run_until([&] { return cell_text(3, 0) == "6"; }, kXWaitMs)) << cell_text(3, 0);
}

}  // namespace
