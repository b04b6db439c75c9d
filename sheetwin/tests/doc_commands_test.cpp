// The print, size and screen statements run from script text on a
// worksheet window: page layout from the selection and manual breaks,
// row and column sizes, screen updating and the selection's painting.
#include "script/doc_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/errors.h"
#include "graphics/device.h"
#include "script/run_script.h"
#include "sheet/document.h"
#include "sheet/drawing_flag.h"
#include "sheet/listeners.h"
#include "sheet/page_setup.h"
#include "sheet/print_job_options.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/paint.h"
#include "sheetwin/tests/selection_fixture.h"

namespace {

using Runs = std::vector<std::pair<int, int>>;

// Runs each statement as script text and then looks at the document's lists. The page and size
// lists belong to the document, while the paint flags, the drawing flag and the print job options
// are global and are put back after each test.
class DocCommandsTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // The statements work on the current document, so it has to be the one the tests examine.
    current_document = doc_;
    pending_error = PendingError{};
    saved_paint_flags_ = paint_extra_flags;
    saved_drawing_flag_ = object_drawing_flag;
  }
  void TearDown() override {
    paint_extra_flags = saved_paint_flags_;
    object_drawing_flag = saved_drawing_flag_;
    // Back to the whole page range without an output name, as a PRINT test leaves its last range
    // in these global options.
    print_set_job_options(1, 0x7fff, nullptr);
    pending_error = PendingError{};
    SelectionTest::TearDown();
  }
  int run(const std::string &line) { return run_script_text_ex(line.c_str(), 1); }
  // A run holds the last row or column it covers and starts right after the run before it. The
  // list {-1, h}, {1, s}, {4, 500}, {0x7fff, s} thus means the heading at h, rows 0 and 1 at s,
  // rows 2 to 4 at 500 and the rest at s.
  static Runs runs(const SizeRun *list, int count) {
    Runs out;
    for (int i = 0; i < count; i++) out.emplace_back(list[i].last, list[i].size);
    return out;
  }
  Runs rows() const { return runs(doc_->row_heights, doc_->row_height_count); }
  Runs columns() const { return runs(doc_->column_widths, doc_->column_width_count); }
  // The sheet's number is not its place in the array: sheet_index translates it into the position.
  const SheetRecord &sheet_record() const {
    return doc_->sheets[doc_->sheet_index[doc_->current_sheet].position];
  }
  // The manual breaks in order (the layout keeps them sorted its own way).
  Runs breaks() const {
    Runs out;
    for (int i = 0; i < doc_->manual_break_count; i++)
      out.emplace_back(doc_->manual_breaks[i].row, doc_->manual_breaks[i].column);
    std::sort(out.begin(), out.end());
    return out;
  }

  uint16_t saved_paint_flags_ = 0;
  int16_t saved_drawing_flag_ = 1;
};

TEST_F(DocCommandsTest, SizesOfARangeSplitAndMergeRuns) {
  const Runs start = rows();
  ASSERT_EQ(start.size(), 2u);
  const int heading = start[0].second, standard = start[1].second;
  ASSERT_EQ(run("SIZE ROWS A3..A5 TO 500"), 1);  // rows 2..4
  EXPECT_EQ(rows(), (Runs{{-1, heading}, {1, standard}, {4, 500}, {0x7fff, standard}}));
  const int16_t counter = doc_->change_counter;
  // Set by hand to show that the size commands clear it.
  doc_->sheet_index[doc_->current_sheet].untouched = 1;
  ASSERT_EQ(run("SIZE ROWS A6..A9 TO 500"), 1);  // rows 5..8 join row 5's run
  EXPECT_EQ(rows(), (Runs{{-1, heading}, {1, standard}, {8, 500}, {0x7fff, standard}}));
  // Given backwards, rows 8 to 2. Back at the standard size they join the runs on both sides, and
  // the list is as short as at the start.
  ASSERT_EQ(run("SIZE ROWS A9..A3 TO " + std::to_string(standard)), 1);  // ordered, merged back
  EXPECT_EQ(rows(), (Runs{{-1, heading}, {0x7fff, standard}}));
  EXPECT_EQ(doc_->modified, 1);
  // each command counts once; paginating for the page breaks counts too
  EXPECT_GE(doc_->change_counter, counter + 2);
  EXPECT_EQ(doc_->sheet_index[doc_->current_sheet].untouched, 0);
  // Compares the pointers, not the contents: after a change the sheet's record must refer to the
  // document's present list.
  EXPECT_EQ(sheet_record().row_heights, doc_->row_heights);  // the sheet keeps the new list
  EXPECT_EQ(sheet_record().row_height_count, doc_->row_height_count);
}

