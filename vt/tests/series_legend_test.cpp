// A series' legend entry: its key and name measured and drawn through its
// drawing method, with the fixed text metrics of the section bench.
#include <gtest/gtest.h>

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/chart/chart.h"
#include "vt/plot/series.h"
#include "vt/tests/section_fixture.h"

namespace {

using vt_test::rect;

class SeriesLegendEntries : public vt_test::SectionTest {
 protected:
  void SetUp() override {
    SectionTest::SetUp();
    series.Adopt(vt_new<VtSeries>());
    series->SetDefaults();
    VtString *name = vt_new<VtString>();
    name->SetText("North");
    series->GetLegendText().SetText(name);
    name->Release();
    legendFont.SetStyleFlag(1);
  }
  void TearDown() override {
    series.Reset();
    SectionTest::TearDown();
  }

  VtRef<VtSeries> series;
  VtChart chart;
  VtFont legendFont{"Helvetica", 10, 0, 0, VtColor::Black};
};

TEST_F(SeriesLegendEntries, WithoutAMethodNothingIsMeasuredOrDrawn) {
  VtPoint2f symbol(-1, -1), text(-1, -1);
  EXPECT_EQ(series->MeasureLegendEntry(driver, &chart, &symbol, &text, legendFont),
            VT_WRONG_DIRECTION);
  series->DrawLegendEntry(driver, &chart, rect(0, 100, 100, 0), rect(150, 100, 350, 0), legendFont);
  EXPECT_TRUE(log.calls.empty());
}

// Ten twips a character: the name is 50 wide; the key is a square as
// high as the name.
TEST_F(SeriesLegendEntries, TheKeyIsASquareAsHighAsTheName) {
  ASSERT_EQ(series->SetChartType(1), VT_OK);
  VtPoint2f symbol, text;
  ASSERT_EQ(series->MeasureLegendEntry(driver, &chart, &symbol, &text, legendFont), VT_OK);
  EXPECT_FLOAT_EQ(text.x, 50);
  EXPECT_GT(text.y, 0);
  EXPECT_FLOAT_EQ(symbol.x, text.y);
  EXPECT_FLOAT_EQ(symbol.y, text.y);
  // The name is measured in the legend's font, on one line without a
  // block margin.
  EXPECT_FLOAT_EQ(series->GetLegendText().GetFont().GetSize(), 10);
  EXPECT_EQ(series->GetLegendText().GetMargin(), 0);
}

TEST_F(SeriesLegendEntries, TheEntryDrawsTheSquaredKeyThenTheName) {
  ASSERT_EQ(series->SetChartType(1), VT_OK);
  // As the legend passes them: first corner top left.
  series->DrawLegendEntry(driver, &chart, rect(0, 300, 200, 100), rect(250, 300, 450, 100),
                          legendFont);
  ASSERT_GE(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].kind, "rect");
  // 200 x 200 already square; on the device y points down.
  EXPECT_EQ(log.calls[0].rings[0][0], VtPoint2f(0, -300));
  EXPECT_EQ(log.calls[0].rings[0][1], VtPoint2f(200, -100));
  bool named = false;
  for (const auto &call : log.calls) named = named || call.text == "North";
  EXPECT_TRUE(named);
  // The series' own block is left as it was.
  EXPECT_EQ(series->GetLegendText().GetOffset(), VtPoint2i(0, 0));
}

}  // namespace
