// The data grid on a real worksheet: labels, title and series found in the
// charted block, values and names read from the cells, hand-made layouts,
// storing, and the live link from cells and edits to its observers.
#include "vt/lib/data_grid.h"

#include <gtest/gtest.h>

#include "sheet/block_copy.h"
#include "sheet/cell_copy.h"
#include "sheet/cell_store.h"
#include "sheet/color_spec.h"
#include "sheet/format_family.h"
#include "sheet/format_table.h"
#include "sheet/range_walk.h"
#include "vt/graphics/font.h"
#include "vt/tests/grid_fixture.h"

namespace vt_test {
namespace {

// B2:E6 with B2 empty, names in C2:E2 and B3:B6, numbers in C3:E6.
class DataGridTest : public GridSheetTest {
 protected:
  // Each number encodes its place, ten times the month's position plus the name's column offset,
  // so a wrong row or column shows in the value. South in March is 10 * 3 + 1 = 31, in D5. Tests
  // that type into the block replace these values.
  void SetUp() override {
    GridSheetTest::SetUp();
    const char *names[] = {"North", "South", "East"};
    const char *months[] = {"Jan", "Feb", "Mar", "Apr"};
    for (int c = 0; c < 3; c++) enter(1, 2 + c, names[c]);
    for (int r = 0; r < 4; r++) {
      enter(2 + r, 1, months[r]);
      for (int c = 0; c < 3; c++) enter(2 + r, 2 + c, std::to_string(10 * (r + 1) + c));
    }
  }
  // Builds the grid over B2:E6 with orientation `o`.
  void build(VtDataGrid &grid, int o) {
    grid.SetSourceRange(kBlock, doc_);
    grid.SetOrientation(o);
  }
  // The status of GetSeriesRange is dropped, so check the series count first where a bad `n` is
  // possible.
  static GridRangeRecord series(const VtDataGrid &grid, int n) {
    GridRangeRecord r{};
    grid.GetSeriesRange(n, &r);
    return r;
  }
  static std::string text(const VtString *s) { return s != nullptr ? s->GetText() : "(null)"; }
  // The -1 stands for a missing value or a failed read. No number in the block is negative, so it
  // can't be mistaken for a cell's content.
  static double number(VtValue *v) {
    double d = -1;
    if (v != nullptr) v->GetDouble(&d);
    return d;
  }

