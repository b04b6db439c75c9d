// Filling the front worksheet window's selection: down and right from its
// first row or column, and as a series of numbers or of listed names;
// also through the script statements.
#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "foundation/datetime.h"
#include "foundation/tests/pstr_util.h"
#include "script/run_script.h"
#include "sheet/cell_store.h"
#include "sheet/fill.h"
#include "sheet/series_fill.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/core_init.h"
#include "shell/name_list.h"

namespace {

// Worksheet cells are written through the cell store, a selection is laid directly into the
// window's tail, a fill command or script statement runs, and the cells are read back and
// compared. The commands take no document or range, so what they act on comes from the selection
// and from globals such as current_document. The name lists are global too: they are loaded once
// for the suite and shared by its tests, so a test that changes an entry has to put it back.
class FillSeriesTest : public SheetWindowTest {
 protected:
  static void SetUpTestSuite() {
    SheetWindowTest::SetUpTestSuite();
    ASSERT_EQ(load_name_list(date_month_names, DATE_MONTH_LIST_LEN, MSG_MONTH_NAMES, 1), 1);
    ASSERT_EQ(load_name_list(date_month_abbrevs, DATE_MONTH_LIST_LEN, MSG_MONTH_ABBREVS, 1), 1);
    ASSERT_EQ(load_name_list(date_weekday_names, DATE_WEEKDAY_LIST_LEN, MSG_WEEKDAY_NAMES, 1), 1);
    ASSERT_EQ(load_name_list(core_series_names, CORE_SERIES_NAME_COUNT, MSG_SERIES_NAMES, 1), 1);
  }
  // Runs in the reverse order of the set-up: the lists go before the base fixture is taken down.
  // Each length must match the one given to load_name_list.
  static void TearDownTestSuite() {
    free_name_list(date_month_names, DATE_MONTH_LIST_LEN, 1);
    free_name_list(date_month_abbrevs, DATE_MONTH_LIST_LEN, 1);
    free_name_list(date_weekday_names, DATE_WEEKDAY_LIST_LEN, 1);
    free_name_list(core_series_names, CORE_SERIES_NAME_COUNT, 1);
    SheetWindowTest::TearDownTestSuite();
  }
  void SetUp() override {
    SheetWindowTest::SetUp();
    current_document = doc_;
    sheet_ = doc_->current_sheet;
  }

  // Takes both rows first, then both columns, zero-based and inclusive: select(0, 3, 0, 1) is
  // A1..B4. The head item is overwritten whole and ranges added behind it are not released, so a
  // test that used sel_list_add calls sheetwin_clear_selection before selecting again.
  void select(int row1, int row2, int column1, int column2) {
    SelectionItem &head = tail_->sel.head;
    head = SelectionItem{};
    head.first_row = static_cast<int16_t>(row1);
    head.last_row = static_cast<int16_t>(row2);
    head.first_column = static_cast<int16_t>(column1);
    head.last_column = static_cast<int16_t>(column2);
    head.kind = SEL_ITEM_CELLS;
  }
  // A failed ASSERT here or in text() leaves only the helper; the calling test runs on and its
  // later checks fail as well.
  void number(int row, int column, double value) {
    CellImage tmpl{};
    tmpl.value.number = value;
    ASSERT_EQ(store_cell(doc_, sheet_, row, column, nullptr, &tmpl, STORE_NUMBER, 0), 1);
  }
  void text(int row, int column, const std::string &s) {
    LenString buf[PSTR_MAX_LEN + 2];
    const CellImage tmpl{};
    ASSERT_EQ(store_cell(doc_, sheet_, row, column, to_pstr(s, buf), &tmpl, STORE_TEXT, 0), 1);
  }
  // The result of the lookup is not checked: v stays 0 if no number is stored into it, so an
  // expected 0 would not prove that the cell holds one.
  double value(int row, int column) {
    double v = 0;
    cell_number_value(doc_, sheet_, row, column, &v);
    return v;
  }
  // Reads through the global cell_lookup_state, which the next lookup overwrites. The first byte
  // of the text is its length, so the string is built from t + 1 with that count. A cell without
  // text gives "".
  std::string text_at(int row, int column) {
    cell_lookup(doc_, sheet_, row, column);
    const LenString *t = cell_image_text(&cell_lookup_state.image);
    return t != nullptr ? std::string(reinterpret_cast<const char *>(t + 1), t[0]) : "";
  }

