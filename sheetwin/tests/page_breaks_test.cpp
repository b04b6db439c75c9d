// Page breaks: one axis computed with a given page body and grid, the
// order of the manual breaks, the test the axes ask, the whole document
// computed through the page measure, and the break lines on screen.
#include "sheetwin/page_breaks.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "print/page_layout.h"
#include "sheet/document.h"
#include "sheetwin/axis.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/tests/paint_fixture.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Runs the break computation over small row lists, compares the page ends it leaves in the
// document with hand-worked ones, and puts the same results to is_page_break. The fixture lends
// the document row heights and manual breaks from its own vectors, and compute_rows unfolds the
// stored runs into a plain list of last rows. Later tests sort manual breaks, measure the whole
// document at the printer and follow a column break through layout to the painted line. Manual
// breaks have to be set before the computation that is to honour them.
constexpr int kDpi = 96;
constexpr int32_t kRowTwips = 300;  // 20 pixels at 96 dpi
constexpr int kRowPixels = 20;
constexpr int kLast = 999;

// The document points straight into rows_ and manual_, so both vectors must live as long as it
// uses them. The pointers and view found at the start are kept aside and put back.
class PageBreaksTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    saved_rows_ = {doc_->row_heights, doc_->row_height_count};
    saved_breaks_ = {doc_->manual_breaks, doc_->manual_break_count};
    saved_view_ = doc_->view;
    Port &port = window_->port;
    // 300 twips x 96 / 1440 gives the 20 pixels in which the page bodies below are counted;
    // another resolution would shift the expected rows.
    port.zoomed_resolution_x = port.zoomed_resolution_y = kDpi;
    port.zoomed_screen_resolution_x = port.zoomed_screen_resolution_y = kDpi;
    sheetwin_make_current(window_);
    doc_->view.drawing_flags = 0;
    doc_->view.view_flags &= static_cast<uint16_t>(~VIEW_NO_TITLE_ROWS);
    doc_->view.title_rows[0] = doc_->view.title_rows[1] = BOUNDS_UNSET;
    set_rows({{-1, kRowTwips}, {0x7fff, kRowTwips}});
  }
  void TearDown() override {
    // Put back ahead of the base teardown, so that it meets the document's own arrays and not
    // storage that belongs to the vectors.
    doc_->row_heights = saved_rows_.first;
    doc_->row_height_count = saved_rows_.second;
    doc_->manual_breaks = saved_breaks_.first;
    doc_->manual_break_count = saved_breaks_.second;
    doc_->view = saved_view_;
    SheetWindowTest::TearDown();
  }

  // An entry holds the last row it covers and the height of those rows. The lists here open with
  // -1, which covers no row, and close with 0x7fff, which covers the rest.
  void set_rows(const std::vector<SizeRun> &rows) {
    rows_ = rows;
    doc_->row_heights = rows_.data();
    doc_->row_height_count = static_cast<int16_t>(rows_.size());
  }
  void set_manual(const std::vector<ManualBreak> &breaks) {
    manual_ = breaks;
    doc_->manual_breaks = manual_.data();
    doc_->manual_break_count = static_cast<int16_t>(manual_.size());
  }

  // The rows after which pages end, from the computed runs.
  std::vector<int> compute_rows(int32_t body, int start, int first = 0, int last = kLast) {
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that has
    // a result.
    EXPECT_EQ(compute_axis_breaks(doc_, &doc_->row_break_count, &doc_->row_breaks, rows_.data(),
                                  static_cast<int>(rows_.size()), 0, body, first, last, start, 1),
              1);
    std::vector<int> ends;
    // The row before the first one paged: with titles in rows 0 and 1 and start 2 this is 1, so a
    // first page of 48 rows ends at 49.
    int index = std::max(start, first) - 1;
    for (int r = 0; r < doc_->row_break_count; r++) {
      const BreakRun &run = doc_->row_breaks[r];
      EXPECT_GT(run.per_page, 0);
      // The test for a positive period keeps a bad run from looping forever, since the expectation
      // above does not stop the test.
      while (index < run.last && run.per_page > 0) {
        index += run.per_page;
        ends.push_back(index);
      }
      EXPECT_EQ(index, run.last) << "a run holds whole pages";
    }
    return ends;
  }

  std::pair<SizeRun *, int16_t> saved_rows_;
  std::pair<ManualBreak *, int16_t> saved_breaks_;
  ViewState saved_view_{};
  std::vector<SizeRun> rows_;
  std::vector<ManualBreak> manual_;
};

