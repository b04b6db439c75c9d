#include "vt/chart/chart_legend.h"

#include <gtest/gtest.h>

#include <vector>

#include "docfile/chart_legend_record.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/tests/section_fixture.h"

namespace {

using vt_test::Bytes;
using vt_test::rect;

// Entries of given sizes; records what it is asked to draw.
class ProbePainter : public VtChartLegendPainter {
 public:
  void CountEntries(VtRenderDriverBase &, VtChart *, VtChartLegend &legend) override {
    legend.entryCount = static_cast<uint32_t>(symbols.size());
  }
  int MeasureEntry(VtRenderDriverBase &, VtChart *, VtChartLegend &, int i, VtPoint2f *symbol,
                   VtPoint2f *text) override {
    if (i == failAt) return VT_WRONG_DIRECTION;
    *symbol = symbols[static_cast<size_t>(i)];
    *text = texts[static_cast<size_t>(i)];
    return VT_OK;
  }
  void DrawEntry(VtRenderDriverBase &, VtChart *, VtChartLegend &, int i, const VtRect2f &symbol,
                 const VtRect2f &text) override {
    drawn.push_back({i, symbol, text});
  }

  struct Drawn {
    int index;
    VtRect2f symbol, text;
  };
  std::vector<VtPoint2f> symbols;
  std::vector<VtPoint2f> texts;
  int failAt = -1;
  std::vector<Drawn> drawn;
};

void expect_entry_rect(const VtRect2f &got, const VtRect2f &want, int entry) {
  EXPECT_FLOAT_EQ(got.min.x, want.min.x) << entry;
  EXPECT_FLOAT_EQ(got.min.y, want.min.y) << entry;
  EXPECT_FLOAT_EQ(got.max.x, want.max.x) << entry;
  EXPECT_FLOAT_EQ(got.max.y, want.max.y) << entry;
}

class ChartLegends : public vt_test::SectionTest {
 protected:
  void SetUp() override {
    SectionTest::SetUp();
    painter = vt_new<ProbePainter>();
    legend.SetPainter(painter);
    grid = vt_new<VtDataGrid>();
    chart.SetDataGrid(grid);
  }
  // The creator's counts; the legend and the chart keep theirs.
  void TearDown() override {
    painter->Release();
    grid->Release();
    SectionTest::TearDown();
  }

  // `n` entries of a 100 x 100 symbol and a 200 x 100 text: cells of
  // 350 x 100 (g = 50) with gaps of 120 x 50.
  void entries(int n) {
    painter->symbols.assign(static_cast<size_t>(n), VtPoint2f(100, 100));
    painter->texts.assign(static_cast<size_t>(n), VtPoint2f(200, 100));
    legend.gridValid = 0;
    painter->ComputeEntrySizes(driver, &chart, legend);
  }