// What a structure listener heard: kind, then each corner's row and
// column.
std::vector<int> heard;
// A plain function as the listener asks for, so it collects into the global above. A test clears
// that before the command it wants to hear.
void hear(int32_t, const ListenerEvent *event, void *) {
  heard.push_back(event->kind);
  const ListenerCell *cells = listener_event_cells(event);
  for (int i = 0; i < event->count; i++) {
    heard.push_back(cells[i].row);
    heard.push_back(cells[i].column);
  }
}

TEST_F(DocCommandsTest, ListenersHearTheLastRangeAndTheSizeOnce) {
  const int sheet = doc_->current_sheet;
  const int32_t handle =
      add_range_listener(doc_, sheet, sheet, 0, 0x7fff, 0, 0x7fff, LISTEN_STRUCTURE, hear, nullptr);
  ASSERT_GE(handle, 0);
  heard.clear();
  // An item gives its first and last row, then its first and last column: here column 1 and
  // columns 3 to 5 of row 0.
  set_list({{SEL_ITEM_CELLS, 0, 0, 1, 1}, {SEL_ITEM_CELLS, 0, 0, 3, 5}});
  ASSERT_EQ(run("SIZE COLUMNS SELECTION TO 900"), 1);
  // The new size takes the place of the coordinate that has no meaning. For columns the corners
  // are (900, 3) and (900, 5); for rows, further down, (2, 500) and (4, 500). Column 1 is resized
  // too but not reported.
  EXPECT_EQ(heard, (std::vector<int>{14, 900, 3, 900, 5}));
  heard.clear();
  ASSERT_EQ(run("SIZE ROWS A3..A5 TO 500"), 1);
  EXPECT_EQ(heard, (std::vector<int>{13, 2, 500, 4, 500}));
  remove_range_listener(handle);
}

TEST_F(DocCommandsTest, ARangeOverSeveralRunsReplacesThemAll) {
  ASSERT_EQ(run("SIZE COLUMNS B1 TO 900"), 1);
  ASSERT_EQ(run("SIZE COLUMNS D1 TO 700"), 1);
  const int standard = columns().back().second;
  // Columns 0 to 4 cover the 900 of column 1, the 700 of column 3 and the standard runs between
  // them. One run ending at 4 takes the place of them all.
  ASSERT_EQ(run("SIZE COLUMNS A1..E1 TO 300"), 1);
  EXPECT_EQ(columns(), (Runs{{-1, columns()[0].second}, {4, 300}, {0x7fff, standard}}));
}

TEST_F(DocCommandsTest, HeadingSelectionAndNegativeSizes) {
  ASSERT_EQ(run("SIZE ROWS HEADING TO 333"), 1);
  EXPECT_EQ(rows().front(), (std::pair<int, int>{-1, 333}));
  // Columns 1 to 2 and column 4, with an object between them that has no columns and is passed
  // over.
  set_list(
      {{SEL_ITEM_CELLS, 1, 2, 1, 2}, {SEL_ITEM_OBJECT, 0, 0, 0, 0}, {SEL_ITEM_CELLS, 4, 4, 4, 4}});
  const int heading = columns()[0].second, standard = columns().back().second;
  ASSERT_EQ(run("SIZE COLUMNS SELECTION TO 2000"), 1);
  EXPECT_EQ(
      columns(),
      (Runs{
          {-1, heading}, {0, standard}, {2, 2000}, {3, standard}, {4, 2000}, {0x7fff, standard}}));
  // A negative size is stored as 0. Column 3 already had a run of its own between the two wide
  // ones, so the list keeps its length.
  ASSERT_EQ(run("SIZE COLUMNS D1 TO -5"), 1);  // hidden
  EXPECT_EQ(columns()[3], (std::pair<int, int>{3, 0}));
}