// Both bounds are inclusive: every(50, 49, 999) gives 49, 99 and so on to 999, twenty values.
std::vector<int> every(int step, int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; i += step) v.push_back(i);
  return v;
}

TEST_F(PageBreaksTest, EqualRowsMakePagesOfEqualLengthInOneRun) {
  const std::vector<int> ends = compute_rows(50 * kRowPixels, 0);
  std::vector<int> expected = every(50, 49, kLast);
  EXPECT_EQ(ends, expected);
  EXPECT_EQ(doc_->row_break_count, 1);
}

TEST_F(PageBreaksTest, BreaksOnScreenCountFromTheFirstRowAfterTheTitles) {
  compute_rows(50 * kRowPixels, 0);
  for (int row : {49, 99, 149}) EXPECT_TRUE(is_page_break(doc_, row, 1, 1)) << row;
  for (int row : {0, 48, 50, 98, 100}) EXPECT_FALSE(is_page_break(doc_, row, 1, 1)) << row;
  EXPECT_FALSE(is_page_break(doc_, kLast + 1, 1, 1)) << "past the last run";
}

TEST_F(PageBreaksTest, ARowTallerThanThePageMakesAPageOfItsOwn) {
  // Row 5 is 2000 pixels high against a body of 200. It does not fit after rows 0 to 4, so that
  // page closes early; row 5 stands alone and counting resumes at row 6, with 6 to 15 as the next
  // page.
  set_rows({{-1, kRowTwips}, {4, kRowTwips}, {5, 100 * kRowTwips}, {0x7fff, kRowTwips}});
  const std::vector<int> ends = compute_rows(10 * kRowPixels, 0, 0, 30);
  const std::vector<int> expected = {4, 5, 15, 25, 30};
  EXPECT_EQ(ends, expected);
}

TEST_F(PageBreaksTest, TitleRowsAreChargedOnEveryPage) {
  doc_->view.title_rows[0] = 0;
  doc_->view.title_rows[1] = 1;
  // Rows of 20 pixels; the first row after the titles is 40 pixels, and
  // the titles are charged at the size of each page's first row.
  set_rows({{-1, kRowTwips}, {1, kRowTwips}, {2, 2 * kRowTwips}, {0x7fff, kRowTwips}});
  const std::vector<int> ends = compute_rows(50 * kRowPixels, 2, 0, 200);
  ASSERT_GE(ends.size(), 2u);
  // Page 1: 1000 - 2 x 40 = 920 pixels: row 2 (40) and 44 rows of 20.
  EXPECT_EQ(ends[0], 46);
  // Later pages: 1000 - 2 x 20 = 960: 48 rows.
  EXPECT_EQ(ends[1], 94);
  // The flag overrides title rows that are still set. From row 0 the heights are 20, 20 and 40,
  // which leaves 920 pixels for 46 more rows: the page ends at row 48.
  doc_->view.view_flags |= VIEW_NO_TITLE_ROWS;
  EXPECT_EQ(compute_rows(50 * kRowPixels, 0, 0, 200)[0], 48) << "titles off: nothing charged";
}

TEST_F(PageBreaksTest, AManualBreakEndsThePageEarly) {
  // The page count starts again after the break: rows 0 to 10, then 50 rows from 11 to 60. The
  // unset half makes no column break.
  set_manual({{10, BOUNDS_UNSET}});
  const std::vector<int> ends = compute_rows(50 * kRowPixels, 0, 0, 200);
  const std::vector<int> expected = {10, 60, 110, 160, 200};
  EXPECT_EQ(ends, expected);
}

TEST_F(PageBreaksTest, ManualBreaksBeforeTheStartEndNoPage) {
  doc_->view.title_rows[0] = 0;
  doc_->view.title_rows[1] = 1;
  set_manual({{0, BOUNDS_UNSET}, {1, 3}, {70, BOUNDS_UNSET}});
  const std::vector<int> ends = compute_rows(50 * kRowPixels, 2, 0, 200);
  // 48 rows a page from row 2; the break after row 70 ends the second page.
  const std::vector<int> expected = {49, 70, 118, 166, 200};
  EXPECT_EQ(ends, expected);
  // So does a print range that starts below a break.
  set_manual({{5, BOUNDS_UNSET}});
  // Unsetting the first title row is enough to drop the charge, so pages hold 50 rows again: 20 to
  // 69 is the first.
  doc_->view.title_rows[0] = BOUNDS_UNSET;
  EXPECT_EQ(compute_rows(50 * kRowPixels, 0, 20, 200), (std::vector<int>{69, 119, 169, 200}));
}