  // The fields run first row, last row, first column, last column, zero based with both ends
  // included: rows 1 to 5 are sheet rows 2 to 6, and columns 1 to 4 are B to E.
  static constexpr GridRangeRecord kBlock = {1, 5, 1, 4, 0};
};

TEST_F(DataGridTest, SeriesInColumnsFindBothLabels) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  EXPECT_TRUE(grid.HasCategoryLabels());
  EXPECT_TRUE(grid.HasSeriesLabels());
  GridRangeRecord r{};
  grid.GetCategoryLabelRangeRecord(&r);
  EXPECT_EQ(r, (GridRangeRecord{2, 5, 1, 1, 0}));
  grid.GetSeriesLabelRangeRecord(&r);
  EXPECT_EQ(r, (GridRangeRecord{1, 1, 2, 4, 0}));
  grid.GetTitleRangeRecord(&r);
  EXPECT_EQ(r, (GridRangeRecord{0, 1, 0, 0, 0})) << "an empty corner is no title";
  ASSERT_EQ(grid.GetSeriesCount(), 3);
  EXPECT_EQ(grid.GetPointCount(), 4);
  for (int n = 0; n < 3; n++) {
    EXPECT_EQ(series(grid, n),
              (GridRangeRecord{2, 5, static_cast<int16_t>(2 + n), static_cast<int16_t>(2 + n), 0}));
  }
  grid.GetDataRangeRecord(&r);
  EXPECT_EQ(r, (GridRangeRecord{2, 5, 2, 4, 0}));
  // GetValue takes the point first and the series second. Point 3 is Apr and series 1 is South, so
  // 10 * 4 + 1 = 41; swapped indexes would ask for series 3, which does not exist here.
  EXPECT_EQ(number(grid.GetValue(3, 1)), 41);
  EXPECT_EQ(text(grid.GetSeriesLabel(2, 0)), "East");
  EXPECT_EQ(text(grid.GetCategoryLabel(1, 0)), "Feb");
  VtString name;
  EXPECT_EQ(grid.GetSeriesName(0, &name, 0), VT_OK);
  EXPECT_EQ(text(&name), "North");
  EXPECT_EQ(grid.GetCategoryName(3, &name, 0), VT_OK);
  EXPECT_EQ(text(&name), "Apr");
}

TEST_F(DataGridTest, SeriesInRowsSwapTheLabels) {
  VtDataGrid grid;
  build(grid, VT_GRID_ROWS);
  GridRangeRecord r{};
  grid.GetCategoryLabelRangeRecord(&r);
  EXPECT_EQ(r, (GridRangeRecord{1, 1, 2, 4, 0}));
  grid.GetSeriesLabelRangeRecord(&r);
  EXPECT_EQ(r, (GridRangeRecord{2, 5, 1, 1, 0}));
  ASSERT_EQ(grid.GetSeriesCount(), 4);
  EXPECT_EQ(grid.GetPointCount(), 3);
  EXPECT_EQ(series(grid, 3), (GridRangeRecord{5, 5, 2, 4, 0}));
  // With series in rows the same call walks the block the other way: point 2 is East and series 3
  // is Apr, which gives 10 * 4 + 2 = 42.
  EXPECT_EQ(number(grid.GetValue(2, 3)), 42);
  EXPECT_EQ(text(grid.GetSeriesLabel(3, 0)), "Apr");
  EXPECT_EQ(text(grid.GetCategoryLabel(0, 0)), "North");
}

TEST_F(DataGridTest, ATextInTheCornerBecomesTheTitle) {
  // B2 is the corner where the label row and the label column meet. Filling it must give the grid
  // a title without costing it a series, hence the count of 3 at the end.
  enter(1, 1, "Sales by region");
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  GridRangeRecord r{};
  grid.GetTitleRangeRecord(&r);
  EXPECT_EQ(r, (GridRangeRecord{1, 1, 1, 1, 0}));
  VtString title("unchanged");
  EXPECT_EQ(grid.GetTitleText(&title), VT_OK);
  EXPECT_EQ(text(&title), "Sales by region");
  EXPECT_EQ(grid.GetSeriesCount(), 3);
}

// A title over several cells joins what they show: texts, and numbers as
// they are shown.
TEST_F(DataGridTest, TitleCellsJoinWhatTheyShow) {
  enter(8, 0, "Q");
  enter(8, 1, "3");
  enter(8, 3, " total");
  VtDataGrid grid;
  grid.SetSourceRange(kBlock, doc_);
  // The range spans A9:D9, where C9 was never filled. The empty cell adds nothing to the text, so
  // "Q", "3" and " total" join without a separator and the leading blank of the last one survives.
  grid.SetFootnoteRange({8, 8, 0, 3, 0});
  VtString footnote;
  EXPECT_EQ(grid.GetFootnoteText(&footnote), VT_OK);
  EXPECT_EQ(text(&footnote), "Q3 total");
  grid.SetAxisTitleRange(3, {8, 8, 3, 3, 0});
  EXPECT_EQ(grid.GetAxisTitleText(3, &footnote), VT_OK);
  EXPECT_EQ(text(&footnote), " total");
  // Only axis title 3 was given a range, so asking for title 1 reports that there was nothing to
  // do instead of an error.
  EXPECT_EQ(grid.GetAxisTitleText(1, &footnote), VT_NOTHING_DONE);
}

// A number shown as a date comes as a date value; from 1 March 1900 on
// its day number is the cell's.
TEST_F(DataGridTest, ADateCellGivesADateValue) {
  CellImage date{};
  date.value.number = 36526.5;  // 1 January 2000, noon
  date.format = FAMILY_DATE_MONTH_ABBREVIATED;
  // This replaces the 20 that SetUp put in C4. The cell is stored directly, not typed, so that the
  // number and its date format are set exactly as given.
  ASSERT_EQ(store_cell(doc_, doc_->current_sheet, 3, 2, nullptr, &date, STORE_NUMBER, 0), 1);
  VtDataGrid grid;
  grid.SetDocument(doc_);
  VtValue *value = grid.GetCellValue({3, 2, doc_->current_sheet});
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE(value->IsDateTime());
  EXPECT_EQ(number(value), 36526.5);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, weekday = 0, hour12 = 0;
  // GetComponents belongs to the date class, so the cast depends on the IsDateTime answer checked
  // above.
  static_cast<VtDateTime *>(value)->GetComponents(&year, &month, &day, &hour, &minute, &second,
                                                  &weekday, &hour12);
  EXPECT_EQ(year, 2000);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(hour, 12);
  EXPECT_FALSE(grid.GetCellValue({3, 3, doc_->current_sheet})->IsDateTime()) << "an empty cell";
}

// Label fonts come from the styles of the label cells.
TEST_F(DataGridTest, LabelFontsFollowTheCellStyles) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  // The lookup leaves its result in the shared cell_lookup_state, so the style index has to be
  // read before another lookup replaces it.
  cell_lookup(doc_, doc_->current_sheet, 1, 3);  // the second series' name
  const FormatEntry &style = doc_->formats[cell_lookup_state.image.style];
  // The font starts with a face, size, style bits and colour picked to be unlike the cell's, so
  // that a match afterwards shows that the grid wrote them.
  VtFont font("NotAFace", 30, 0x7, 0, VtColor(1, 2, 3));
  grid.GetSeriesLabelFont(1, &font);
  EXPECT_EQ(font.GetSize(), static_cast<float>(style.font_size));
  EXPECT_EQ(font.GetStyle(), style.style_bits);
  const ColorSpec ink = color_spec(style.text_color, 0);
  EXPECT_EQ(font.GetColor().GetRed(), ink.red);
  EXPECT_EQ(font.GetColor().GetBlue(), ink.blue);
  if (style.font_name != nullptr) {
    ASSERT_NE(font.GetName(), nullptr);
    EXPECT_TRUE(font.GetName()->EqualsCounted(style.font_name));
    // The same face again: the font keeps the string it has.
    VtString *held = font.GetName();
    grid.GetCategoryLabelFont(0, &font);
    EXPECT_EQ(font.GetName(), held);
  }
  VtFont other("NotAFace", 30, 0, 0, VtColor());
  grid.GetRangeFont(grid.GetSeriesRangeAt(0), &other);
  EXPECT_EQ(other.GetSize(), static_cast<float>(style.font_size));
  VtFont untouched("NotAFace", 30, 0, 0, VtColor());
  VtDataGrid empty;
  empty.GetSeriesLabelFont(0, &untouched);
  EXPECT_EQ(untouched.GetSize(), 30.0f) << "no series: nothing to read";
}

