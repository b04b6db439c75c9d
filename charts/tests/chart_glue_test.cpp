// The chart services the worksheet model calls: the paste flag, the selected element and the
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

// Runs the chart_glue calls on a chart whose data grid is bound to a test document, with no view
// involved. SetUp makes the document current; the test then attaches a grid, moves the selection,
// cuts and restores the grid's document link, and switches the paste flag on and off.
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

  WorksheetDocument *doc_ = nullptr;
  // As a member, this is destroyed only after TearDown has freed doc_.
  DocumentStateGuard state_;
};

TEST_F(ChartGlueTest, TheSelectedElementAndThePasteFlag) {
  chart_glue_init();
  VtRef<VtChart> chart;
  chart.Adopt(vt_new<VtChart>());
  VtDataGrid *grid = vt_new<VtDataGrid>();
  grid->SetSourceRange(GridRangeRecord{0, 2, 0, 2, 0}, doc_);
  ASSERT_EQ(chart->AttachDataGrid(grid), VT_OK);
  // Drops the test's own reference; the chart keeps the grid alive, so the plain pointer still
  // works further down.
  grid->Release();
  EXPECT_EQ(chart_glue_selected_item_kind(chart.Get()), 0);
  EXPECT_EQ(chart_glue_selected_item_kind(nullptr), 0);
  ChartItemId whole;
  whole.kind = VT_ITEM_CHART;
  ASSERT_EQ(chart->SelectItem(whole), VT_OK);
  // A selected whole chart gives the same 0 as no selection or a null chart, so callers cannot
  // tell these apart.
  EXPECT_EQ(chart_glue_selected_item_kind(chart.Get()), 0) << "the chart as a whole";
  ChartItemId plot;
  plot.kind = VT_ITEM_PLOT;
  ASSERT_EQ(chart->SelectItem(plot), VT_OK);
  EXPECT_EQ(chart_glue_selected_item_kind(chart.Get()), 5) << "the plot, in the sheet's kinds";
  chart_glue_clear_selection(chart.Get());
  EXPECT_EQ(chart_glue_selected_item_kind(chart.Get()), 0);
  // The link is cut by hand so that the relink has something to restore.
  grid->SetDocument(nullptr);
  EXPECT_EQ(chart_glue_relink_ranges(doc_, chart.Get()), 1);
  EXPECT_EQ(chart->GetDataGrid()->GetDocument(), doc_);
  EXPECT_EQ(chart_glue_relink_ranges(doc_, nullptr), 0);
  EXPECT_EQ(chart_glue_set_in_paste(1), 1);
  EXPECT_EQ(chart_glue_in_paste(), 1);
  // The setter returns the new value, not the previous one, which was 1 here.
  EXPECT_EQ(chart_glue_set_in_paste(0), 0);
  EXPECT_EQ(chart_glue_in_paste(), 0);
}

}  // namespace
