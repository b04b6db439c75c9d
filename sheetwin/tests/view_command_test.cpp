// The view command through its statements on a worksheet window: zoom and
// its limits, display parts, titles from the selection, the sheet's area,
// the view mode, text typed into the entry line, the text colour and the
// application settings, with the errors of each.
#include "sheetwin/view_command.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream_text.h"
#include "foundation/tests/pstr_util.h"
#include "objects/text_edit.h"
#include "objects/textbox_draw.h"
#include "script/run_script.h"
#include "sheet/cell_text.h"
#include "sheet/format_table.h"
#include "sheet/page_setup.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "shell/window_registry.h"

namespace {

// Runs the line; the error it posted, 0 for none.
int run(const std::string &line) {
  // Clears whatever an earlier line left, so the code returned belongs to this line alone and a
  // test can run several lines in a row.
  pending_error = PendingError{};
  run_script_text_ex(line.c_str(), 1);
  return pending_error.pending_code;
}

// The settings these tests change are globals that outlive a window, so the fixture saves two of
// them before each test and puts them back afterwards. A test that changes another global has to
// restore it itself.
class ViewCommandTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    run_layout(LAYOUT_FULL);  // the window lays itself out as the settings change
    saved_base_ = two_digit_year_base;
    saved_line_end_ = line_end_setting;
  }
  void TearDown() override {
    two_digit_year_base = saved_base_;
    line_end_setting = saved_line_end_;
    // The separator is owned heap text. Freeing it and leaving null keeps one test's separator
    // from being seen by the next.
    mem_free_and_null(&export_column_separator);
    SheetCommandTest::TearDown();
  }

  // The active entry text as a string, empty when there is no text behind it. The length comes
  // from the edit state, not from a terminator.
  std::string entry_text() {
    TextEditState *t = textbox_text(tail_->entry.active_text);
    return t != nullptr ? std::string(t->text, static_cast<size_t>(t->length)) : "";
  }
  // The selection runs from sel_start up to but not including sel_end, so equal ends give an empty
  // string. Unlike entry_text this has no null check: call it only while an entry text is active.
  std::string entry_selection() {
    TextEditState *t = textbox_text(tail_->entry.active_text);
    return std::string(t->text + t->sel_start, static_cast<size_t>(t->sel_end - t->sel_start));
  }

  int16_t saved_base_ = 0;
  int16_t saved_line_end_ = 0;
};

TEST(ViewZoomPercent, RoundsAndHoldsToItsLimits) {
  const struct {
    double z;
    int percent;
  } cases[] = {{0.1, 24}, {0.245, 25}, {1.234, 123}, {1.235, 124}, {5, 400}, {-3, 24}};
  for (const auto &c : cases) EXPECT_EQ(view_zoom_percent(c.z), c.percent) << c.z;
}

TEST_F(ViewCommandTest, ZoomGoesIntoTheWindowAndTheSheetsOwnPageSetup) {
  const struct {
    const char *line;
    int zoom;
  } cases[] = {{"VIEW ZOOM 0.1", 24}, {"VIEW ZOOM 5", 400}, {"VIEW ZOOM 1.234", 123}};
  for (const auto &c : cases) {
    // Taken anew on each turn, since the line before has already raised the counter; every zoom
    // must raise it again.
    const int16_t counter = doc_->change_counter;
    ASSERT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(tail_->view.zoom, c.zoom) << c.line;
    EXPECT_EQ(window_->port.zoom_percent, c.zoom) << c.line;
    // The checks below follow this pointer, so a missing page setup has to end the test here.
    ASSERT_NE(doc_->page_setups, nullptr);
    EXPECT_EQ(doc_->page_setups->zoom, c.zoom) << c.line;
    EXPECT_GT(doc_->change_counter, counter);
    EXPECT_EQ(doc_->modified, 1);
  }
  // The default setup gave the sheet one of its own, which took the zoom.
  EXPECT_NE(pstr_compare_nocase(doc_->page_setups->name, msg_lookup(MSG_DEFAULT_SETUP)), 0);
}

