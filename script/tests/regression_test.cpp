// The regression operation on cells: ranges from the selection, rows left
// out for empty or text cells, the coefficients and the statistics table
// against statsmodels, and the errors with what each leaves written.
#include "script/regression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/messages.h"
#include "script/run_script.h"
#include "script/tests/analysis_fixture.h"
#include "script/tests/regression_reference.h"

namespace {

// Expected where a non-zero number is divided by a zero residual term; 0 / 0 leaves the cell blank
// instead.
constexpr double INF = std::numeric_limits<double>::infinity();

// Where one regression's ranges lie: data from (row, 0), the coefficients
// from (row, COEF_COLUMN), the table from (row, TABLE_COLUMN).
constexpr int COEF_COLUMN = 16;
// Coefficients along a row fill columns 16 to 15 + k, so such a case needs k of at most 4 to stay
// clear of the table.
constexpr int TABLE_COLUMN = 20;

class RegressionTest : public AnalysisTest {
 protected:
  // A failed assertion returns from this helper, not from the calling test, which then runs on
  // without the text in its cell.
  void put_text(int row, int column, const std::string &text) {
    LenString buf[PSTR_MAX_LEN + 2];
    CellImage t{};
    ASSERT_EQ(
        store_cell(doc_, doc_->current_sheet, row, column, to_pstr(text, buf), &t, STORE_TEXT, 0),
        1);
  }
  // The first byte of a cell's text is its length and the characters follow it. A cell without
  // text yields a message naming its place, so the caller's comparison fails readably.
  std::string text_at(int row, int column) {
    const LenString *text = cell_image_text(&cell_at(row, column));
    if (text == nullptr)
      return "(no text at " + std::to_string(row) + "," + std::to_string(column) + ")";
    return std::string(reinterpret_cast<const char *>(text + 1), text[0]);
  }
  // Selects the ranges and runs the regression statement: 1 when it
  // posted no error.
  int regress(const std::vector<Rect4> &ranges) {
    // The order of the ranges gives their roles: data first, then coefficients, then the table.
    select(ranges);
    return run_script_text("ANALYSIS REGRESSION");
  }
  // The numbers of a case entered from (row, 0), with a text header row
  // first when asked (but over column 2); returns the rows it took. Before
  // every third observation comes a row the regression must leave out,
  // its last cell empty or a text by turns.
  int enter_case(const RegrCase &c, int row, bool header) {
    const int first = row;
    const int k = c.k();
    // Column 2 gets no name, so a header row with a gap in it must also be recognised as no
    // observation.
    for (int j = 0; header && j < k; j++)
      if (j != 2) put_text(row, j, "name" + std::to_string(j));
    if (header) row++;
    for (size_t i = 0; i < c.rows.size(); i++) {
      // The extra rows come before observations 1, 4, 7 and so on: the last cell stays empty for
      // odd i and gets "n/a" for even i. Nine observations thus take 12 rows, or 13 with a header.
      if (i % 3 == 1) {
        // Values this large would visibly distort the fit if the incomplete row were counted.
        for (int j = 0; j < k - 1; j++) put(row, j, 1e9);
        if (i % 2 == 0) put_text(row, k - 1, "n/a");
        row++;
      }
      for (int j = 0; j < k; j++) put(row, j, c.rows[i][j]);
      row++;
    }
    return row - first;
  }
  // Every cell of the rectangle is empty.
  bool all_empty(const Rect4 &r) {
    // Rect4 lists first row, last row, first column, last column, with both ends included.
    for (int i = r.first_row; i <= r.last_row; i++)
      for (int j = r.first_column; j <= r.last_column; j++)
        if (!empty_at(i, j)) return false;
    return true;
  }
};

TEST_F(RegressionTest, CellsGetTheReferenceResults) {
  if (!have_statsmodels()) GTEST_SKIP() << "/usr/bin/python3 with numpy and statsmodels is missing";
  // The fixed seed repeats the same data on each run. The cases draw from this one generator in
  // order, so inserting or resizing a random case changes the data of those after it.
  std::mt19937_64 random(41);
  struct Case {
    RegrCase data;
    bool header;
    bool coef_along_row;
    double tol;
  };
  const std::vector<Case> cases = {
      {random_case(&random, 2, 9), false, false, 1e-9},
      {random_case(&random, 4, 14), true, true, 1e-9},
      {random_case(&random, 15, 24), true, false, 1e-9},
      {large_beside_spread(&random), false, false, 1e-6},
      {spreads_apart(&random), true, false, 1e-8},
  };
  std::vector<RegrCase> data;
  for (const Case &c : cases) data.push_back(c.data);
  // One call fits all the cases, and the size check below must pass before fits[n] is read.
  const std::vector<RegrExpected> fits = reference_fits(data);
  ASSERT_EQ(fits.size(), cases.size());
  int top = 0;
  for (size_t n = 0; n < cases.size(); n++) {
    SCOPED_TRACE(n);
    const Case &c = cases[n];
    const RegrExpected &e = fits[n];
    const int k = c.data.k(), m = k - 1;
    const int rows = enter_case(c.data, top, c.header);
    // A range two cells wide in a single row asks for the coefficients along the row; a single
    // cell puts them down the column. Two cells are enough whatever k is.
    const Rect4 coef = c.coef_along_row ? Rect4{top, top, COEF_COLUMN, COEF_COLUMN + 1}
                                        : Rect4{top, top, COEF_COLUMN, COEF_COLUMN};
    // Clears any error left from an earlier case, so that error() below speaks for this run alone.
    pending_error = PendingError{};
    EXPECT_EQ(
        regress({{top, top + rows - 1, 0, k - 1}, coef, {top, top, TABLE_COLUMN, TABLE_COLUMN}}),
        1);
    ASSERT_EQ(error(), 0);
    for (int i = 0; i < k; i++) {
      const double b =
          c.coef_along_row ? number_at(top, COEF_COLUMN + i) : number_at(top + i, COEF_COLUMN);
      EXPECT_TRUE(near_relative(b, e.params[i], c.tol, e.bse[i])) << i;
    }
    const auto at = [&](int row, int column) {
      return number_at(top + row, TABLE_COLUMN + column);
    };
    for (int i = 0; i < k; i++) {
      SCOPED_TRACE(i);
      // Row 7 is the intercept, which has no variable and so no mean to compare.
      if (i > 0) {
        EXPECT_TRUE(near_relative(at(7 + i, 1), e.means[i], c.tol, e.bse[i]));
      }
      EXPECT_TRUE(near_relative(at(7 + i, 2), e.params[i], c.tol, e.bse[i]));
      EXPECT_TRUE(near_relative(at(7 + i, 3), e.bse[i], c.tol));
      EXPECT_TRUE(near_relative(at(7 + i, 4), e.tvalues[i], c.tol, 1));
    }
    // Rows are given for m = 0 and moved down by m, because each x variable adds a coefficient row
    // above them: with m = 3 the regression line is in row 15. The degrees of freedom count the
    // observations without the left-out rows, and m + (n - k) = n - 1.
    const struct {
      int row, column;
      double expected;
    } values[] = {
        {12, 1, static_cast<double>(m)},
        {13, 1, static_cast<double>(c.data.rows.size() - k)},
        {14, 1, static_cast<double>(c.data.rows.size() - 1)},
        {12, 2, e.ssr},
        {13, 2, e.sse},
        {14, 2, e.sst},
        {12, 3, e.msr},
        {13, 3, e.mse},
        {12, 4, e.f_ratio},
        {16, 1, e.means[0]},
        {17, 1, std::sqrt(e.mse)},
        {18, 1, e.variation},
        {19, 1, e.r_squared},
        {20, 1, e.adj_r_squared},
    };
    for (const auto &v : values)
      EXPECT_TRUE(near_relative(at(v.row + m, v.column), v.expected, c.tol, 1)) << v.row;
    // The next case starts below both the data and the table of this one. Its left-out rows rely
    // on their last cell never having been written.
    top += std::max(rows, k + REGR_TABLE_ROWS) + 2;
  }
}

TEST_F(RegressionTest, TableLabelsNameTheVariables) {
  // The third column has no heading, so its label falls back to "Variable 2", x variables being
  // counted from 1 after the dependent one.
  const std::vector<std::string> headers = {"sales", "price", "", "ads"};
  for (int j = 0; j < 4; j++)
    if (!headers[j].empty()) put_text(0, j, headers[j]);
  fill(1, 0, {{1, 2, 3, 4}, {2, 1, 5, 3}, {3, 4, 1, 2}, {5, 3, 2, 2}, {4, 4, 4, 1}, {6, 1, 1, 5}});
  // The data range takes in the header row 0. With m = 3 the table fills rows 0 to 23.
  EXPECT_EQ(regress({{0, 6, 0, 3}, {0, 0, 5, 5}, {0, 0, 7, 7}}), 1);
  ASSERT_EQ(error(), 0);
  const struct {
    int row, column;
    const char *text;
  } labels[] = {
      {0, 2, "Regression analysis"},
      {2, 0, "Dependent variable"},
      {2, 1, "sales"},
      {7, 0, "Intercept"},
      {8, 0, "price"},
      {9, 0, "Variable 2"},
      {10, 0, "ads"},
      {15, 0, "Regression"},
      {17, 0, "Total"},
      {23, 0, "Adjusted R squared"},
  };
  for (const auto &l : labels) EXPECT_EQ(text_at(l.row, 7 + l.column), l.text) << l.row;
  EXPECT_EQ(cell_at(5, 8).format & CELL_ALIGN_MASK, CELL_ALIGN_CENTRE) << "headings are centred";
  EXPECT_EQ(cell_at(7, 7).format & CELL_ALIGN_MASK, 0) << "row labels keep the default";
  EXPECT_TRUE(all_empty({24, 24, 7, 12})) << "the table ends after m + 21 rows";
}

TEST_F(RegressionTest, PerfectFitStoresInfiniteRatios) {
  // These points lie exactly on y = 7 - 2x, so the residuals are zero and the ratios divide by
  // zero.
  fill(0, 0, {{5, 1}, {3, 2}, {1, 3}, {-1, 4}, {-3, 5}});
  EXPECT_EQ(regress({{0, 4, 0, 1}, {0, 0, 3, 3}, {0, 0, 5, 5}}), 1);
  ASSERT_EQ(error(), 0);
  EXPECT_EQ(number_at(0, 3), 7);
  EXPECT_EQ(number_at(1, 3), -2);
  EXPECT_EQ(number_at(14, 7), 0) << "SSE";
  EXPECT_EQ(number_at(13, 9), INF) << "F ratio";
  EXPECT_EQ(number_at(8, 9), INF) << "t ratio of x1";
}

// With y alone the regression has no degrees of freedom: its mean square
// and F ratio are 0 / 0 and stay blank, the residual's are numbers.
TEST_F(RegressionTest, YAloneLeavesTheUndefinedRatiosBlank) {
  // The mean is 1 and the squared deviations are 16 + 4 + 0 + 4 + 16 = 40; over 4 degrees of
  // freedom that gives the residual mean square of 10.
  fill(0, 0, {{5}, {3}, {1}, {-1}, {-3}});
  EXPECT_EQ(regress({{0, 4, 0, 0}, {0, 0, 3, 3}, {0, 0, 5, 5}}), 1);
  ASSERT_EQ(error(), 0);
  EXPECT_TRUE(all_empty({12, 12, 8, 9})) << "regression mean square and F ratio";
  EXPECT_EQ(number_at(13, 8), 10) << "residual mean square";
}

TEST_F(RegressionTest, ErrorsAndWhatTheyLeave) {
  // Three observations of three columns determine the coefficients exactly but leave 3 - 3 = 0
  // residual degrees of freedom.
  const double rows3[][3] = {{1, 2, 3}, {2, 5, 1}, {4, 1, 1}};
  struct Case {
    const char *what;
    std::vector<Rect4> ranges;
    int error;
    bool coefficients_written;
  };
  // The first case fails after its coefficients are stored, since just the table needs residual
  // freedom. A misplaced table, by contrast, is refused before the coefficients are written. With
  // m = 1 the table has 22 rows, so from row 32750 it would reach 32771, past the last row 32767.
  const Case cases[] = {
      {"as many observations as columns",
       {{0, 2, 0, 2}, {0, 0, 20, 20}, {0, 0, 22, 22}},
       ERR_REGR_NO_RESIDUAL_FREEDOM,
       true},
      {"fewer observations than columns",
       {{0, 1, 0, 2}, {0, 0, 20, 20}},
       ERR_REGR_TOO_FEW_OBSERVATIONS,
       false},
      {"sixteen columns", {{0, 2, 0, 15}, {0, 0, 20, 20}}, ERR_REGR_TOO_MANY_COLUMNS, false},
      {"one range", {{0, 2, 0, 2}}, ERR_ANALYSIS_TOO_FEW_RANGES, false},
      {"coefficients over the data", {{0, 2, 0, 2}, {1, 1, 1, 1}}, ERR_COPY_OVERLAP, false},
      {"coefficients past the last row",
       {{0, 2, 0, 1}, {32767, 32767, 20, 20}},
       ERR_BEYOND_SHEET,
       false},
      {"coefficients past the last column",
       {{0, 2, 0, 2}, {0, 0, 32766, 32767}},
       ERR_BEYOND_SHEET,
       false},
      {"table past the last row",
       {{0, 2, 0, 1}, {0, 0, 20, 20}, {32750, 32750, 22, 22}},
       ERR_BEYOND_SHEET,
       false},
      {"table past the last column",
       {{0, 2, 0, 1}, {0, 0, 20, 20}, {0, 0, 32763, 32763}},
       ERR_BEYOND_SHEET,
       false},
      {"table over the coefficients",
       {{0, 2, 0, 1}, {0, 0, 20, 20}, {0, 0, 18, 18}},
       ERR_COPY_OVERLAP,
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_book();
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) put(i, j, rows3[i][j]);
    pending_error = PendingError{};
    EXPECT_EQ(regress(c.ranges), 0);
    EXPECT_EQ(error(), c.error);
    // Cell (0, 20) is the first coefficient's place in the cases where the coefficient range
    // itself is acceptable.
    EXPECT_EQ(!empty_at(0, 20), c.coefficients_written);
    EXPECT_TRUE(all_empty({0, 25, 22, 27})) << "no table";
    EXPECT_TRUE(all_empty({32766, 32767, 20, 20}));
    EXPECT_TRUE(all_empty({0, 0, 32766, 32767}));
    EXPECT_TRUE(all_empty({32750, 32767, 22, 27}));
    EXPECT_EQ(doc_->modified, 1) << "marked changed whatever the outcome";
  }
}

// A constant column repeats the intercept's column, and a doubled column repeats another x, so no
// unique solution exists. Five observations for three coefficients rule out a shortage of rows as
// the cause.
TEST_F(RegressionTest, CollinearColumnsWriteNothing) {
  const struct {
    const char *what;
    std::vector<std::vector<double>> rows;
  } cases[] = {
      {"a constant column", {{1, 2, 7}, {3, 4, 7}, {2, 1, 7}, {5, 3, 7}, {4, 5, 7}}},
      {"a multiple of another", {{1, 2, 4}, {3, 4, 8}, {2, 1, 2}, {5, 3, 6}, {4, 5, 10}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_book();
    fill(0, 0, c.rows);
    pending_error = PendingError{};
    EXPECT_EQ(regress({{0, 4, 0, 2}, {0, 0, 5, 5}, {0, 0, 7, 7}}), 0);
    EXPECT_EQ(error(), ERR_SOLVE_SINGULAR);
    // Spans the coefficient column and the table: unlike a lack of residual freedom, a singular
    // system leaves no coefficients either.
    EXPECT_TRUE(all_empty({0, 24, 5, 12}));
  }
}

TEST_F(RegressionTest, LockedTableCellsKeepTheTableOut) {
  fill(0, 0, {{1, 2}, {3, 5}, {4, 4}, {6, 9}});
  // The cell must exist before it can be looked up and locked. It lies in row 10, column 2 of the
  // table placed at (0, 6).
  put(10, 8, 99);
  cell_lookup(doc_, doc_->current_sheet, 10, 8);
  // The lookup leaves its result in shared state, so the slot is used before another lookup can
  // replace it.
  cell_lookup_state.slot->state |= CELL_LOCKED;
  doc_->protection = 1;
  EXPECT_EQ(regress({{0, 3, 0, 1}, {0, 0, 4, 4}, {0, 0, 6, 6}}), 0);
  doc_->protection = 0;
  EXPECT_EQ(error(), MSG_LOCKED_CELLS);
  EXPECT_FALSE(empty_at(0, 4)) << "the coefficients are written";
  EXPECT_FALSE(empty_at(1, 4));
  EXPECT_EQ(number_at(10, 8), 99);
  // The rows above the locked cell are empty too, so the table is refused as a whole, not stopped
  // on reaching row 10.
  EXPECT_TRUE(all_empty({0, 9, 6, 11}));
}

}  // namespace