  VtChart chart;
  VtDataGrid *grid = nullptr;
  VtChartLegend legend;
  ProbePainter *painter = nullptr;
};

TEST_F(ChartLegends, TheGridFollowsTheRoomAndThePosition) {
  const struct {
    int entries;
    int position;
    int16_t spacing;
    VtPoint2f available;
    uint32_t rows, columns;
    VtPoint2f size;
  } cases[] = {
      // At the top, room for 3 columns: 3 rows, then 3 columns.
      {7, VT_SECTION_TOP, 120, {1300, 5000}, 3, 3, {1290, 400}},
      // Room for 4 columns: 2 rows, then 4 columns.
      {7, VT_SECTION_TOP, 120, {1800, 5000}, 2, 4, {1760, 250}},
      // At the bottom, room for 5 columns: 2 rows, which need only 4.
      {7, VT_SECTION_BOTTOM, 120, {2400, 5000}, 2, 4, {1760, 250}},
      // At the right the height counts: 3 rows fit 400.
      {7, VT_SECTION_RIGHT, 120, {100, 400}, 3, 3, {1290, 400}},
      {7, VT_SECTION_FREE, 120, {100, 400}, 3, 3, {1290, 400}},
      // No entries: no grid, a size of minus one gap.
      {0, VT_SECTION_TOP, 120, {1300, 5000}, 0, 0, {-120, 0}},
      // A cell and gap of no positive width take one column.
      {7, VT_SECTION_TOP, -400, {1300, 5000}, 7, 1, {350, 1000}},
      // Endless room: no more columns than entries.
      {7, VT_SECTION_TOP, 120, {1e30f, 5000}, 1, 7, {3170, 100}},
      // No room at all: nothing fits.
      {7, VT_SECTION_TOP, 120, {-1000, 5000}, 0, 0, {-120, -50}},
  };
  for (const auto &c : cases) {
    legend.SetPosition(c.position);
    legend.SetSpacing(c.spacing);
    entries(c.entries);
    VtPoint2f size;
    ASSERT_NE(painter->Measure(driver, &chart, legend, c.available, &size), 0);
    EXPECT_EQ(legend.rows, c.rows) << c.entries << " " << c.available.x;
    EXPECT_EQ(legend.columns, c.columns) << c.entries << " " << c.available.x;
    EXPECT_FLOAT_EQ(size.x, c.size.x) << c.available.x;
    EXPECT_FLOAT_EQ(size.y, c.size.y) << c.available.x;
    // A valid grid is not measured again.
    EXPECT_EQ(painter->Measure(driver, &chart, legend, c.available, &size), 0);
  }
}

TEST_F(ChartLegends, EntrySizesAreTheLargestWithOneRowHeight) {
  painter->symbols = {{100, 80}, {150, 60}, {90, 300}};
  painter->texts = {{400, 120}, {300, 140}, {900, 10}};
  painter->failAt = 2;
  painter->ComputeEntrySizes(driver, &chart, legend);
  EXPECT_EQ(legend.entryCount, 3u);
  // The third entry failed: the sizes of the first two.
  EXPECT_FLOAT_EQ(legend.symbolSize.x, 150);
  EXPECT_FLOAT_EQ(legend.textSize.x, 400);
  EXPECT_FLOAT_EQ(legend.symbolSize.y, 140);
  EXPECT_FLOAT_EQ(legend.textSize.y, 140);
}

TEST_F(ChartLegends, EntriesFillColumnsTopDownAndCentreInLargeCells) {
  entries(3);
  legend.rows = 2;
  legend.columns = 2;
  const struct {
    VtRect2f content;
    std::vector<VtRect2f> symbols;
    VtRect2f firstText;
  } cases[] = {
      // Steps of 500 x 200 beat the least 470 x 150: cells centred.
      {rect(0, 0, 1000, 400),
       {rect(75, 350, 175, 250), rect(75, 150, 175, 50), rect(575, 350, 675, 250)},
       rect(225, 350, 425, 250)},
      // Too small: the least steps, entries run past the edges.
      {rect(0, 0, 100, 100),
       {rect(0, 100, 100, 0), rect(0, -50, 100, -150), rect(470, 100, 570, 0)},
       rect(150, 100, 350, 0)},
  };
  for (const auto &c : cases) {
    painter->drawn.clear();
    legend.DrawContents(driver, c.content, &chart);
    ASSERT_EQ(painter->drawn.size(), c.symbols.size());
    for (size_t i = 0; i < c.symbols.size(); i++) {
      EXPECT_EQ(painter->drawn[i].index, static_cast<int>(i));
      expect_entry_rect(painter->drawn[i].symbol, c.symbols[i], static_cast<int>(i));
    }
    expect_entry_rect(painter->drawn[0].text, c.firstText, 0);
  }
}

TEST_F(ChartLegends, OneColumnOrRowAddsNoGapToItsStep) {
  entries(1);
  legend.rows = 1;
  legend.columns = 1;
  // 400 wide beats the cell of 350 (no spacing added): centred by 25;
  // 120 high beats the row of 100 (no g added): lowered by 10.
  legend.DrawContents(driver, rect(0, 0, 400, 120), &chart);
  ASSERT_EQ(painter->drawn.size(), 1u);
  expect_entry_rect(painter->drawn[0].symbol, rect(25, 110, 125, 10), 0);
}

TEST_F(ChartLegends, NothingIsDrawnWithoutGridDataOrEntries) {
  entries(0);
  VtPoint2f size;
  painter->Measure(driver, &chart, legend, VtPoint2f(1000, 1000), &size);
  legend.DrawContents(driver, rect(0, 0, 1000, 1000), &chart);
  entries(2);
  legend.rows = legend.columns = 1;
  chart.SetDataGrid(nullptr);
  legend.DrawContents(driver, rect(0, 0, 1000, 1000), &chart);
  EXPECT_TRUE(painter->drawn.empty());
  // No painter: the legend cannot measure and keeps its place.
  VtChartLegend bare;
  EXPECT_EQ(bare.MeasureContent(driver, VtPoint2f(10, 10), &chart, &size), VT_NOTHING_DONE);
}

TEST_F(ChartLegends, ALaidOutLegendTakesTheRightEdgeAndDrawsItsEntries) {
  painter->symbols.assign(3, VtPoint2f(100, 100));
  painter->texts.assign(3, VtPoint2f(200, 100));
  ASSERT_EQ(legend.SetDefaults(), VT_OK);
  VtRect2f free = rect(0, 0, 10000, 8000);
  ASSERT_EQ(legend.Layout(driver, &free, &chart), VT_OK);
  EXPECT_EQ(legend.rows, 3u);
  EXPECT_EQ(legend.columns, 1u);
  // 350 + 2 x 120 spacing wide, at 120 from the right.
  expect_entry_rect(legend.GetRect(), rect(9290, 3680, 9880, 4320), 0);
  EXPECT_FLOAT_EQ(free.max.x, 9290);
  legend.Draw(driver, &chart);
  EXPECT_EQ(painter->drawn.size(), 3u);
}

TEST_F(ChartLegends, ChangesTellTheChartAsTheLegend) {
  vt_test::SectionListener listener;
  ASSERT_EQ(listener.Attach(&legend), VT_OK);
  legend.gridValid = -1;
  legend.SetLayoutValid(-1);
  legend.SetContentValid(-1);
  VtFont font = legend.GetFont();
  font.SetSize(20);
  legend.SetFont(font);
  legend.SetFont(font);
  EXPECT_EQ(legend.gridValid, 0);
  EXPECT_EQ(legend.IsLayoutValid(), 0);
  EXPECT_NE(legend.IsContentValid(), 0);
  VtTextPlacement placement;
  placement.orientation = 2;
  legend.SetEntryPlacement(placement);
  legend.SetEntryPlacement(placement);
  const int word = (32 << 8) + VT_LEGEND_SOURCE;
  EXPECT_EQ(listener.words, (std::vector<int>{word, word}));
  listener.Detach(&legend);
}

TEST_F(ChartLegends, DefaultsGoRightAndKeepTheShownFlag) {
  legend.SetShown(0);
  legend.SetPosition(VT_SECTION_TOP);
  ASSERT_EQ(legend.SetDefaults(), VT_OK);
  EXPECT_EQ(legend.GetPosition(), VT_SECTION_RIGHT);
  EXPECT_EQ(legend.IsShown(), 0);
  EXPECT_EQ(legend.GetSpacing(), 120);
}

TEST_F(ChartLegends, AStoredLegendKeepsFontAndPlacementButNotItsGrid) {
  VtFont font = legend.GetFont();
  font.SetSize(9);
  legend.SetFont(font);
  VtTextPlacement placement;
  placement.orientation = 3;
  placement.wordWrap = 1;
  legend.SetEntryPlacement(placement);
  legend.SetPosition(VT_SECTION_BOTTOM);
  entries(4);
  VtPoint2f size;
  painter->Measure(driver, &chart, legend, VtPoint2f(5000, 5000), &size);
  int status = -1;
  const Bytes bytes = store(&legend, &status);
  ASSERT_EQ(status, VT_OK);
  VtObject *read = load(bytes, &VtChartSection::classInfo, &status);
  ASSERT_EQ(status, VT_OK);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetClassInfo(), &VtChartLegend::classInfo);
  auto *back = static_cast<VtChartLegend *>(read);
  EXPECT_FLOAT_EQ(back->GetFont().GetSize(), 9);
  EXPECT_TRUE(back->GetEntryPlacement() == placement);
  EXPECT_EQ(back->GetPosition(), VT_SECTION_BOTTOM);
  EXPECT_EQ(back->gridValid, 0);
  EXPECT_EQ(back->GetPainter(), nullptr);
  EXPECT_EQ(store(back), bytes);
  read->Release();
}

