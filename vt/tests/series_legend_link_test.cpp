// A legend entry whose text follows no cell reads the first cell of its
// series' range while it is measured and drawn; a text that follows its
// label cell keeps that link.
#include <gtest/gtest.h>

#include <string>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/series.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/section_fixture.h"

namespace vt_test {
namespace {

// "West" in C3 over 20 and 30, "Sales" in C2 (the series' label cell).
class SeriesLegendLink : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    enter(1, 2, "Sales");
    enter(2, 2, "West");
    enter(3, 2, "20");
    enter(4, 2, "30");
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetDocument(doc_);
    grid->AddSeries({2, 4, 2, 2, 0});
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    series.Adopt(vt_new<VtSeries>());
    series->SetDefaults();
    ASSERT_EQ(series->SetChartType(1), VT_OK);
    // A text of no cell and no words.
    series->GetLegendText().SetText(nullptr);
    legendFont.SetStyleFlag(1);
  }
  void TearDown() override {
    series.Reset();
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  FixedText text;
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
  VtRef<VtSeries> series;
  VtFont legendFont{"Helvetica", 10, 0, 0, VtColor::Black};
};

// Measured: the cell's words (ten twips a character) in the legend font;
// the link lasts only as long as the measuring, unless it was the block's
// own.
TEST_F(SeriesLegendLink, MeasuringBorrowsTheSeriesRangeOnlyWithoutALinkOfItsOwn) {
  struct Case {
    bool ownLink;
    float width;
  };
  for (const Case c : {Case{false, 40}, Case{true, 50}}) {
    VtGridRange labels(doc_, 1, 2, 1, 2);
    VtTextBlock &block = series->GetLegendText();
    block.SetText(nullptr);
    block.SetTextLink(c.ownLink ? grid.Get() : nullptr, c.ownLink ? &labels : nullptr, 0);
    VtPoint2f symbol, size;
    ASSERT_EQ(series->MeasureLegendEntry(driver, chart.Get(), &symbol, &size, legendFont), VT_OK);
    EXPECT_FLOAT_EQ(size.x, c.width) << c.ownLink;
    EXPECT_EQ(block.GetTextLink(), c.ownLink ? &labels : nullptr);
    EXPECT_FLOAT_EQ(block.GetFont().GetSize(), 10) << c.ownLink;
    block.SetTextLink(nullptr, nullptr, 0);
    block.Detach(&labels);
  }
}

// Drawn: the key, then the cell's words; the series' own block keeps no
// link.
TEST_F(SeriesLegendLink, DrawingShowsTheFirstCellOfTheSeriesRange) {
  series->DrawLegendEntry(driver, chart.Get(), rect(0, 300, 200, 100), rect(250, 300, 450, 100),
                          legendFont);
  bool named = false;
  for (const auto &call : log.calls) named = named || call.text == "West";
  EXPECT_TRUE(named);
  EXPECT_EQ(series->GetLegendText().GetTextLink(), nullptr);
}

}  // namespace
}  // namespace vt_test
