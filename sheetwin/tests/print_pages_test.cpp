// Printing a worksheet through the page window and the page painter:
// pages numbered down first and then across, whole rows per page unless
// one alone does not fit, every-sheet printing skipping empty sheets,
// the bands' places, and a range picture too large to make.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/pict_record.h"
#include "print/page_painter.h"
#include "print/page_window.h"
#include "print/print_job.h"
#include "print/print_preview.h"
#include "print/printer_list.h"
#include "print/range_picture.h"
#include "sheet/cell_store.h"
#include "sheet/page_setup.h"
#include "sheet/print_job_options.h"
#include "sheet/sheets.h"
#include "sheetwin/axis.h"
#include "sheetwin/tests/sheet_window_fixture.h"

namespace {

// At 72 dpi: rows of 20 pixels, columns of 100, a printable area of 200
// pixels down and 300 across (Letter less the margins).
constexpr int32_t kRowTwips = 400;
constexpr int32_t kColumnTwips = 2000;
constexpr int32_t kDpi = 72;
constexpr int32_t kBodyHeight = 200;
constexpr int32_t kBodyWidth = 300;

struct Page {
  int first_row, first_column, rows, columns;
  bool operator==(const Page &other) const = default;
};

std::ostream &operator<<(std::ostream &out, const Page &p) {
  return out << "{" << p.first_row << "," << p.first_column << " " << p.rows << "x" << p.columns
             << "}";
}

class PrintPagesTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    // Printing draws its pages through the PostScript table, recorded here,
    // and writes the document into a file of the test's.
    saved_postscript_ = device_tables[DEVICE_POSTSCRIPT];
    saved_screen_table_ = device_tables[DEVICE_SCREEN];
    recording_device_install(DEVICE_POSTSCRIPT);
    recording_device_install(DEVICE_SCREEN);
    output_ = ::testing::TempDir() + "print_pages_test.ps";
    LenString name[PSTR_MAX_LEN + 2];
    print_set_job_options(1, 0x7fff, to_pstr(output_, name));
    saved_state_ = print_state;
    saved_mode_ = print_get_job_mode();
    doc_->view.view_flags |= VIEW_HEADINGS_OFF | VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS;
    doc_->view.zoom = 100;
    // The front window's view is the pages' with the default page setup.
    tail_->view.view_flags = doc_->view.view_flags;
    tail_->view.zoom = 100;
    // The shipped printers; the first prints Letter, here at 72 dpi.
    load_printers();
    int32_t *m = doc_->page_setups->margins;
    m[0] = m[2] = (15840 - kBodyHeight * 20) / 2;
    m[1] = m[3] = (12240 - kBodyWidth * 20) / 2;
    print_config_from_page_setup(&doc_->print_config, doc_->page_setups);
    print_config_record(&doc_->print_config)->resolution = kDpi;
    set_runs(&doc_->row_heights, &doc_->row_height_count, {{-1, kRowTwips}, {0x7fff, kRowTwips}});
    set_runs(&doc_->column_widths, &doc_->column_width_count,
             {{-1, kColumnTwips}, {0x7fff, kColumnTwips}});
  }
  void TearDown() override {
    page_window_free(page_);
    if (picture_ != nullptr) pict_free(picture_);
    mem_free_and_null(&picture_);
    print_state = saved_state_;
    print_set_job_mode(saved_mode_);
    print_set_job_options(1, 0x7fff, nullptr);
    std::remove(output_.c_str());
    device_tables[DEVICE_POSTSCRIPT] = saved_postscript_;
    device_tables[DEVICE_SCREEN] = saved_screen_table_;
    SheetWindowTest::TearDown();
  }

  // Replaces a size list of the current sheet by a copy of `runs`.
  void set_runs(SizeRun **list, int16_t *count, const std::vector<SizeRun> &runs) {
    mem_free_and_null(list);
    *list = static_cast<SizeRun *>(mem_alloc_zero(sizeof(SizeRun) * runs.size()));
    std::copy(runs.begin(), runs.end(), *list);
    *count = static_cast<int16_t>(runs.size());
    doc_save_sheet_settings(doc_, sheet_position(doc_, doc_->current_sheet));
  }

  void text(int sheet, int row, int column, const std::string &s) {
    CellImage blank{};
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(store_cell(doc_, sheet, row, column, to_pstr(s, buf), &blank, STORE_TEXT, 0), 1);
  }

  // Positions a page window on every page of the range, drawing nothing.
  std::vector<Page> pages(int first_row, int last_row, int first_column, int last_column) {
    if (page_ == nullptr) page_ = page_window_new(doc_, 100);
    EXPECT_NE(page_, nullptr);
    print_state.range[0] = static_cast<int16_t>(first_row);
    print_state.range[1] = static_cast<int16_t>(last_row);
    print_state.range[2] = static_cast<int16_t>(first_column);
    print_state.range[3] = static_cast<int16_t>(last_column);
    print_state.page_counter = PRINT_NOT_POSITIONED;
    print_state.drawing = 0;
    std::vector<Page> out;
    for (int32_t p = 1; p <= 50 && print_page_painter(page_, &p); p++)
      out.push_back(Page{doc_->page_first_row, doc_->page_first_column, doc_->page_row_count,
                         doc_->page_column_count});
    print_state.drawing = 1;
    return out;
  }

  // The texts drawn (slot 11), in order.
  static std::vector<std::string> painted_texts() {
    std::vector<std::string> out;
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == 11) out.push_back(call.text);
    return out;
  }

  WindowRecord *page_ = nullptr;
  PictRecord *picture_ = nullptr;
  std::string output_;

 private:
  PrintState saved_state_{};
  DeviceOps saved_postscript_{};
  DeviceOps saved_screen_table_{};
  int saved_mode_ = 0;
};