TEST_F(DocCommandsTest, HidingEveryRowOrColumnIsRefused) {
  const Runs before = rows();
  // A32768 is row 32767, or 0x7fff, the last one. The command is refused before anything changes,
  // so the old list is still there.
  EXPECT_EQ(run("SIZE ROWS A1..A32768 TO 0"), 0);
  EXPECT_EQ(pending_error.pending_code, 12);
  EXPECT_EQ(rows(), before);
  pending_error = PendingError{};
  // Everything but row 1 hidden, then row 1 too.
  ASSERT_EQ(run("SIZE COLUMNS B1..AVLH1 TO 0"), 1);
  // AVLH is column 32768 counted from 1, the last one, so A is the one column still visible. The
  // check looks at what would remain after the command, not just at the range it names.
  EXPECT_EQ(run("SIZE COLUMNS A1 TO 0"), 0);
  EXPECT_EQ(pending_error.pending_code, 12);
  pending_error = PendingError{};
  EXPECT_EQ(run("SIZE COLUMNS HEADING TO 0"), 1);  // the heading alone may go
}

// Neighbouring runs of equal size merge elsewhere, but the heading's run at -1 stays separate even
// when both are 500. That is why its later change to 300 leaves the rows alone.
TEST_F(DocCommandsTest, TheHeadingKeepsARunOfItsOwn) {
  ASSERT_EQ(run("SIZE ROWS HEADING TO 500"), 1);
  ASSERT_EQ(run("SIZE ROWS A1..A32768 TO 500"), 1);
  EXPECT_EQ(rows(), (Runs{{-1, 500}, {0x7fff, 500}}));
  ASSERT_EQ(run("SIZE ROWS HEADING TO 300"), 1);
  EXPECT_EQ(rows(), (Runs{{-1, 300}, {0x7fff, 500}}));
}

TEST_F(DocCommandsTest, PageBreaksAfterEachSelectedRange) {
  set_list({{SEL_ITEM_CELLS, 2, 9, 2, 4}});  // C3:E10
  ASSERT_EQ(run("PRINT BREAK ADD"), 1);
  // The break is at the end of the range: after its last row, 9, and its last column, 4.
  EXPECT_EQ(breaks(), (Runs{{9, 4}}));
  ASSERT_EQ(run("PRINT BREAK ADD"), 1);  // present already
  EXPECT_EQ(breaks(), (Runs{{9, 4}}));
  set_list({{SEL_ITEM_CELLS, 0, 0x7fff, 0, 6}, {SEL_ITEM_CELLS, 11, 11, 0, 0x7fff}});
  ASSERT_EQ(run("PRINT BREAK ADD"), 1);  // whole columns, then whole rows
  // Whole columns give no row break and whole rows no column break. The column break 6 and the row
  // break 11 end up together in one entry.
  EXPECT_EQ(breaks(), (Runs{{9, 4}, {11, 6}}));
  set_list({{SEL_ITEM_CELLS, 2, 9, 2, 4}});
  ASSERT_EQ(run("PRINT BREAK REMOVE"), 1);
  // Removing a break leaves its entry in the list with -2 in both places, and the count stays at
  // 2. Code that walks the list has to expect such entries; CLEAR is what brings the count to 0.
  EXPECT_EQ(breaks(), (Runs{{-2, -2}, {11, 6}}));
  const PageLayout *layout = doc_->page_setups->layout;
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->manual_break_count, 2);
  EXPECT_EQ(sheet_record().manual_break_count, 2);
  ASSERT_EQ(run("PRINT BREAK CLEAR"), 1);
  EXPECT_EQ(doc_->manual_break_count, 0);
  EXPECT_EQ(doc_->page_setups->layout->manual_break_count, 0);
}