TEST_F(ChartLegends, OldRecordsKeepPositionsThatHaveACode) {
  const struct {
    int position;
    int shown;
    int back;                                     // the position read again
    int orientation = VtTextPlacement::kStacked;  // of the entries
  } cases[] = {
      {0, -1, 0},
      {1, -1, 1},
      {3, -1, 3},
      {4, -1, 4},
      {5, -1, 5},
      {6, -1, 6},
      {7, -1, 7},
      // No code reads as top right or a free rectangle: the default.
      {2, -1, 4},
      {8, -1, 4},
      // Hidden: code 5, whatever the position.
      {3, 0, 2},
      // Horizontal entries, centred in the middle: not compressed.
      {6, -1, 6, VtTextPlacement::kHorizontal},
  };
  for (const auto &c : cases) {
    VtChartLegend source;
    source.SetPosition(c.position);
    source.SetShown(c.shown);
    source.entryCount = 6;
    source.SetSpacing(90);
    VtTextPlacement placement;
    placement.orientation = c.orientation;
    source.SetEntryPlacement(placement);
    LegendRecord record{};
    source.ToHostLegend(&record);
    EXPECT_EQ(record.entries, 6);
    EXPECT_EQ(record.column_step, 90);
    EXPECT_EQ(record.row_step, 90);
    EXPECT_EQ(record.compressed, c.orientation != 0 ? 1 : 0) << c.position;
    EXPECT_EQ(record.position == HOST_LEGEND_HIDDEN, c.shown == 0) << c.position;
    VtChartLegend back;
    back.FromHostLegend(record);
    EXPECT_EQ(back.entryCount, 6u);
    EXPECT_EQ(back.IsShown(), c.shown) << c.position;
    EXPECT_EQ(back.GetPosition(), c.back) << c.position;
  }
}

TEST_F(ChartLegends, CodesPastTheTableReadAsRight) {
  const struct {
    uint8_t code;
    int position;
  } cases[] = {{0, 3}, {1, 4}, {4, 0}, {11, 6}, {12, 4}, {200, 4}, {255, 4}};
  for (const auto &c : cases) {
    LegendRecord record{};
    record.position = c.code;
    VtChartLegend back;
    back.FromHostLegend(record);
    EXPECT_EQ(back.GetPosition(), c.position) << int(c.code);
    EXPECT_EQ(back.IsShown(), -1);
  }
}

}  // namespace
