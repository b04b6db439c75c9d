// The chart services the worksheet model calls: measuring a page band
// over its source cells, the paste flag, the selected element and the
// chart statement's refusal of what needs the chart library.
#include "charts/chart_glue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "charts/chart_interaction.h"
#include "charts/chart_select.h"
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/size_runs.h"
#include "sheet/tests/model_fixture.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_item.h"
#include "vt/lib/data_grid.h"

namespace {

class ChartGlueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pending_error = PendingError{};
    ASSERT_EQ(new_test_document("Bands", 1, &doc_), 1);
    current_document = doc_;
  }
  void TearDown() override {
    doc_free(doc_, 1);
    pending_error = PendingError{};
  }

  // A band over rows r1..r2 and columns c1..c2 (r1 -2: no source).
  static PageBand band(int r1, int r2, int c1, int c2, int kind = 2) {
    PageBand b{};
    b.source[0] = static_cast<int16_t>(r1);
    b.source[1] = static_cast<int16_t>(r2);
    b.source[2] = static_cast<int16_t>(c1);
    b.source[3] = static_cast<int16_t>(c2);
    b.kind = static_cast<uint8_t>(kind);
    return b;
  }
  int measure(const PageBand &b, int32_t *height, int32_t *width) {
    uint8_t block[72];
    std::memcpy(block, &b, sizeof block);
    return text_band_measure(block, height, width, 0);
  }

  WorksheetDocument *doc_ = nullptr;
  DocumentStateGuard state_;
};

TEST_F(ChartGlueTest, ABandMeasuresTheRowsAndColumnsOfItsSource) {
  int32_t height = -1;
  int32_t width = -1;
  ASSERT_EQ(measure(band(0, 1, 0, 2), &height, &width), 1);
  EXPECT_EQ(height, 2 * size_runs_default(0));
  EXPECT_EQ(width, 3 * size_runs_default(1));
  // Row 0 of 400 twips, the rest of 250.
  auto *runs = static_cast<SizeRun *>(mem_alloc_zero(3 * sizeof(SizeRun)));
  runs[0] = SizeRun{-1, 300};
  runs[1] = SizeRun{0, 400};
  runs[2] = SizeRun{0x7fff, 250};
  mem_free_and_null(&doc_->row_heights);
  doc_->row_heights = runs;
  doc_->row_height_count = 3;
  ASSERT_EQ(measure(band(0, 2, 1, 1), &height, &width), 1);
  EXPECT_EQ(height, 400 + 2 * 250);
  EXPECT_EQ(width, size_runs_default(1));
}

TEST_F(ChartGlueTest, ABandWithoutSourceOrOfKind5MeasuresNothing) {
  struct Case {
    PageBand band;
    const char *why;
  } cases[] = {
      {band(BOUNDS_UNSET, 0, 0, 0), "no source"},
      {band(0, 3, 0, 3, 5), "kind 5"},
  };
  for (const Case &c : cases) {
    int32_t height = -1;
    int32_t width = -1;
    EXPECT_EQ(measure(c.band, &height, &width), 0) << c.why;
    EXPECT_EQ(height, 0) << c.why;
    EXPECT_EQ(width, 0) << c.why;
  }
}

TEST_F(ChartGlueTest, TheSelectedElementAndThePasteFlag) {
  chart_glue_init();
  VtRef<VtChart> chart;
  chart.Adopt(vt_new<VtChart>());
  VtDataGrid *grid = vt_new<VtDataGrid>();
  grid->SetSourceRange(GridRangeRecord{0, 2, 0, 2, 0}, doc_);
  ASSERT_EQ(chart->AttachDataGrid(grid), VT_OK);
  grid->Release();
  EXPECT_EQ(chart_glue_selected_item_kind(chart.Get()), 0);
  EXPECT_EQ(chart_glue_selected_item_kind(nullptr), 0);
  ChartItemId whole;
  whole.kind = VT_ITEM_CHART;
  ASSERT_EQ(chart->SelectItem(whole), VT_OK);
  EXPECT_EQ(chart_glue_selected_item_kind(chart.Get()), 0) << "the chart as a whole";
  ChartItemId plot;
  plot.kind = VT_ITEM_PLOT;
  ASSERT_EQ(chart->SelectItem(plot), VT_OK);
  EXPECT_EQ(chart_glue_selected_item_kind(chart.Get()), 5) << "the plot, in the sheet's kinds";
  chart_glue_clear_selection(chart.Get());
  EXPECT_EQ(chart_glue_selected_item_kind(chart.Get()), 0);
  grid->SetDocument(nullptr);
  EXPECT_EQ(chart_glue_relink_ranges(doc_, chart.Get()), 1);
  EXPECT_EQ(chart->GetDataGrid()->GetDocument(), doc_);
  EXPECT_EQ(chart_glue_relink_ranges(doc_, nullptr), 0);
  EXPECT_EQ(chart_glue_set_in_paste(1), 1);
  EXPECT_EQ(chart_glue_in_paste(), 1);
  EXPECT_EQ(chart_glue_set_in_paste(0), 0);
  EXPECT_EQ(chart_glue_in_paste(), 0);
}

}  // namespace