TEST_F(DataGridTest, UnnamedSeriesTakeTheirNumberOrTheShownText) {
  enter(1, 3, "12.5");  // a number as the name of the second series
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  EXPECT_EQ(text(grid.GetSeriesLabel(1, 0)), "12.5");
  // F2:H2 holds no text, so each series falls back to its position counted from one: index 1 reads
  // "2" and index 2 reads "3". The fallback stops at the series count, so index 3 has no label
  // even though the names range was moved.
  grid.SetSeriesLabelRange({1, 1, 5, 7, 0});  // names from empty cells
  EXPECT_EQ(text(grid.GetSeriesLabel(1, 0)), "2");
  EXPECT_EQ(text(grid.GetSeriesLabel(3, 0)), "(null)") << "past the series count";
  EXPECT_EQ(text(grid.GetSeriesLabelMapped(2, 0, nullptr)), "3");
}

TEST_F(DataGridTest, AnEmptyCellIsAMissingValueNotZero) {
  // Only a cleared cell counts as missing. A typed zero is a real value, and a word is present too
  // but reads as 0, so callers must test the pointer and not the number to find gaps.
  struct Case {
    const char *typed;  // null: the cell is cleared
    bool present;
    double value;
  } cases[] = {{nullptr, false, 0}, {"0", true, 0}, {"7.5", true, 7.5}, {"word", true, 0}};
  for (const Case &c : cases) {
    if (c.typed != nullptr) enter(3, 3, c.typed);
    if (c.typed == nullptr) cell_clear(doc_, doc_->current_sheet, 3, 3);
    // A new grid for each case makes sure that the answer comes from the cell as it is now and not
    // from anything an earlier grid held.
    VtDataGrid grid;
    build(grid, VT_GRID_COLUMNS);
    VtValue *value = grid.GetValue(1, 1);  // D4
    EXPECT_EQ(value != nullptr, c.present) << (c.typed ? c.typed : "cleared");
    if (value != nullptr) {
      EXPECT_EQ(number(value), c.value) << c.typed;
    }
    EXPECT_EQ(number(grid.GetValue(2, 1)), 31) << "its neighbour reads on";
  }
}