TEST_F(ViewCommandTest, DisplayPartsAreHiddenAndShownTitlesTogether) {
  const struct {
    const char *hide;
    const char *show;
    // The view_flags bits the pair of lines works on. A set bit means hidden, so HIDE sets it and
    // SHOW clears it.
    uint16_t bits;
  } cases[] = {{"VIEW HIDE GRID", "VIEW SHOW GRID", VIEW_GRID_HIDDEN},
               {"VIEW HIDE HEADINGS", "VIEW SHOW HEADINGS", VIEW_HEADINGS_OFF},
               {"VIEW HIDE TITLES", "VIEW SHOW TITLES", VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS},
               {"VIEW HIDE TABS", "VIEW SHOW TABS", VIEW_TAB_BAR_HIDDEN}};
  for (const auto &c : cases) {
    ASSERT_EQ(run(c.hide), 0) << c.hide;
    // Compared with the whole mask, not just with nonzero: titles have two bits, and hiding them
    // must set both.
    EXPECT_EQ(tail_->view.view_flags & c.bits, c.bits) << c.hide;
    ASSERT_EQ(run(c.show), 0) << c.show;
    if (c.bits == (VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS)) {
      // A window without title rows and columns keeps showing none.
      ASSERT_EQ(tail_->view.title_rows[0], BOUNDS_UNSET);
      ASSERT_EQ(tail_->view.title_columns[0], BOUNDS_UNSET);
      EXPECT_EQ(tail_->view.view_flags & c.bits, c.bits);
      EXPECT_EQ(doc_->page_setups->view_flags & c.bits, c.bits);
    } else {
      EXPECT_EQ(tail_->view.view_flags & c.bits, 0) << c.show;
    }
  }
  // The window-only bits stay out of the page setup.
  ASSERT_EQ(run("VIEW HIDE TABS"), 0);
  EXPECT_EQ(doc_->page_setups->view_flags & VIEW_TAB_BAR_HIDDEN, 0);
  ASSERT_EQ(run("VIEW HIDE GRID"), 0);
  EXPECT_EQ(doc_->page_setups->view_flags & VIEW_GRID_HIDDEN, VIEW_GRID_HIDDEN);
}

TEST_F(ViewCommandTest, TitlesComeFromTheSelection) {
  // Rows count from 0 and both ends are included, so this selects three whole rows, and the first
  // row left to scroll is 3. Whole rows say nothing about columns, which is why the title columns
  // stay unset with their bit on.
  select({rows(0, 2)});
  ASSERT_EQ(run("VIEW FREEZE"), 0);
  EXPECT_EQ(tail_->view.title_rows[0], 0);
  EXPECT_EQ(tail_->view.title_rows[1], 2);
  EXPECT_EQ(tail_->view.title_columns[0], BOUNDS_UNSET);
  EXPECT_EQ(tail_->view.view_flags & VIEW_NO_TITLE_ROWS, 0);
  EXPECT_EQ(tail_->view.view_flags & VIEW_NO_TITLE_COLUMNS, VIEW_NO_TITLE_COLUMNS);
  EXPECT_GE(tail_->view.first_row, 3) << "the scrolling rows start below the titles";

  // A block gives both; the whole sheet gives the current cell.
  select({bounds("B2", "C4")});
  // B2 to C4 is rows 1 to 3 and columns 1 to 2. The second freeze replaces the titles of the
  // first, moving the last title row from 2 to 3, and clears the columns bit that the first one
  // left set.
  ASSERT_EQ(run("VIEW FREEZE"), 0);
  EXPECT_EQ(tail_->view.title_rows[1], 3);
  EXPECT_EQ(tail_->view.title_columns[0], 1);
  EXPECT_EQ(tail_->view.title_columns[1], 2);
  EXPECT_EQ(tail_->view.view_flags & (VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS), 0);
}