TEST_F(DocCommandsTest, PrintAreaHeaderAndFooterFromTheSelection) {
  // The object comes first and is passed over; the cells are rows 1 to 3 and columns 0 to 2. Each
  // setting is checked in the document and again in the page setup's layout, which has to follow
  // it.
  set_list({{SEL_ITEM_OBJECT, 0, 0, 0, 0}, {SEL_ITEM_CELLS, 1, 3, 0, 2}});
  ASSERT_EQ(run("PRINT AREA"), 1);
  EXPECT_EQ(doc_->print_area.first_row, 1);
  EXPECT_EQ(doc_->print_area.last_column, 2);
  EXPECT_EQ(doc_->page_setups->layout->print_range.last_row, 3);
  ASSERT_EQ(run("PRINT HEADER SELECTION"), 1);
  EXPECT_EQ(doc_->header_band.kind, 6);
  EXPECT_EQ(doc_->header_band.source[0], 1);
  EXPECT_EQ(doc_->header_band.source[3], 2);
  EXPECT_EQ(doc_->page_setups->layout->header.source[1], 3);
  ASSERT_EQ(run("PRINT FOOTER ALIGN RIGHT"), 1);
  EXPECT_EQ(doc_->footer_band.alignment, 1);
  EXPECT_EQ(doc_->page_setups->layout->footer.alignment, 1);
  set_list({{SEL_ITEM_OBJECT, 0, 0, 0, 0}});
  ASSERT_EQ(run("PRINT HEADER SELECTION"), 1);  // no cells: no source
  EXPECT_EQ(doc_->header_band.kind, 0);
  // Here too -2 stands for no position. The command still succeeds, and the earlier source is
  // removed rather than kept.
  EXPECT_EQ(doc_->header_band.source[0], -2);
  EXPECT_EQ(doc_->modified, 1);
}

// The first PRINT statement gives the sheet its own setup and so adds one to the document's count.
// The second finds own_setup set and adds none.
TEST_F(DocCommandsTest, TheSheetGetsAPageSetupOfItsOwn) {
  ASSERT_EQ(doc_->sheet_index[doc_->current_sheet].own_setup, 0);
  const int setups = doc_->page_setup_count;
  ASSERT_EQ(run("PRINT AVAILABLE"), 1);
  EXPECT_EQ(doc_->sheet_index[doc_->current_sheet].own_setup, 1);
  EXPECT_EQ(doc_->page_setup_count, setups + 1);
  ASSERT_EQ(run("PRINT AVAILABLE"), 1);  // once only
  EXPECT_EQ(doc_->page_setup_count, setups + 1);
}

// The limits are put in order and raised to 1 where they are lower: 5 TO 2 becomes 2 to 5, and 0
// TO -3 becomes 1 to 1. A statement without a name leaves an empty one, even after a statement
// that gave one.
TEST_F(DocCommandsTest, PageRangesAreOrderedAndAtLeastOne) {
  struct Case {
    const char *line;
    int first, last;
    const char *name;
  } cases[] = {
      {"PRINT PAGES 5 TO 2 AS \"out.ps\"", 2, 5, "out.ps"},
      {"PRINT SHEETS PAGES 0 TO -3", 1, 1, ""},
      {"PRINT PAGES 3 TO 7", 3, 7, ""},
  };
  for (const Case &c : cases) {
    run(c.line);  // the print itself is the printing layer's
    EXPECT_EQ(print_job_options.first_page, c.first) << c.line;
    EXPECT_EQ(print_job_options.last_page, c.last) << c.line;
    const LenString *name = print_job_options.output_name;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(name + 1), name[0]), c.name) << c.line;
  }
  // Without a page range the limits return to 1 and 0x7fff, although the last case left 3 and 7.
  run("PRINT NOW");
  EXPECT_EQ(print_job_options.first_page, 1);
  EXPECT_EQ(print_job_options.last_page, 0x7fff);
}