TEST_F(DataGridTest, BadIndexesAnswerNothing) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  // The block has series 0 to 2 and points 0 to 3, so these two calls each step just one past the
  // end, first in the series and then in the point.
  EXPECT_EQ(grid.GetValue(0, 3), nullptr);
  EXPECT_EQ(grid.GetValue(4, 0), nullptr);
  EXPECT_EQ(grid.ValidIndex(-1, 0), VT_OUT_OF_RANGE);
  // The buffer is a counted string, its length in the first element. It starts as "old" so that
  // the zero length after the failed call shows that the text was emptied and not merely left
  // alone.
  LenString out[PSTR_MAX_LEN + 2] = {3, 'o', 'l', 'd'};
  EXPECT_EQ(grid.GetPointValueText(3, 0, out), VT_OUT_OF_RANGE);
  EXPECT_EQ(out[0], 0);
  // Here the series comes first and the point second, the reverse of GetValue. Series 0 at point 1
  // is North in Feb, 20; read the other way round it would be 11.
  EXPECT_EQ(grid.GetPointValueText(0, 1, out), VT_OK);
  EXPECT_EQ(from_pstr(out), "20");
  EXPECT_EQ(grid.GetSeriesLabel(-1, 0), nullptr);
  EXPECT_EQ(grid.GetSeriesLabel(0, 4), nullptr);
  EXPECT_EQ(grid.GetSeriesRangeAt(3), nullptr);
  VtString name("kept");
  // A bad series index empties the caller's string, while a title with nothing to give, further
  // down, leaves the string as it was. Callers can rely on the old text only in the second case.
  EXPECT_EQ(grid.GetSeriesName(3, &name, 0), VT_OUT_OF_RANGE);
  EXPECT_TRUE(name.IsEmpty());
  VtDataGrid fresh;
  VtString title("unchanged");
  EXPECT_EQ(fresh.GetTitleText(&title), VT_NOTHING_DONE) << "the default title spans two rows";
  EXPECT_EQ(text(&title), "unchanged");
}