TEST_F(ViewCommandTest, TheAreaIsSetInOrderAndThePointerGoesToItsStart) {
  // The corners are given in reverse on purpose. D10 is row 9, column 3 and B2 is row 1, column 1;
  // the area must come out with the smaller number first on both axes.
  ASSERT_EQ(run("VIEW AREA D10..B2"), 0);
  EXPECT_EQ(doc_->area.first_row, 1);
  EXPECT_EQ(doc_->area.last_row, 9);
  EXPECT_EQ(doc_->area.first_column, 1);
  EXPECT_EQ(doc_->area.last_column, 3);
  EXPECT_LE(doc_->scroll_last_row, 9);
  // Two separate bits, and both have to be on.
  EXPECT_EQ(tail_->view.view_flags & 0x804, 0x804);
  // Starts from values no cell has, so a call that wrote nothing back would fail the checks.
  int16_t row = -1, column = -1;
  sheetwin_cell_pointer(window_, &row, &column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
}

TEST_F(ViewCommandTest, TheViewModeSetsItsTwoBitsInWindowAndDocument) {
  // Bit 1 lies outside the mode's two bits, 2 and 4, and has to survive both changes: PRINTER
  // turns on both, 1 + 6 = 7, and METRICS leaves only 2 of them, 1 + 2 = 3.
  tail_->view.drawing_flags = 1;
  ASSERT_EQ(run("VIEW MODE PRINTER"), 0);
  EXPECT_EQ(tail_->view.drawing_flags, 7);
  EXPECT_EQ(doc_->view.drawing_flags & 6, 6);
  ASSERT_EQ(run("VIEW MODE METRICS"), 0);
  EXPECT_EQ(tail_->view.drawing_flags, 3);
}

TEST_F(ViewCommandTest, ApplicationSettings) {
  ASSERT_EQ(run("VIEW CENTURY 1950"), 0);
  EXPECT_EQ(two_digit_year_base, 1950);
  EXPECT_EQ(run("VIEW CENTURY -1"), ERR_BAD_ITEM_CODE);
  EXPECT_EQ(two_digit_year_base, 1950) << "a negative base is refused";

  ASSERT_EQ(run("VIEW SEPARATOR \";\""), 0);
  EXPECT_EQ(from_pstr(export_column_separator), ";");
  ASSERT_EQ(run("VIEW SEPARATOR \"\""), 0);
  EXPECT_EQ(from_pstr(export_column_separator), "\t") << "the empty text restores the tab";

  ASSERT_EQ(run("VIEW LINEEND CRLF"), 0);
  EXPECT_EQ(line_end_setting, 1);
  ASSERT_EQ(run("VIEW LINEEND LF"), 0);
  EXPECT_EQ(line_end_setting, 0);

  ASSERT_EQ(run("VIEW COLOR 255"), 0);
  // Only the low 24 bits hold the colour compared here, so the top byte is masked off.
  EXPECT_EQ(doc_->formats[0].text_color & 0xffffff, 255u);
  // With DEFAULT the line changes the colour for new documents, a global the fixture does not
  // save, so it is put back below.
  ColorSpec saved = new_document_text_color;
  ASSERT_EQ(run("VIEW COLOR 65280 DEFAULT"), 0);
  EXPECT_EQ(color_spec_rgb(new_document_text_color), 65280u);
  new_document_text_color = saved;

  // Handed to view_command as bytes, the operation first and its operand after it, without going
  // through a statement.
  const uint8_t word[] = {VIEW_SET_WORD, 5};
  EXPECT_EQ(view_command(word), 1);
  EXPECT_EQ(view_setting_word, 5);
  view_setting_word = 0;
}

TEST_F(ViewCommandTest, ChoosingAToolWithoutAToolSet) {
  // Called directly, a failure shows as a result of 0 with the reason in pending_error, where
  // success returns 1.
  const uint8_t tool[] = {VIEW_SET_TOOL, 1};
  EXPECT_EQ(view_command(tool), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NO_TOOL_SET);
}

// Without an entry in progress the insertion starts a formula, as if "="
// had been typed; then it goes into the entry that is in progress.
TEST_F(ViewCommandTest, InsertedFunctionCallsLeaveTheirArgumentPlaceSelected) {
  ASSERT_EQ(tail_->entry.active_text, tail_->entry.edit_line) << "typing goes to the entry line";
  ASSERT_FALSE(entry_in_progress(window_));
  ASSERT_EQ(run("VIEW INSERT \"SUM()\""), 0);
  ASSERT_NE(tail_->entry.active_text, nullptr);
  EXPECT_EQ(entry_text(), "=SUM()");
  TextEditState *t = textbox_text(tail_->entry.active_text);
  // In "=SUM()" position 5 lies between the parentheses. Both ends are equal, so this is a bare
  // insertion point.
  EXPECT_EQ(t->sel_start, 5);
  EXPECT_EQ(t->sel_end, 5);
  // The listed texts are joined and go in at position 5, between "=SUM(" and ")". The argument
  // name is left selected, so that typing replaces it.
  ASSERT_EQ(run("VIEW INSERT LIST \"+MAX(\", \"range)\""), 0);
  EXPECT_EQ(entry_text(), "=SUM(+MAX(range))");
  EXPECT_EQ(entry_selection(), "range");
}

// No worksheet window is opened here, so each line must stop with an error.
class ViewWithoutWindowsTest : public BuiltCommandsTest {};

TEST_F(ViewWithoutWindowsTest, FrontAndActiveWindowsAreNeeded) {
  const struct {
    const char *line;
    int error;
  } cases[] = {{"VIEW ZOOM 1", ERR_NO_DOCUMENT},      {"VIEW FREEZE", ERR_NO_DOCUMENT},
               {"VIEW HIDE GRID", ERR_NO_DOCUMENT},   {"VIEW AREA A1..B2", ERR_NO_DOCUMENT},
               {"VIEW MOVE (10, 10)", ERR_NO_WINDOW}, {"VIEW SIZE (10, 10)", ERR_NO_WINDOW},
               {"VIEW MAXIMIZE", ERR_NO_WINDOW},      {"VIEW TILE", ERR_NO_WINDOW},
               {"VIEW INSERT \"x\"", ERR_NO_WINDOW}};
  // Lines that work on the sheet report the missing document; those that work on a window, typing
  // into its entry included, report the missing window.
  for (const auto &c : cases) EXPECT_EQ(run(c.line), c.error) << c.line;
  pending_error = PendingError{};
}

}  // namespace