TEST_F(PrintPagesTest, PagesRunDownThenAcross) {
  text(0, 0, 0, "a");
  const std::vector<Page> first = pages(0, 999, 0, 999);
  ASSERT_FALSE(first.empty());
  const int n = first[0].rows, m = first[0].columns;
  ASSERT_GE(n, 2);
  ASSERT_GE(m, 2);
  // Whole rows only: the rows on a page fit its body, one more would not.
  EXPECT_LE(n * 20, kBodyHeight);
  EXPECT_GT((n + 1) * 20, kBodyHeight - 2);
  const std::vector<Page> expected = {{0, 0, n, m}, {n, 0, n, m}, {2 * n, 0, n, m},
                                      {0, m, n, m}, {n, m, n, m}, {2 * n, m, n, m}};
  EXPECT_EQ(pages(0, 3 * n - 1, 0, 2 * m - 1), expected);
}

TEST_F(PrintPagesTest, RowTallerThanThePageIsPrintedAloneAndCut) {
  text(0, 0, 0, "a");
  set_runs(&doc_->row_heights, &doc_->row_height_count,
           {{-1, kRowTwips}, {0, kRowTwips}, {1, 5000}, {0x7fff, kRowTwips}});
  const std::vector<Page> expected = {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 4, 1}};
  EXPECT_EQ(pages(0, 5, 0, 0), expected);
}

TEST_F(PrintPagesTest, RequestBeforeThePositionedPageStartsAgain) {
  text(0, 0, 0, "a");
  const std::vector<Page> all = pages(0, 39, 0, 0);
  ASSERT_GE(all.size(), 3u);
  print_state.drawing = 0;
  int32_t p = 1;
  ASSERT_EQ(print_page_painter(page_, &p), 1);
  EXPECT_EQ(doc_->page_first_row, all[0].first_row);
  p = 0;  // below 1: page 1, not positioned
  ASSERT_EQ(print_page_painter(page_, &p), 1);
  EXPECT_EQ(p, 1);
  p = 3;
  ASSERT_EQ(print_page_painter(page_, &p), 1);
  EXPECT_EQ(doc_->page_first_row, all[2].first_row);
  print_state.drawing = 1;
}