TEST_F(DataGridTest, ASingleRowWithATextHeadHasOneCellSeries) {
  enter(8, 0, "Total");
  enter(8, 1, "5");
  enter(8, 2, "6");
  VtDataGrid grid;
  // One row leaves no room for a row of names, so the text in A9 serves as the category label and
  // the two numbers become a series of one cell each, in columns 1 and 2.
  grid.SetSourceRange({8, 8, 0, 2, 0}, doc_);
  grid.SetOrientation(VT_GRID_COLUMNS);
  GridRangeRecord r{};
  grid.GetDataRangeRecord(&r);
  EXPECT_EQ(r.firstCol, 0) << "the data still starts at the text";
  ASSERT_EQ(grid.GetSeriesCount(), 2);
  EXPECT_EQ(series(grid, 1), (GridRangeRecord{8, 8, 2, 2, 0}));
  EXPECT_EQ(text(grid.GetCategoryLabel(0, 0)), "Total");
}

TEST_F(DataGridTest, AHandMadeLayoutIsNeverRebuilt) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  EXPECT_EQ(grid.SetOrientation(VT_GRID_COLUMNS), VT_OK);
  EXPECT_EQ(grid.GetSeriesCount(), 3);
  // Setting one series by hand turns the whole layout custom. The range asks for rows 2 to 9,
  // eight cells, but the grid has four points, so only rows 2 to 5 are kept.
  grid.SetSeriesRange(0, {2, 9, 4, 4, 0});
  EXPECT_EQ(grid.GetOrientation(), VT_GRID_CUSTOM);
  EXPECT_EQ(series(grid, 0), (GridRangeRecord{2, 5, 4, 4, 0})) << "cut to the point count";
  // On a custom layout this leaves the three series alone, though a rebuild by rows would give
  // four. The wish is not lost: ResetSourceRange below drops the hand-made layout and comes back
  // with rows and four series.
  grid.SetOrientation(VT_GRID_ROWS);
  EXPECT_EQ(grid.GetSeriesCount(), 3);
  grid.RemoveSeries(1, 2);
  EXPECT_EQ(grid.GetSeriesCount(), 1);
  grid.AddSeries({2, 5, 3, 3, 0});
  EXPECT_EQ(series(grid, 1), (GridRangeRecord{2, 5, 3, 3, 0}));
  grid.ResetSourceRange(kBlock);
  EXPECT_EQ(grid.GetOrientation(), VT_GRID_ROWS);
  EXPECT_EQ(grid.GetSeriesCount(), 4);
}

TEST_F(DataGridTest, CopiesOfSeriesAndGrids) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  grid.InsertSeriesCopies(0, 2);
  ASSERT_EQ(grid.GetSeriesCount(), 5);
  EXPECT_EQ(series(grid, 2), series(grid, 0)) << "the first copy stays in place";
  EXPECT_EQ(series(grid, 3), (GridRangeRecord{2, 5, 3, 3, 0})) << "the next moves one on";
  EXPECT_EQ(grid.GetOrientation(), VT_GRID_CUSTOM);

  VtDataGrid copy;
  EXPECT_EQ(copy.CopyFrom(&grid), VT_OK);
  EXPECT_EQ(copy.Compare(&grid), 0);
  EXPECT_EQ(copy.GetSeriesCount(), 5);
  // The copy has range objects of its own, so growing one of its series later does not alter the
  // grid it came from.
  EXPECT_NE(copy.GetSeriesRangeAt(0), grid.GetSeriesRangeAt(0));
  EXPECT_EQ(text(copy.GetSeriesLabel(1, 0)), "South");
  Listener chart;
  chart.Attach(&copy);
  // The range is changed directly and not through the grid, so the listener hears of it only if
  // CopyFrom linked the new ranges to the copy.
  copy.GetSeriesRangeAt(4)->GrowBy(1);
  EXPECT_EQ(chart.heard.size(), 1u) << "the copied series are observed";
}