TEST_F(PageBreaksTest, RunsAreRebuiltOverTheirOldArray) {
  compute_rows(10 * kRowPixels, 0, 0, 200);
  // Ten rows fit a page, but the breaks cut it to 6, 10, 2, 6, 10 and 7 rows, so more runs are
  // needed than the even pages before took.
  set_manual({{5, BOUNDS_UNSET}, {17, BOUNDS_UNSET}, {23, BOUNDS_UNSET}});
  const std::vector<int> ends = compute_rows(10 * kRowPixels, 0, 0, 40);
  const std::vector<int> expected = {5, 15, 17, 23, 33, 40};
  EXPECT_EQ(ends, expected);
  // An empty range leaves no runs; the next computation starts afresh
  // without losing the old array.
  EXPECT_TRUE(compute_rows(10 * kRowPixels, 0, 50, 40).empty());
  EXPECT_EQ(compute_rows(10 * kRowPixels, 0, 0, 20), (std::vector<int>{5, 15, 17, 20}));
}

// Pages of varying length need a run each: the array grows past its first
// block, and when it cannot grow the runs written so far stay.
TEST_F(PageBreaksTest, RunsGrowAndStopWhenMemoryIsShort) {
  std::vector<SizeRun> rows = {{-1, kRowTwips}};
  // Heights repeat as 20, 40 and 60 pixels in a body of 60, so pages alternate between two rows
  // and one. No two neighbours can share a run, and 200 rows need 133 runs.
  for (int r = 0; r < 200; r++)
    rows.push_back(SizeRun{static_cast<int16_t>(r), kRowTwips * (1 + r % 3)});
  rows.push_back(SizeRun{0x7fff, kRowTwips});
  set_rows(rows);
  mem_free_and_null(&doc_->row_breaks);
  doc_->row_break_count = 0;
  ASSERT_EQ(compute_axis_breaks(doc_, &doc_->row_break_count, &doc_->row_breaks, rows_.data(),
                                static_cast<int>(rows_.size()), 0, 3 * kRowPixels, 0, 199, 0, 1),
            1);
  const int16_t all = doc_->row_break_count;
  EXPECT_GT(all, 16);
  EXPECT_EQ(doc_->row_breaks[all - 1].last, 199);
  // Without an old array to reuse, the first allocation is the first block and the second is its
  // growth, which is the one made to fail.
  mem_free_and_null(&doc_->row_breaks);
  doc_->row_break_count = 0;
  mem_fault_arm(2, true);
  const int result =
      compute_axis_breaks(doc_, &doc_->row_break_count, &doc_->row_breaks, rows_.data(),
                          static_cast<int>(rows_.size()), 0, 3 * kRowPixels, 0, 199, 0, 1);
  // Disarmed before the checks, so that the fault cannot reach later allocations; the error left
  // pending is cleared as well.
  mem_fault_disarm();
  pending_error = PendingError{};
  EXPECT_EQ(result, 0);
  EXPECT_EQ(doc_->row_break_count, 16) << "the first block's runs";
  EXPECT_LT(doc_->row_breaks[15].last, 199);
}

TEST(ManualBreakSort, EachHalfSortsOnItsOwnWithEmptyHalvesLast) {
  // A row and a column in one element are not a pair. Row 20 starts beside column 9 and ends
  // beside column 5, because the halves move separately.
  std::vector<ManualBreak> breaks = {{BOUNDS_UNSET, 5}, {30, BOUNDS_UNSET}, {10, 1}, {20, 9}};
  manual_breaks_sort(breaks.data(), static_cast<int>(breaks.size()));
  const std::vector<int> rows = {breaks[0].row, breaks[1].row, breaks[2].row, breaks[3].row};
  const std::vector<int> columns = {breaks[0].column, breaks[1].column, breaks[2].column,
                                    breaks[3].column};
  EXPECT_EQ(rows, (std::vector<int>{10, 20, 30, BOUNDS_UNSET}));
  EXPECT_EQ(columns, (std::vector<int>{1, 5, 9, BOUNDS_UNSET}));
}