TEST_F(PrintPagesTest, PrintAtOncePaintsEveryPageInOrder) {
  text(0, 0, 0, "p1");
  const std::vector<Page> first = pages(0, 999, 0, 999);
  ASSERT_FALSE(first.empty());
  page_window_free(page_);
  page_ = nullptr;
  const int n = first[0].rows, m = first[0].columns;
  text(0, n, 0, "p2");
  text(0, 2 * n, 0, "p3");
  text(0, 0, m, "p4");
  text(0, 2 * n + 1, m, "p6");
  recorded_calls.clear();
  const uint32_t counter = print_state.page_counter;
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  EXPECT_EQ(painted_texts(), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p6"}));
  // Six pages, each clipped to the printable area.
  int clips = 0;
  for (const DeviceCall &call : recorded_calls)
    if (call.slot == 26 && call.args == std::vector<int64_t>{0, 0, kBodyHeight - 1, kBodyWidth - 1})
      clips++;
  EXPECT_EQ(clips, 6);
  EXPECT_EQ(print_state.page_counter, counter);
}

TEST_F(PrintPagesTest, EmptySheetPrintsNoPage) {
  int16_t range[4];
  EXPECT_EQ(page_window_print_range(doc_, range), 0);
  recorded_calls.clear();
  EXPECT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  EXPECT_TRUE(painted_texts().empty());
}

TEST_F(PrintPagesTest, EverySheetSkipsEmptySheets) {
  ASSERT_EQ(doc_append_sheet(doc_), 1);
  ASSERT_EQ(doc_append_sheet(doc_), 1);
  const int first = sheet_at_position(doc_, 0), third = sheet_at_position(doc_, 2);
  text(first, 0, 0, "one");
  text(third, 1, 1, "three");
  // Printed from the first sheet whichever is current.
  page_window_free(page_);
  page_ = page_window_new(doc_, 100);
  ASSERT_EQ(page_window_show_sheet(page_, third), 1);
  recorded_calls.clear();
  ASSERT_EQ(print_document(doc_, PRINT_KIND_EVERY_SHEET), 1);
  EXPECT_EQ(painted_texts(), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(doc_->current_sheet, third);
  // Without the every-sheet mode only the current sheet prints.
  recorded_calls.clear();
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  EXPECT_EQ(painted_texts(), std::vector<std::string>{"three"});
}

TEST_F(PrintPagesTest, PaginatingGivesThePageBody) {
  text(0, 0, 0, "a");
  doc_->page_body_height = doc_->page_body_width = 0;
  recorded_calls.clear();
  ASSERT_EQ(print_document(doc_, PRINT_KIND_PAGINATE), 1);
  EXPECT_EQ(doc_->page_body_height, kBodyHeight);
  EXPECT_EQ(doc_->page_body_width, kBodyWidth);
  EXPECT_EQ(doc_->page_first_row, 0);
  EXPECT_TRUE(painted_texts().empty()) << "paginating draws nothing";
}

TEST_F(PrintPagesTest, PlacementCentresThePageCellsByMovingTheOrigin) {
  text(0, 0, 0, "a");
  struct Case {
    uint8_t placement;
    int32_t dv, dh;  // the origin's move; 0 0: none
  };
  // One cell of 100 x 20 pixels (a grid line more) on a body of 300 x 200.
  for (const Case c : {Case{0x11, 0, 0}, Case{0x22, 1, 1}, Case{0x44, 2, 2}, Case{0x14, 0, 2}}) {
    doc_->page_setups->placement = c.placement;
    recorded_calls.clear();
    ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
    std::vector<std::vector<int64_t>> moves;
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == 0) moves.push_back(call.args);
    if (c.dv == 0 && c.dh == 0) {
      EXPECT_TRUE(moves.empty()) << int(c.placement);
      continue;
    }
    ASSERT_EQ(moves.size(), 2u) << int(c.placement);
    // Half or all of the room below and beside the cell, then back.
    const int64_t room_v = kBodyHeight - 21, room_h = kBodyWidth - 101;
    EXPECT_NEAR(moves[0][0], c.dv * room_v / 2, 1) << int(c.placement);
    EXPECT_NEAR(moves[0][1], c.dh * room_h / 2, 1) << int(c.placement);
    EXPECT_EQ(moves[1], (std::vector<int64_t>{-moves[0][0], -moves[0][1]}));
  }
}

TEST_F(PrintPagesTest, HeaderAndFooterTakeRoomFromThePage) {
  text(0, 0, 0, "a");
  const int plain = pages(0, 999, 0, 0)[0].rows;
  // Bands whose source is one cell of "a", measured as text: the device's
  // ascent and width (10) and a margin on each side from the cell's font
  // over the band's divisor make 26 x 26 pixels at 72 dpi.
  PageBand &header = doc_->header_band;
  PageBand &footer = doc_->footer_band;
  const int16_t one_cell[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::copy(one_cell, one_cell + 8, header.source);
  std::copy(one_cell, one_cell + 8, footer.source);
  header.alignment = 1;
  footer.alignment = 0;
  const int banded = pages(0, 999, 0, 0)[0].rows;
  EXPECT_EQ(std::vector<int32_t>(header.positions, header.positions + 4),
            (std::vector<int32_t>{0, kBodyWidth - 26, 25, kBodyWidth - 1}));
  EXPECT_EQ(std::vector<int32_t>(footer.positions, footer.positions + 4),
            (std::vector<int32_t>{kBodyHeight - 26, 0, kBodyHeight - 1, 25}));
  // Each band takes its height and two sixteenths of it (2 x 1 pixel).
  EXPECT_LE(banded * 20, kBodyHeight - 2 * 28);
  EXPECT_LT(banded, plain);
}

TEST_F(PrintPagesTest, PreviewWithoutAWindowDrawsNothing) {
  text(0, 0, 0, "first");
  recorded_calls.clear();
  // Without a display the preview's window cannot be made.
  ASSERT_EQ(print_document(doc_, PRINT_KIND_PREVIEW), 1);
  EXPECT_EQ(painted_texts(), std::vector<std::string>{});
  EXPECT_EQ(print_preview_running, 0);
}

TEST_F(PrintPagesTest, PageLayoutIsTakenFromThePrintConfigurationWhenAsked) {
  text(0, 0, 0, "a");
  PageSetup *setup = doc_->page_setups;
  for (int i = 0; i < 4; i++) doc_->print_config.margins[i] = 36;  // points
  // Printing at once asks nothing of the printer.
  setup->spare_flag = 1;
  const int32_t before = setup->margins[0];
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  EXPECT_EQ(setup->spare_flag, 1);
  EXPECT_EQ(setup->margins[0], before);
  // Through the dialog the printer's layout becomes the page setup's.
  ASSERT_EQ(print_document(doc_, PRINT_KIND_DIALOG), 1);
  EXPECT_EQ(setup->spare_flag, 0);
  EXPECT_EQ(setup->margins[0], 720);
}

TEST(PageAxisDropPartial, KeepsWholeCellsUnlessOneAlone) {
  struct Case {
    std::vector<std::pair<int, int>> cells;  // first and last pixel of each scrolling entry
    int titles;                              // frozen entries before them
    int end;
    int on_page, count, new_end;
  };
  const Case cases[] = {
      {{{0, 19}, {20, 39}, {40, 59}}, 0, 49, 2, 2, 39},  // the cut last row goes
      {{{0, 19}, {20, 39}}, 0, 39, 2, 2, 39},            // all fit
      {{{0, 299}}, 0, 199, 1, 1, 299},                   // alone and too tall: kept, cut
      {{{0, 9}, {10, 29}, {30, 49}}, 1, 39, 1, 2, 29},   // a title entry stays
      {{{0, 9}, {10, 209}}, 1, 99, 1, 2, 209},           // one scrolling entry, too tall
  };
  for (const Case &c : cases) {
    std::vector<AxisEntry> entries;
    for (size_t i = 0; i < c.cells.size(); i++)
      entries.push_back(AxisEntry{c.cells[i].first, c.cells[i].second - c.cells[i].first + 1,
                                  c.cells[i].first, c.cells[i].second, static_cast<int16_t>(i), 0});
    SheetAxis axis{};
    axis.entries = entries.data();
    axis.count = static_cast<int16_t>(entries.size());
    axis.title_count = static_cast<int16_t>(c.titles);
    axis.end = c.end;
    EXPECT_EQ(page_axis_drop_partial(&axis), c.on_page) << c.end;
    EXPECT_EQ(axis.count, c.count) << c.end;
    EXPECT_EQ(axis.end, c.new_end) << c.end;
  }
}

TEST(PageBandPlace, HeaderAndFooterByAlignment) {
  const int32_t printable[4] = {10, 20, 209, 319};
  struct Case {
    int alignment, footer;
    std::vector<int32_t> rect;
  };
  const Case cases[] = {
      {0, 0, {10, 20, 21, 69}},      // left, at the top
      {1, 0, {10, 270, 21, 319}},    // flush with the right edge
      {2, 0, {10, 145, 21, 194}},    // centred
      {4, 1, {198, 145, 209, 194}},  // footer, centred at the bottom
      {1, 1, {198, 270, 209, 319}},
  };
  for (const Case &c : cases) {
    int32_t out[4];
    page_band_place(printable, 12, 50, c.alignment, c.footer, out);
    EXPECT_EQ(std::vector<int32_t>(out, out + 4), c.rect) << c.alignment << " " << c.footer;
  }
}

TEST_F(PrintPagesTest, RangePictureBeyond32766PixelsIsTooLarge) {
  text(0, 0, 0, "a");
  const int16_t rows[2] = {0, 4999}, columns[2] = {0, 25}, sheets[2] = {-1, -1};
  const uint8_t whole[4] = {0, 0, 255, 255};  // top, left, bottom, right
  EXPECT_EQ(render_range_picture(rows, columns, doc_, sheets, whole, &picture_, 9), 1);
  EXPECT_EQ(picture_, nullptr);
  EXPECT_EQ(print_state.picture_depth, 0);
  // A range turned round or off the sheet makes nothing.
  const int16_t reversed[2] = {5, 2}, off[2] = {-1, 3};
  EXPECT_EQ(render_range_picture(reversed, columns, doc_, sheets, whole, &picture_, 9), 2);
  EXPECT_EQ(render_range_picture(rows, off, doc_, sheets, whole, &picture_, 9), 2);
  EXPECT_EQ(picture_, nullptr);
}

}  // namespace