TEST_F(DataGridTest, StoredGridsReadBackTheirLayout) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  VtRef<VtDataGrid> back;
  int status = -1;
  back.Adopt(load(store(&grid), &VtDataGrid::classInfo, &status));
  ASSERT_EQ(status, VT_OK);
  ASSERT_NE(back.Get(), nullptr);
  EXPECT_EQ(back->GetOrientation(), VT_GRID_COLUMNS);
  EXPECT_EQ(back->GetSeriesCount(), 3);
  EXPECT_EQ(back->Compare(&grid), 0);
  EXPECT_TRUE(back->IsEqual(&grid));
  EXPECT_EQ(text(back->GetSeriesLabel(1, 0)), "South");
  // Point 0 of series 2 is Jan for East, 10 + 2 = 12, so the grid read back reaches the
  // worksheet's cells and not just its own layout.
  EXPECT_EQ(number(back->GetValue(0, 2)), 12);
  GridRangeRecord r{};
  back->GetTitleRangeRecord(&r);
  // A first row beyond the last marks an empty range. A grid that was never stored holds rows 0 to
  // 1 instead, so code that tests for a missing title has to cope with both forms.
  EXPECT_GT(r.firstRow, r.lastRow) << "a title never set comes back empty";

  VtDataGrid other;
  other.SetSourceRange({1, 5, 1, 3, 0}, doc_);
  EXPECT_NE(other.Compare(&grid), 0);
  // The two directions must be exact negatives, not merely of opposite sign, so Compare has to
  // return the same magnitude whichever grid is asked.
  EXPECT_EQ(other.Compare(&grid), -grid.Compare(&other));
}

// Every cut and every flipped byte of a stored grid reads as a grid that
// answers sanely, or as a failure; nothing is left listening.
TEST_F(DataGridTest, DamagedStoredGridsFailCleanly) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  const Bytes bytes = store(&grid);
  // A slot in the listener table counts as taken while its document is set. The count taken before
  // the loop includes the slots of `grid`, which stays alive throughout.
  auto listening = [] {
    int n = 0;
    for (int32_t i = 0; i < listener_tables.range_count; i++)
      n += listener_tables.ranges[i].document != nullptr;
    return n;
  };
  const int before = listening();
  for (size_t at = 0; at < bytes.size(); at++) {
    // Variant 0 cuts the input to its first `at` bytes, starting with no bytes at all. The other
    // two flip the lowest or the highest bit of the byte at `at`, for small changes and for large
    // or negative ones.
    for (const int variant : {0, 0x01, 0x80}) {
      Bytes input = bytes;
      if (variant == 0) {
        input.resize(at);
      } else {
        input[at] ^= static_cast<uint8_t>(variant);
      }
      int status = -1;
      // The reference lives inside the loop body, so each grid read is let go before the next
      // input and before the final count of listeners.
      VtRef<VtDataGrid> back;
      back.Adopt(load(input, &VtDataGrid::classInfo, &status));
      // No object is an accepted outcome for damaged input, whatever the status. An object that
      // does come back must carry VT_OK and survive the reads below, whose results are not checked
      // because the damage may have changed them.
      if (back.Get() == nullptr) continue;
      EXPECT_EQ(status, VT_OK) << at;
      VtDataGrid *g = back.Get();
      for (int n = 0; n < g->GetSeriesCount(); n++) g->GetValue(0, n);
      g->GetSeriesLabel(0, 0);
      g->GetCategoryLabel(0, 0);
    }
  }
  EXPECT_EQ(listening(), before) << "every range read let its listener go";
}

TEST_F(DataGridTest, ACellChangeWithoutAWindowIsToldOnceAndAChangedGridAsOne) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  Listener chart;
  chart.Attach(&grid);
  enter(3, 3, "99");
  ASSERT_EQ(chart.heard.size(), 1u);
  // The `what` code tells the two kinds of news apart: 0 for a change in the cells, 1 for a change
  // of the grid itself, which NotifyChanged sends.
  EXPECT_EQ(chart.heard[0].what, 0);
  grid.NotifyChanged();
  ASSERT_EQ(chart.heard.size(), 2u);
  EXPECT_EQ(chart.heard[1].what, 1);
  EXPECT_EQ(chart.heard[1].sender, &VtDataGrid::classInfo);
}

