// Labels found in an old chart record's source range from its corner
// cells, on a real document.
#include "charts/chart_source_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docfile/chart_record.h"
#include "sheet/cell_store.h"
#include "vt/base/vt_memory.h"
#include "vt/lib/data_grid.h"
#include "vt/tests/grid_fixture.h"

namespace {

// Rows are offsets within a case; the table test adds the case's base row before it enters the
// text.
struct Cell {
  int row, column;
  std::string typed;
};

// A reference as {first row, last row, first column, last column}, or
// {} when unset.
std::vector<int> ref_bounds(const DataRef &ref) {
  // An unset reference gives an empty vector whatever its coordinates hold, so a comparison with
  // {} checks the kind alone.
  if (ref.kind == DATAREF_NONE) return {};
  return {ref.first_row, ref.last_row, ref.first_col, ref.last_col};
}

// Holds one chart record for each test, made after the grid is set up and freed before it is torn
// down. The arrangement starts at 1, the value under which the tests expect a split.
class ChartSourceLabelsTest : public vt_test::GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    record_ = chart_record_new();
    ASSERT_NE(record_, nullptr);
    record_->arrangement = 1;
  }
  void TearDown() override {
    chart_record_free(&record_);
    GridSheetTest::TearDown();
  }
  void source(int r1, int r2, int c1, int c2) {
    record_->source_range = DataRef{static_cast<int16_t>(r1),
                                    static_cast<int16_t>(r2),
                                    static_cast<int16_t>(c1),
                                    static_cast<int16_t>(c2),
                                    DATAREF_CELLS,
                                    nullptr};
  }
  // A number in the format word `format`.
  void number(int row, int column, uint16_t format) {
    // Goes straight to store_cell instead of typing, so that a test can choose the exact format
    // word. The value 3 plays no part in the checks. A failed assertion here leaves only this
    // helper, and the calling test goes on.
    CellImage tmpl{};
    tmpl.format = format;
    tmpl.value.number = 3;
    ASSERT_EQ(store_cell(doc_, doc_->current_sheet, row, column, nullptr, &tmpl, STORE_NUMBER, 0),
              1);
  }

  ChartRecord *record_ = nullptr;
};

TEST_F(ChartSourceLabelsTest, TheCornerCellsDecideTitleLabelsAndData) {
  // Ranges and expected references are all first row, last row, first column, last column. In the
  // first case A1 to C3 splits into the title A1, row labels B1 to C1, column labels A2 to A3 and
  // data B2 to C3. An empty list means that the reference must be unset.
  const struct {
    const char *name;
    std::vector<Cell> cells;
    int range[4];
    std::vector<int> title, row_labels, column_labels, data;
  } cases[] = {
      {"text in A1, A2 and B1",
       {{0, 0, "Sales"}, {1, 0, "North"}, {0, 1, "Q1"}, {1, 1, "4"}},
       {0, 2, 0, 2},
       {0, 0, 0, 0},
       {0, 0, 1, 2},
       {1, 2, 0, 0},
       {1, 2, 1, 2}},
      {"a blank corner with labels beside and below",
       {{1, 0, "North"}, {0, 1, "Q1"}, {1, 1, "4"}},
       {0, 2, 0, 2},
       {},
       {0, 0, 1, 2},
       {1, 2, 0, 0},
       {1, 2, 1, 2}},
      {"a number in the corner",
       {{0, 0, "1"}, {1, 0, "x"}, {0, 1, "y"}},
       {0, 2, 0, 2},
       {},
       {},
       {},
       {0, 2, 0, 2}},
      {"numbers only", {{0, 0, "1"}, {1, 0, "2"}}, {0, 1, 0, 1}, {}, {}, {}, {0, 1, 0, 1}},
      {"a one-row range",
       {{0, 0, "Name"}, {0, 1, "5"}},
       {0, 0, 0, 3},
       {},
       {},
       {0, 0, 0, 0},
       {0, 0, 1, 3}},
      {"a text row above numbers",
       {{0, 0, "Q1"}, {0, 1, "Q2"}, {1, 0, "5"}},
       {0, 3, 0, 1},
       {},
       {0, 0, 0, 1},
       {},
       {1, 3, 0, 1}},
      {"one cell", {{0, 0, "Alone"}}, {0, 0, 0, 0}, {}, {}, {}, {0, 0, 0, 0}},
  };
  // Each case on rows of its own, five below the last.
  int base = 0;
  // Only the first two numbers are rows, so only they move: with base 5, {1, 2, 0, 0} becomes {6,
  // 7, 0, 0}. An empty list stays empty and still means unset.
  const auto moved = [&base](std::vector<int> rows) {
    for (size_t i = 0; i < rows.size() && i < 2; i++) rows[i] += base;
    return rows;
  };
  // The same record serves all the cases, so a split must also clear what the one before it set.
  // The second case expects no title although the first has just left one.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (const Cell &cell : c.cells) enter(base + cell.row, cell.column, cell.typed);
    source(base + c.range[0], base + c.range[1], c.range[2], c.range[3]);
    chart_split_source_range(record_);
    EXPECT_EQ(ref_bounds(record_->title.lines), moved(c.title));
    EXPECT_EQ(ref_bounds(record_->row_labels), moved(c.row_labels));
    EXPECT_EQ(ref_bounds(record_->column_labels), moved(c.column_labels));
    EXPECT_EQ(ref_bounds(record_->data_range), moved(c.data));
    // The tallest range covers four rows, 0 to 3, so a step of five keeps a blank row between
    // cases and no case reads another's cells.
    base += 5;
  }
}