TEST_F(DocCommandsTest, ScreenUpdatingTurnedOffStaysOff) {
  ASSERT_EQ(run("SCREEN UPDATING OFF"), 1);
  EXPECT_EQ(screen_updating[0], 0);
  EXPECT_EQ(screen_updating[1], 0);
  // The refresh has to lift the switch for its own painting and then restore it, or a script's
  // quiet section would end there.
  ASSERT_EQ(run("SCREEN REFRESH WINDOW"), 1);  // on while it runs, off again after
  EXPECT_EQ(screen_updating[0], 0);
  ASSERT_EQ(run("SCREEN UPDATING ON"), 1);
  EXPECT_EQ(screen_updating[0], 1);
  EXPECT_EQ(screen_updating[1], 1);
}

TEST_F(DocCommandsTest, SelectionPaintingAndObjectDrawing) {
  // Starts with updating off, so the 1 found after SELECTION HIDE shows that the statement itself
  // has switched it on.
  ASSERT_EQ(run("SCREEN UPDATING OFF"), 1);
  ASSERT_EQ(run("SCREEN SELECTION HIDE"), 1);
  EXPECT_TRUE(paint_extra_flags & PAINT_DEFER);
  EXPECT_EQ(screen_updating[0], 1);  // updating stays on
  ASSERT_EQ(run("SCREEN SELECTION SHOW"), 1);
  EXPECT_FALSE(paint_extra_flags & PAINT_DEFER);
  // ON changes the flag just when it is 0. Another value is left as it is, so 3 stays 3.
  struct Case {
    int16_t before;
    const char *line;
    int16_t after;
  } cases[] = {
      {1, "SCREEN OBJECTS OFF", 0}, {0, "SCREEN OBJECTS ON", 1}, {3, "SCREEN OBJECTS ON", 3}};
  for (const Case &c : cases) {
    object_drawing_flag = c.before;
    ASSERT_EQ(run(c.line), 1) << c.line;
    EXPECT_EQ(object_drawing_flag, c.after) << c.line;
  }
}

TEST_F(DocCommandsTest, RangeAndSheetRepaintsAndObjectRedraws) {
  EXPECT_EQ(run("SCREEN REFRESH RANGE B2..C4"), 1);
  EXPECT_EQ(run("SCREEN REFRESH SHEET"), 1);
  EXPECT_EQ(run("SCREEN REFRESH ALL"), 1);
  object_drawing_flag = 1;
  EXPECT_EQ(run("SCREEN REDRAW 1, \"Button\""), 1);
  EXPECT_EQ(object_drawing_flag, 1);  // doubled only while drawing
}

// A process without a display has no device to paint on (the screen's
// is made when the display opens): the repainting statements paint
// nothing and the script goes on.
TEST_F(DocCommandsTest, RepaintsWithoutADisplayPaintNothing) {
  // Taken away and put back by hand, as the fixture does not cover it. The loop uses EXPECT rather
  // than ASSERT, so a failing statement cannot skip the line that restores it.
  DeviceOps *device = dev_ops;
  dev_ops = nullptr;
  for (const char *line :
       {"SCREEN REFRESH ALL", "SCREEN REFRESH WINDOW", "SCREEN REFRESH RANGE B2..C4",
        "SCREEN REFRESH SHEET", "SCREEN UPDATING OFF", "SCREEN REFRESH WINDOW",
        "SCREEN UPDATING ON", "SCREEN REDRAW 1, \"Button\""}) {
    EXPECT_EQ(run(line), 1) << line;
  }
  dev_ops = device;
}

}  // namespace