// The cells' own changes, with no window open.
class DataGridLinkTest : public DataGridTest {};

TEST_F(DataGridLinkTest, CellsAndEditsReachTheChart) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  Listener chart;
  chart.Attach(&grid);
  enter(3, 3, "99");  // in series 2
  ASSERT_EQ(chart.heard.size(), 1u) << "once, as the source's: data and series lie in it";
  EXPECT_EQ(chart.heard[0].what, 0);
  EXPECT_EQ(chart.heard[0].sender, &VtDataGrid::classInfo);
  EXPECT_EQ(number(grid.GetValue(1, 1)), 99);

  // Rows inserted above the block move each linked range once.
  chart.heard.clear();
  // The arguments are the first and the last new row, not a start and a count, so two rows go in
  // and everything below moves by two: the source goes from rows 1 to 5 to rows 3 to 7.
  ASSERT_EQ(insert_rows(0, 1), 1);
  // Source, data, both label ranges and three series.
  EXPECT_EQ(chart.heard.size(), 7u);
  // Moving along with the cells must not count as a layout made by hand, although setting a series
  // range does. Otherwise later orientation changes would no longer rebuild the series.
  EXPECT_EQ(grid.GetOrientation(), VT_GRID_COLUMNS);
  EXPECT_EQ(grid.GetSeriesCount(), 3);
  GridRangeRecord r{};
  grid.GetSourceRangeRecord(&r);
  EXPECT_EQ(r, (GridRangeRecord{3, 7, 1, 4, 0}));
  grid.GetSeriesLabelRangeRecord(&r);
  EXPECT_EQ(r, (GridRangeRecord{3, 3, 2, 4, 0}));
  EXPECT_EQ(series(grid, 2), (GridRangeRecord{4, 7, 4, 4, 0}));
  EXPECT_EQ(text(grid.GetSeriesLabel(2, 0)), "East");
  EXPECT_EQ(number(grid.GetValue(1, 1)), 99);
}

TEST_F(DataGridLinkTest, ATitleCellOutsideTheSourceIsToldToo) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  // B10 lies below the block, so the source range can't report it and the title needs a link of
  // its own. B13, typed last, lies in no range of the grid and must stay silent.
  grid.SetTitleRange({9, 9, 1, 1, 0});
  Listener chart;
  chart.Attach(&grid);
  enter(9, 1, "Totals");
  EXPECT_EQ(chart.heard.size(), 1u);
  enter(12, 1, "elsewhere");
  EXPECT_EQ(chart.heard.size(), 1u);
}

TEST_F(DataGridLinkTest, APasteIsToldOnce) {
  VtDataGrid grid;
  build(grid, VT_GRID_COLUMNS);
  Listener chart;
  chart.Attach(&grid);
  // Each pair is a first and a last index. The block copied is C3:E4, and the target is named by
  // its top left cell C5 alone. Both lie inside the source range, where a link per cell would tell
  // the chart several times.
  const int16_t from_rows[2] = {2, 3};
  const int16_t columns[2] = {2, 4};
  const int16_t to_rows[2] = {4, 4};
  const int16_t to_columns[2] = {2, 2};
  const int16_t sheets[2] = {SHEET_CURRENT, SHEET_CURRENT};
  ASSERT_EQ(sheet_copy_block(from_rows, columns, doc_, sheets, to_rows, to_columns, doc_, sheets,
                             COPY_WHOLE),
            1);
  // Once, as the source's.
  EXPECT_EQ(chart.heard.size(), 1u);
  EXPECT_EQ(number(grid.GetValue(2, 0)), 10) << "C3 pasted into C5";
}

}  // namespace
}  // namespace vt_test