TEST_F(ChartSourceLabelsTest, DatesAndTimesAreLabelsOtherNumbersAreNot) {
  const struct {
    int family;
    int cell_class;
  } cases[] = {{0, 5}, {4, 5}, {5, 2}, {9, 2}, {13, 2}, {14, 5}, {15, 5}};
  for (const auto &c : cases) {
    // The family sits above the low four bits, which hold 2 here: family 5 gives 0x52. Each pass
    // overwrites the same cell, A1.
    number(0, 0, static_cast<uint16_t>(c.family << 4 | 2));
    EXPECT_EQ(chart_cell_class(doc_, 0, 0), c.cell_class) << c.family;
  }
  // Class 1 is the shared answer for an error, a cell never written and a missing document, so it
  // must stay distinct from the 2 and 5 of the numbers above.
  CellImage error{};
  error.value.error = 7;
  ASSERT_EQ(store_cell(doc_, doc_->current_sheet, 3, 3, nullptr, &error, STORE_ERROR, 0), 1);
  EXPECT_EQ(chart_cell_class(doc_, 3, 3), 1) << "an error";
  EXPECT_EQ(chart_cell_class(doc_, 0, 1), 1) << "never written";
  EXPECT_EQ(chart_cell_class(nullptr, 0, 0), 1);
  // A date in the corner splits like text.
  number(0, 0, 0x60);
  // With text below and beside the corner, the number in A1 must give the data range B2 to C3, as
  // it does when A1 holds text.
  enter(1, 0, "North");
  enter(0, 1, "Q1");
  source(0, 2, 0, 2);
  chart_split_source_range(record_);
  EXPECT_EQ(ref_bounds(record_->data_range), (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(ChartSourceLabelsTest, OnlyAnAutomaticArrangementSplitsAndALiteralTitleStays) {
  enter(0, 0, "Sales");
  enter(1, 0, "North");
  enter(0, 1, "Q1");
  source(0, 2, 0, 2);
  record_->arrangement = 2;
  chart_split_source_range(record_);
  // The record is new in this test, so empty row labels show that arrangement 2 set none.
  EXPECT_EQ(ref_bounds(record_->row_labels), std::vector<int>{});
  record_->arrangement = 1;
  // Only the kind is set, which is enough to mark the title as literal. The split must then pass
  // over the text in A1 as a title and still find the labels around it.
  record_->title.lines.kind = DATAREF_LITERAL;
  chart_split_source_range(record_);
  EXPECT_EQ(record_->title.lines.kind, DATAREF_LITERAL);
  EXPECT_EQ(ref_bounds(record_->row_labels), (std::vector<int>{0, 0, 1, 2}));
  // No literal text was attached to the title, so the kind goes back to unset before TearDown
  // frees the record.
  record_->title.lines.kind = DATAREF_NONE;
}

}  // namespace

// The data grid of library charts finds the same labels as the record's
// split in the cases both meet: text in the corner, beside and below it,
// and a number in the corner.
TEST_F(ChartSourceLabelsTest, TheDataGridAgreesWithTheRecordsSplit) {
  enter(0, 0, "Sales");
  enter(1, 0, "North");
  enter(2, 0, "South");
  enter(0, 1, "Q1");
  enter(0, 2, "Q2");
  for (int r = 1; r <= 2; r++)
    for (int c = 1; c <= 2; c++) enter(r, c, std::to_string(r + c));
  // The second block, in rows 5 to 7, has a number in its corner, so neither the record nor the
  // grid should find labels although text stands beside and below it.
  enter(5, 0, "1");
  enter(6, 0, "x");
  enter(5, 1, "y");
  const int sheet = doc_->current_sheet;
  for (int first : {0, 5}) {
    SCOPED_TRACE(first);
    source(first, first + 2, 0, 2);
    chart_split_source_range(record_);
    VtRef<VtDataGrid> grid;
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange(
        GridRangeRecord{static_cast<int16_t>(first), static_cast<int16_t>(first + 2), 0, 2,
                        static_cast<int16_t>(sheet)},
        doc_);
    grid->SetOrientation(0);
    // Orientation 0 takes the series from the rows: their labels are the
    // record's column labels, the categories' its row labels.
    EXPECT_EQ(grid->HasSeriesLabels(), record_->column_labels.kind != DATAREF_NONE);
    EXPECT_EQ(grid->HasCategoryLabels(), record_->row_labels.kind != DATAREF_NONE);
    // The block at row 5 ends here, having no labels to compare. For the block at row 0 the series
    // labels must be {1, 2, 0, 0} and the category labels {0, 0, 1, 2}.
    if (!grid->HasSeriesLabels() || !grid->HasCategoryLabels()) continue;
    GridRangeRecord series{}, categories{};
    grid->GetSeriesLabelRangeRecord(&series);
    grid->GetCategoryLabelRangeRecord(&categories);
    EXPECT_EQ((std::vector<int>{series.firstRow, series.lastRow, series.firstCol, series.lastCol}),
              ref_bounds(record_->column_labels));
    EXPECT_EQ((std::vector<int>{categories.firstRow, categories.lastRow, categories.firstCol,
                                categories.lastCol}),
              ref_bounds(record_->row_labels));
  }
}