TEST_F(PageBreaksTest, TheForcedBreakAlwaysAnswers) {
  doc_->forced_breaks[1] = 7;
  doc_->forced_breaks[3] = 3;
  // Slot 1 answers for rows and slot 3 for columns, whichever mode is asked. Row 3 is therefore no
  // break although column 3 is.
  for (int continuous : {0, 1}) {
    EXPECT_TRUE(is_page_break(doc_, 7, 1, continuous));
    EXPECT_TRUE(is_page_break(doc_, 3, 0, continuous));
    EXPECT_FALSE(is_page_break(doc_, 3, 1, continuous));
  }
  // The fixture does not save the forced breaks, so the test resets them itself.
  doc_->forced_breaks[1] = doc_->forced_breaks[3] = BOUNDS_UNSET;
}

TEST_F(PageBreaksTest, APageWindowEndsPagesOnlyAtManualBreaks) {
  compute_rows(50 * kRowPixels, 0);
  // One element serves both axes here: a break after row 12 and another after column 4.
  set_manual({{12, 4}});
  EXPECT_TRUE(is_page_break(doc_, 12, 1, 0));
  EXPECT_TRUE(is_page_break(doc_, 4, 0, 0));
  EXPECT_FALSE(is_page_break(doc_, 49, 1, 0)) << "computed runs are not consulted";
}

TEST_F(PageBreaksTest, TheDocumentIsMeasuredAtThePrinterAndTheWindowPutBack) {
  // The first printer prints at 300 dpi.
  load_printers();
  const Port before = window_->port;
  // Given out of order on purpose: the row break comes second and must be first after the
  // computation.
  set_manual({{BOUNDS_UNSET, 2}, {100, BOUNDS_UNSET}});
  sheet_compute_page_breaks(doc_);
  ASSERT_GT(doc_->row_break_count, 0);
  const int row_pixels = twips_to_pixels(300, kRowTwips);
  // Whole rows only, so the division drops the remainder. If 45 rows fitted, the first run would
  // end at 100 / 45 x 45 - 1 = 89, and the shorter page up to row 100 would need its own run.
  const int per_page = doc_->page_body_height / row_pixels;
  EXPECT_EQ(doc_->row_breaks[0].per_page, per_page);
  // The full pages before the manual break at row 100 share the first run.
  EXPECT_EQ(doc_->row_breaks[0].last, 100 / per_page * per_page - 1);
  EXPECT_TRUE(is_page_break(doc_, 100, 1, 1)) << "the manual break";
  EXPECT_TRUE(is_page_break(doc_, 2, 0, 1)) << "the manual column break";
  EXPECT_EQ(doc_->manual_breaks[0].row, 100) << "sorted";
  EXPECT_EQ(window_->port.resolution_y, before.resolution_y);
  EXPECT_EQ(window_->port.zoomed_resolution_y, before.zoomed_resolution_y);
  EXPECT_EQ(window_->port.zoom_percent, before.zoom_percent);
}

// The axes mark the computed ends and the painter draws them in the
// page-break style.
TEST_F(PaintTest, ComputedBreaksShowAsPageBreakLines) {
  sheetwin_make_current(window_);
  doc_->column_break_count = 0;
  // A body twice as wide as column 0 ends the first page after column 1 when both columns are
  // equally wide.
  ASSERT_EQ(compute_axis_breaks(doc_, &doc_->column_break_count, &doc_->column_breaks,
                                doc_->column_widths, doc_->column_width_count, 0,
                                2 * sheetwin_col_width_px(window_, 0), 0, 100, 0, 0),
            1);
  // The computed runs are consulted only in continuous mode; otherwise just manual and forced
  // breaks would be marked.
  tail_->layout.continuous = 1;
  run_layout(LAYOUT_FULL);
  const SheetAxis &axis = tail_->layout.columns;
  const AxisEntry *end = nullptr;
  for (int i = 0; i < axis.count; i++)
    if (axis.entries[i].index == 1) end = &axis.entries[i];
  ASSERT_NE(end, nullptr);
  EXPECT_NE(end->flags & AXIS_PAGE_END, 0);
  paint(0, 0x7fff, 0, 0x7fff, PAINT_ALL);
  bool found = false;
  // Both ends of the line must share the column's last pixel, which makes it a vertical line on
  // the page's edge.
  for (const auto &line : lines_in(kBreak))
    found = found || (line[1] == end->last_pixel && line[3] == end->last_pixel);
  EXPECT_TRUE(found);
}

}  // namespace
