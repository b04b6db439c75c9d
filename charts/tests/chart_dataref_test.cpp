// Reading through data references: cells of the current worksheet's
// sheet at offsets from the reference, literals, items of a line, and the
// page number in place of "&P" while a page is printed.
#include "charts/chart_dataref.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"
#include "print/page_painter.h"
#include "sheet/current_window.h"
#include "sheet/sheet_view.h"
#include "vt/tests/grid_fixture.h"

namespace {

// Reads cells and literals through the chart_dataref calls and checks the text, class, font and
// alignment they give. The fixture makes view_ the current view before a test reads, since a cell
// reference names rows and columns but no sheet. Tests type cells with enter() or parse a literal
// into literal_, then read by offset or item number. Texts carry their length in byte 0 and their
// characters from byte 1. Each test clears literal_ at its end, as TearDown does not.
std::string dataref_text(const LenString *s) {
  return s != nullptr ? std::string(reinterpret_cast<const char *>(s + 1), s[0]) : "";
}

// A document "Book" shown by a view (no window) as the current one.
class ChartDataRefReading : public vt_test::GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    view_.window = reinterpret_cast<WindowRecord *>(&view_);  // only compared
    view_.document = doc_;
    sheet_set_current(view_.window, &view_);
    saved_page_ = print_state.header_page;
  }
  void TearDown() override {
    print_state.header_page = saved_page_;
    // Put back while view_ and the base fixture's document still exist, so the base TearDown comes
    // last.
    guard_.restore();
    GridSheetTest::TearDown();
  }
  // A literal reference of `text` (owned by the test's reference).
  DataRef *literal(const std::string &text) {
    LenString buf[PSTR_MAX_LEN + 2];
    // One byte holds the length, so 255 characters is the most a test may pass; 256 would wrap to
    // 0.
    buf[0] = static_cast<LenString>(text.size());
    text.copy(reinterpret_cast<char *>(buf + 1), text.size());
    EXPECT_EQ(chart_dataref_parse_list(&literal_, buf), 1);
    return &literal_;
  }
  std::string cell_text(const DataRef *ref, int row, int col, int *ok) {
    // Zeroed so that a read which writes nothing comes back as an empty string.
    LenString buf[PSTR_MAX_LEN + 1] = {};
    *ok = chart_dataref_cell_text(ref, row, col, buf);
    return dataref_text(buf);
  }

  CurrentViewGuard guard_;
  SheetView view_{};
  DataRef literal_{};
  int16_t saved_page_ = 0;
};

// The long case has 4 + 250 = 254 characters; each "&P" grows to "100", giving 6 + 250 = 256, so
// the cut drops one x and leaves 249. In "&&P" only the second ampersand pairs with the P, and
// page 0 leaves the text as it is.
TEST_F(ChartDataRefReading, APrintedPageNumberStandsForAmpersandP) {
  const struct {
    std::string text;
    int16_t page;
    std::string printed;
  } cases[] = {
      {"&P", 12, "12"}, {"A&", 3, "A&"},
      {"&&P", 3, "&3"}, {"Page &p of the report", 3, "Page 3 of the report"},
      {"&P", 0, "&P"},  {"&P&P" + std::string(250, 'x'), 100, "100100" + std::string(249, 'x')},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text.substr(0, 24));
    print_state.header_page = c.page;
    int ok = 0;
    DataRef *ref = literal(c.text);
    EXPECT_EQ(cell_text(ref, 0, 0, &ok), c.printed) << "cut at 255 characters";
    EXPECT_EQ(ok, 1);
  }
  chart_dataref_clear(&literal_);
}

TEST_F(ChartDataRefReading, CellsAreReadAtOffsetsFromTheFirstRowAndColumn) {
  enter(12, 3, "Total");
  enter(10, 5, "42");
  enter(10, 3, "7.5");
  // Bounds are first row, last row, first column, last column. This is a single column, so items
  // step down its rows; the next is a single row, so items step across its columns.
  const DataRef column{10, 14, 3, 3, DATAREF_CELLS, nullptr};
  const DataRef row{10, 10, 3, 9, DATAREF_CELLS, nullptr};
  LenString text[PSTR_MAX_LEN + 1] = {};
  HostFont font{};
  int16_t align = -1;
  ASSERT_EQ(chart_dataref_item(&column, 2, text, &font, &align), 1);
  EXPECT_EQ(dataref_text(text), "Total") << "item 2 of a column from row 10 is row 12";
  ASSERT_EQ(chart_dataref_item(&row, 2, text, &font, &align), 1);
  EXPECT_EQ(dataref_text(text), "42") << "item 2 of a row from column 3 is column 5";
  EXPECT_GT(font.size, 0);

  EXPECT_EQ(chart_dataref_cell_class(&column, 0, 0), 1) << "a number";
  EXPECT_EQ(chart_dataref_cell_class(&column, 2, 0), 2) << "a text";
  EXPECT_EQ(chart_dataref_cell_class(&column, 1, 0), 0) << "empty";
  EXPECT_EQ(chart_dataref_cell_class(literal("x"), 0, 0), 2);

  // An empty cell reads as nothing; so does a negative first row.
  ASSERT_EQ(chart_dataref_item(&column, 1, text, &font, &align), 0);
  // The buffer still held "42" from the read above, so a zero length shows that the call emptied
  // it.
  EXPECT_EQ(text[0], 0);
  const DataRef none{-2, 4, 3, 3, DATAREF_CELLS, nullptr};
  EXPECT_EQ(chart_dataref_item(&none, 0, text, &font, &align), 0);
  int ok = 1;
  cell_text(&none, 0, 0, &ok);
  EXPECT_EQ(ok, 0);
  chart_dataref_clear(&literal_);
}

TEST_F(ChartDataRefReading, OtherKindsGiveTheDefaultFontAndLeftAlignment) {
  HostFont font{};
  const DataRef automatic{0, 3, 0, 0, DATAREF_AUTOMATIC, nullptr};
  EXPECT_EQ(chart_dataref_cell_font(&automatic, 0, 0, &font), 0);
  EXPECT_EQ(chart_dataref_cell_align(&automatic, 0, 0), 0x1000);
  EXPECT_EQ(chart_dataref_cell_class(&automatic, 0, 0), 0);
  int ok = 1;
  cell_text(&automatic, 0, 0, &ok);
  EXPECT_EQ(ok, 0);

  DataRef *ref = literal(std::string(255, 'q'));
  ASSERT_NE(ref->literal, nullptr);
  EXPECT_EQ(ref->literal->text[0], 254) << "a literal keeps 254 characters";
  EXPECT_EQ(chart_dataref_cell_align(ref, 0, 0), 0x1000);
  EXPECT_EQ(chart_dataref_cell_font(ref, 0, 0, &font), 1);
  EXPECT_EQ(font.name, ref->literal->font.name) << "the literal's own font, borrowed";
  LenString text[PSTR_MAX_LEN + 1] = {};
  int16_t align = 0;
  ASSERT_EQ(chart_dataref_item(ref, 5, text, &font, &align), 1);
  EXPECT_EQ(text[0], 254) << "a literal is one line";
  // Cleared last, because font borrows its name from the literal.
  chart_dataref_clear(&literal_);
}

}  // namespace