  int sheet_ = 0;
};

TEST_F(FillSeriesTest, FillDownAndRightCopyTheFirstRowAndColumn) {
  number(0, 0, 1);
  number(0, 1, 2);
  number(3, 0, 99);  // replaced
  number(0, 4, 7);
  select(0, 3, 0, 1);
  SelectionItem right{};
  right.first_row = right.last_row = 0;
  right.first_column = 4;
  right.last_column = 6;
  right.kind = SEL_ITEM_CELLS;
  ASSERT_EQ(sel_list_add(&tail_->sel.head, &right), 1);
  const int16_t changes = doc_->change_counter;

  // In A1..B4 the 99 in A4 gives way to the 1 from A1.
  ASSERT_EQ(sheet_fill_selection(1), 1);
  for (int r = 1; r <= 3; r++) {
    EXPECT_EQ(value(r, 0), 1) << r;
    EXPECT_EQ(value(r, 1), 2) << r;
  }
  cell_lookup(doc_, sheet_, 0, 5);
  EXPECT_EQ(cell_lookup_state.image.state, 0)
      << "one row of the second range: nothing to fill down";
  ASSERT_EQ(sheet_fill_selection(0), 1);
  EXPECT_EQ(value(0, 5), 7);
  EXPECT_EQ(value(0, 6), 7);
  // One step for each command, not for each range: two fills over two ranges add 2, not 4.
  EXPECT_EQ(doc_->change_counter, changes + 2);
  EXPECT_EQ(doc_->modified, 1);
  EXPECT_EQ(doc_->sheet_index[sheet_].untouched, 0);
  sheetwin_clear_selection(window_);
}

TEST_F(FillSeriesTest, NumberSeries) {
  struct Case {
    const char *what;
    int rows, columns;
    double first;
    double last;                   // < -100: the last cell is left empty
    std::vector<double> expected;  // down each column, then across
  } cases[] = {
      {"1 to 10 in a column", 10, 1, 1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"5 without a last value", 2, 3, 5, -1000, {5, 6, 7, 8, 9, 10}},
      {"one cell keeps its value", 1, 1, 3, 3, {3}},
      {"steps towards the last value", 5, 1, 0, 1, {0, 0.25, 0.5, 0.75, 1}},
  };
  // The cases share one sheet, so their order matters. "5 without a last value" needs C2 empty,
  // which holds because the case before it wrote only to column A.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    number(0, 0, c.first);
    // A number in the last cell sets the step: 0 to 1 over five cells gives (1 - 0) / 4 = 0.25.
    // Without one the step is 1.
    if (c.last > -100) number(c.rows - 1, c.columns - 1, c.last);
    select(0, c.rows - 1, 0, c.columns - 1);
    ASSERT_EQ(series_fill_selection(), 1);
    size_t k = 0;
    for (int column = 0; column < c.columns; column++) {
      for (int row = 0; row < c.rows; row++) EXPECT_EQ(value(row, column), c.expected[k++]);
    }
  }
}

TEST_F(FillSeriesTest, NameSeriesContinueFromTheFirstCell) {
  struct Case {
    const char *first;
    std::vector<std::string> expected;
  } cases[] = {
      {"oct", {"Oct", "Nov", "Dec", "Jan", "Feb"}},  // entry 0 of the months is skipped
      {"Friday", {"Friday", "Saturday", "Sunday", "Monday"}},
      {"q3", {"Q3", "Q4", "Q1"}},
      {"zzz", {}},  // in no list: counts as 1
  };
  // The first cell is rewritten as well: "oct" comes back as the list's "Oct", and "zzz" as the
  // number 1. Column C keeps texts from the case before, and the fill replaces them.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.first);
    text(0, 2, c.first);
    const int rows = c.expected.empty() ? 3 : static_cast<int>(c.expected.size());
    select(0, rows - 1, 2, 2);
    ASSERT_EQ(series_fill_selection(), 1);
    for (int row = 0; row < rows; row++) {
      if (c.expected.empty()) {
        EXPECT_EQ(value(row, 2), row + 1);
      } else {
        EXPECT_EQ(text_at(row, 2), c.expected[static_cast<size_t>(row)]);
      }
    }
  }
}

TEST_F(FillSeriesTest, NamesOverNineCharactersGetABlockOfTheirOwn) {
  LenString *saved = core_series_names[1];
  LenString buf[PSTR_MAX_LEN + 2];
  // Entry 1 follows "Q1", so the long name lands in the second cell and the series goes on with
  // "Q3" from entry 2. The buffer ends with this test while the list lives on, hence the saved
  // pointer.
  core_series_names[1] = to_pstr("Second quarter", buf);
  text(0, 3, "Q1");
  select(0, 2, 3, 3);
  ASSERT_EQ(series_fill_selection(), 1);
  // The kind is checked before text_at, whose own lookup replaces the shared state.
  cell_lookup(doc_, sheet_, 1, 3);
  EXPECT_EQ(cell_kind(cell_lookup_state.image.state), CELL_LONG_TEXT);
  EXPECT_EQ(text_at(1, 3), "Second quarter");
  EXPECT_EQ(text_at(2, 3), "Q3");
  core_series_names[1] = saved;
}

TEST_F(FillSeriesTest, TheStatementsReachTheCommands) {
  number(0, 0, 2);
  select(0, 2, 0, 0);
  EXPECT_EQ(run_script_text_ex("FILL SERIES", 1), 1);
  EXPECT_EQ(value(2, 0), 4);
  // A selection of two ranges is filled without an undo copy first.
  SelectionItem spare{};
  // A single cell far from the data has nothing to fill in either direction; it only makes the
  // selection two ranges.
  spare.first_row = spare.last_row = spare.first_column = spare.last_column = 20;
  spare.kind = SEL_ITEM_CELLS;
  number(0, 1, 8);
  select(0, 2, 1, 1);
  ASSERT_EQ(sel_list_add(&tail_->sel.head, &spare), 1);
  EXPECT_EQ(run_script_text_ex("FILL DOWN", 1), 1);
  EXPECT_EQ(value(2, 1), 8);
  sheetwin_clear_selection(window_);
  select(0, 0, 0, 2);
  ASSERT_EQ(sel_list_add(&tail_->sel.head, &spare), 1);
  EXPECT_EQ(run_script_text_ex("FILL RIGHT", 1), 1);
  EXPECT_EQ(value(0, 2), 2);
  sheetwin_clear_selection(window_);
  // FILL RIGHT has just copied the 2 from A1 over B1, so the 8 is written again to give the source
  // two different values.
  number(0, 1, 8);
  // A target wider than the source repeats it: 2, 8 over the four cells E5..H5 puts 8 in both F5
  // and H5.
  EXPECT_EQ(run_script_text_ex("FILL FROM A1..B1 TO E5..H5", 1), 1);
  EXPECT_EQ(value(4, 4), 2);
  EXPECT_EQ(value(4, 5), 8);
  EXPECT_EQ(value(4, 7), 8);
}

}  // namespace
