// A change of a chart's cells repaints the chart in every window showing
// its document and nowhere else; the library tells the chart once and
// walks no windows, so a row inserted above its cells moves them once.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "charts/tests/chart_window_fixture.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/object_items.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "sheetwin/relayout.h"
#include "sheetwin/sheet_window.h"
#include "vt/chart/chart.h"
#include "vt/lib/data_grid.h"

namespace {

struct Invalidated {
  Port *port;
  std::array<int32_t, 4> rect;
};
std::vector<Invalidated> invalidated;

int record_invalidate(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  invalidated.push_back({current_port, {top, left, bottom, right}});
  return 1;
}

class ChartRepaintTest : public vt_test::ChartWindowSheetTest {
 protected:
  void SetUp() override {
    ChartWindowSheetTest::SetUp();
    chart_glue_init();
    first_ = open_window(doc_, kLarge);
    if (first_ == nullptr) GTEST_SKIP() << "no X server";
    sheetwin_make_current(first_);
    // Two series of four points in A2..B5, named in row 1, charted in
    // C2..E6.
    for (int c = 0; c < 2; c++) {
      enter(0, c, c == 0 ? "North" : "South");
      for (int r = 1; r <= 4; r++) enter(r, c, std::to_string(r * (c + 1)));
    }
    const int16_t anchor[4] = {1, 5, 2, 4};
    const uint8_t fractions[4] = {0, 0, 0, 0};
    ASSERT_EQ(
        chart_glue_create(GridRangeRecord{0, 4, 0, 1, doc_->current_sheet}, anchor, fractions), -1);
    chart_ = doc_->objects;
    second_ = open_window(doc_, kLarge);
    ASSERT_NE(second_, nullptr);
    ASSERT_EQ(doc_create_for_file(pstr_temp("Other"), 1, &other_, 0, 0, 2), 1);
    third_ = open_window(other_, kLarge);
    ASSERT_NE(third_, nullptr);
    // Each window lays its cells and the objects among them out.
    for (WindowRecord *w : {first_, second_, third_}) sheetwin_relayout_full(w);
    doc_rebuild_object_items(doc_);
    sheetwin_make_current(first_);
    update_sheet_windows(0);
    saved_update_ = update_ops;
    recording_ = *update_ops;
    recording_.invalidate = record_invalidate;
    update_ops = &recording_;
    // Painting only queues what it would paint, so that each window's
    // share can be read.
    saved_paint_flags_ = paint_extra_flags;
    paint_extra_flags |= PAINT_DEFER;
    invalidated.clear();
  }
  void TearDown() override {
    if (saved_update_ != nullptr) update_ops = saved_update_;
    paint_extra_flags = saved_paint_flags_;
    if (third_ != nullptr) worksheet_window_forget(third_);
    if (other_ != nullptr && doc_is_open(other_)) doc_free(other_, 1);
    ChartWindowSheetTest::TearDown();
  }

  // Large enough to show the whole chart: 800 by 500 pixels.
  static constexpr WindowRect kLarge{1500, 1500, 12000, 7500};

  // Whether a rectangle queued in the window's port covers the chart as
  // that window shows it (inside its frame line).
  bool chart_repainted_in(WindowRecord *window) const {
    const ObjectItem *item = sheetwin_tail(window)->object_items;
    while (item != nullptr && item->object != chart_) item = item->next;
    if (item == nullptr) return false;
    for (const Invalidated &i : invalidated) {
      if (i.port == win_port(window) && i.rect[0] <= item->frame[0] + 1 &&
          i.rect[1] <= item->frame[1] + 1 && i.rect[2] >= item->frame[2] - 1 &&
          i.rect[3] >= item->frame[3] - 1)
        return true;
    }
    return false;
  }
  bool anything_in(WindowRecord *window) const {
    for (const Invalidated &i : invalidated)
      if (i.port == win_port(window)) return true;
    return false;
  }
  GridRangeRecord source() const {
    GridRangeRecord r{};
    chart_glue_chart(chart_)->GetDataGrid()->GetSourceRangeRecord(&r);
    return r;
  }

  WindowRecord *first_ = nullptr;
  WindowRecord *second_ = nullptr;
  WindowRecord *third_ = nullptr;
  WorksheetDocument *other_ = nullptr;
  DrawObject *chart_ = nullptr;

 private:
  UpdateRegionOps *saved_update_ = nullptr;
  UpdateRegionOps recording_{};
  uint16_t saved_paint_flags_ = 0;
};

TEST_F(ChartRepaintTest, ALinkedCellRepaintsTheChartInEveryWindowOfItsDocument) {
  enter(2, 1, "40");  // B3
  update_sheet_windows(0);
  EXPECT_TRUE(chart_repainted_in(first_));
  EXPECT_TRUE(chart_repainted_in(second_));
  EXPECT_FALSE(anything_in(third_)) << "a window on another document";

  invalidated.clear();
  enter(30, 9, "1");
  update_sheet_windows(0);
  EXPECT_FALSE(chart_repainted_in(first_)) << "a cell the chart does not read";
  EXPECT_FALSE(chart_repainted_in(second_));
}

// The sheet's record holds its objects; the document's copy of the
// current sheet's list is not set in a document read from its file.
TEST_F(ChartRepaintTest, TheChartIsFoundInItsSheetsRecord) {
  DrawObject *const mirrored = doc_->objects;
  doc_->objects = nullptr;
  enter(3, 0, "17");
  update_sheet_windows(0);
  doc_->objects = mirrored;
  EXPECT_TRUE(chart_repainted_in(first_));
  EXPECT_TRUE(chart_repainted_in(second_));
}

TEST_F(ChartRepaintTest, ARowInsertedAboveMovesTheChartsCellsByOneRow) {
  ASSERT_EQ(source().firstRow, 0);
  ASSERT_EQ(insert_rows(0, 0), 1);
  EXPECT_EQ(source(), (GridRangeRecord{1, 5, 0, 1, doc_->current_sheet}));
  update_sheet_windows(0);
  EXPECT_TRUE(chart_repainted_in(first_));
  EXPECT_TRUE(chart_repainted_in(second_));
  EXPECT_FALSE(anything_in(third_));
}

}  // namespace
