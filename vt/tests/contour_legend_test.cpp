// The contour legends over a surface description of our own making: a
// handful of levels (labelled or not, each with its pen) and the bands
// between them. Entries counted and measured, their order by the
// legend's place, the band strip's size and its band edges on a linear
// and a logarithmic level axis, and a description without bands.
#include "vt/chart/contour_legend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/scale_interval.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"
#include "vt/plot/surface_desc.h"
#include "vt/tests/section_fixture.h"

namespace {

using vt_test::DeviceCallLog;
using vt_test::rect;

// The red channel serves as a mark by which a test can tell which pen a logged line was drawn
// with.
VtPen pen_of(uint8_t red) { return VtPen(1, VtColor{red, 0, 0}, 0.0f); }

// Levels and bands as a surface would compute them. Counts how often it
// is asked to compute; resetting the level scale brings `afterReset`.
class FakeSurface : public VtSurfaceDesc {
 public:
  struct Level {
    double value;
    const char *label;
  };
  ~FakeSurface() override { forget(); }

  // Replaces the levels and their labels together, so that index i means the same level in both
  // vectors. The surface owns one reference to each label until forget releases it.
  void set(const std::vector<Level> &next) {
    forget();
    for (const Level &l : next) {
      values.push_back(l.value);
      labels.push_back(vt_new<VtString>());
      labels.back()->SetText(l.label);
    }
  }
  VtAxis *ChooseLevelAxis(VtChartPlot *) override { return &axis; }
  // The comma expression counts the call and still answers VT_OK.
  int Recompute(VtChart *) override { return ++computed, VT_OK; }
  int BuildTables() override { return VT_OK; }
  void SetOwnAxisRangeFromData(VtChart *) override {
    // The new levels are in place as soon as this returns, so a painter that asks for the count
    // afterwards sees those of afterReset.
    resets++;
    set(afterReset);
  }
  // The answer is the number of levels, while GetBandCount goes by limits; the two are set
  // separately and may differ, as with the fixture's three levels and four bands.
  int GetLastBand() const override { return static_cast<int>(values.size()); }
  int GetBandCount() const override { return static_cast<int>(limits.size()); }
  // A wrong index throws from at(), so a painter that runs past the levels fails the test instead
  // of reading stray memory.
  double GetLevel(int i) const override { return values.at(static_cast<size_t>(i)); }
  VtString *GetLineLabel(int i) const override { return labels.at(static_cast<size_t>(i)); }
  // Pens and brushes repeat after three, so a fourth band gets the first brush again.
  const VtPen &GetLinePen(int i) const override { return pens[i % 3]; }
  const VtBrush &GetBandBrush(int i) const override { return fills[i % 3]; }
  double GetBandLevel(int i) const override { return limits.at(static_cast<size_t>(i)); }

  // The upper end of each band. The first band starts at the axis minimum, so 25, 50, 75, 100 on
  // an axis from 0 describe four bands.
  std::vector<double> limits;
  std::vector<Level> afterReset;
  VtAxis axis;
  int computed = 0;
  int resets = 0;
  VtPen pens[3] = {pen_of(10), pen_of(20), pen_of(30)};
  VtBrush fills[3] = {VtBrush::Solid(VtColor{0, 0, 10}), VtBrush::Solid(VtColor{0, 0, 20}),
                      VtBrush::Solid(VtColor{0, 0, 30})};

 private:
  void forget() {
    for (VtString *s : labels) s->Release();
    labels.clear();
    values.clear();
  }
  std::vector<double> values;
  std::vector<VtString *> labels;
};

// A painter that reads the fake description.
template <typename Painter>
class OnFake : public Painter {
 public:
  // Borrowed, not owned: the surface must outlive the painter's use of it.
  FakeSurface *fake = nullptr;

 protected:
  VtSurfaceDesc *SurfaceOf(VtChart *) const override { return fake; }
};

class ContourLegendTest : public vt_test::SectionTest {
 protected:
  void SetUp() override {
    SectionTest::SetUp();
    // The fixture holds its own reference to the grid until TearDown.
    grid = vt_new<VtDataGrid>();
    chart.SetDataGrid(grid);
    // Levels 0, 25 ("Mid"), 50 on an axis from 0 to 100 in four bands.
    surface.set({{0, ""}, {25, "Mid"}, {50, ""}});
    surface.limits = {25, 50, 75, 100};
    surface.axis.SetFixedMinimum(0);
    surface.axis.SetFixedMaximum(100);
  }
  void TearDown() override {
    grid->Release();
    SectionTest::TearDown();
  }

  // Gives the legend a new painter that reads the fixture's surface. The creator's reference is
  // dropped before returning, so the pointer is good only as long as the legend keeps this
  // painter, and a test asks for a new one in each round.
  template <typename Painter>
  OnFake<Painter> *painter() {
    auto *made = vt_new<OnFake<Painter>>();
    made->fake = &surface;
    legend.SetPainter(made);
    made->Release();
    return made;
  }

  // Declared before the legend, so it is destroyed after the legend, whose painter points to it.
  FakeSurface surface;
  VtChart chart;
  VtDataGrid *grid = nullptr;
  VtChartLegend legend;
};

TEST_F(ContourLegendTest, EntriesAreTheLevelsComputedAgainWithTheSizes) {
  struct Case {
    // The levels are what the first computation finds; afterReset is what a reset of the scale
    // brings. With both empty the painter tries one reset, computes twice in all and settles for 0
    // entries.
    std::vector<FakeSurface::Level> levels, afterReset;
    uint32_t entries;
    int computed, resets;
  } cases[] = {
      {{{1, "a"}, {2, "b"}}, {}, 2, 1, 0},
      // No levels: the level scale is reset and the levels computed again.
      {{}, {{1, "a"}, {2, "b"}, {3, "c"}}, 3, 2, 1},
      {{}, {}, 0, 2, 1},
  };
  for (const Case &c : cases) {
    auto *p = painter<VtCLineLegendPainter>();
    surface.set(c.levels);
    surface.afterReset = c.afterReset;
    // The counters are cleared for each case because the surface is shared by all of them.
    surface.computed = surface.resets = 0;
    // A grid still marked valid would let the painter skip its work, so the mark is cleared before
    // the sizes are asked for.
    legend.gridValid = 0;
    p->ComputeEntrySizes(driver, &chart, legend);
    EXPECT_EQ(legend.entryCount, c.entries);
    EXPECT_EQ(surface.computed, c.computed);
    EXPECT_EQ(surface.resets, c.resets);
    // Counting alone computes the bands, not the levels.
    p->CountEntries(driver, &chart, legend);
    EXPECT_EQ(surface.computed, c.computed);
  }
}

// An empty label is replaced by the level's number. The legend's textSize takes the widest entry,
// Mid with 3 * 10 = 30, while MeasureEntry answers for the one entry asked, here a single digit.
TEST_F(ContourLegendTest, ALevelWithoutALabelShowsItsValue) {
  auto *p = painter<VtCLineLegendPainter>();
  p->ComputeEntrySizes(driver, &chart, legend);
  // "0", "Mid", "50": ten twips a character, one line of 280.
  EXPECT_FLOAT_EQ(legend.textSize.x, 30.0f);
  VtPoint2f symbol, text;
  ASSERT_EQ(p->MeasureEntry(driver, &chart, legend, 0, &symbol, &text), VT_OK);
  EXPECT_FLOAT_EQ(text.x, 10.0f);  // "0"
  // The symbol is a square whose side is the height of the text.
  EXPECT_FLOAT_EQ(symbol.x, text.y);
  EXPECT_FLOAT_EQ(symbol.y, text.y);
}

// Entries at the side run from the highest level down, and those at the bottom start with the
// lowest. The pens must turn round with the labels: level 50 keeps pen 30 in either order.
TEST_F(ContourLegendTest, AtTheSideTheHighestLevelComesFirst) {
  struct Case {
    int position;
    std::vector<std::string> order;
    std::vector<uint8_t> pens;
  } cases[] = {
      {VT_SECTION_RIGHT, {"50", "Mid", "0"}, {30, 20, 10}},
      {VT_SECTION_BOTTOM, {"0", "Mid", "50"}, {10, 20, 30}},
  };
  for (const Case &c : cases) {
    auto *p = painter<VtCLineLegendPainter>();
    legend.SetPosition(c.position);
    legend.gridValid = 0;
    // The log gathers calls across the cases, so the earlier round has to go before the new order
    // is read.
    log.calls.clear();
    p->DrawEntries(driver, rect(0, 0, 3000, 3000), &chart, legend);
    EXPECT_EQ(log.texts(), c.order) << c.position;
    // The two kinds of call are taken together, so the test does not depend on which of them draws
    // the symbol's line.
    const std::vector<DeviceCallLog> lines = log.of({"line", "path"});
    ASSERT_EQ(lines.size(), c.pens.size());
    for (size_t i = 0; i < lines.size(); i++) {
      EXPECT_FALSE(lines[i].pen.Differs(pen_of(c.pens[i]))) << c.position << " " << i;
    }
  }
}

// Flat, the strip needs (30 + 280) * 4 = 1240 twips. That fits into 3000 but not into 1000, so at
// the bottom the labels are turned and the strip becomes 4 * 280 = 1120 by 310. At the side it
// stands upright, and a free legend goes by whether the space is wider than high.
TEST_F(ContourLegendTest, TheBandStripIsFlatTurnedOrTallByItsPlace) {
  // Text 30 wide and 280 high, three levels: n = 4 rows of 280.
  struct Case {
    int position;
    VtPoint2f available, size;
    int rotated;
  } cases[] = {
      {VT_SECTION_BOTTOM, {3000, 3000}, {(30 + 280) * 4, 560}, 0},
      {VT_SECTION_BOTTOM, {1000, 3000}, {4 * 280, 280 + 30}, -1},
      {VT_SECTION_RIGHT, {3000, 3000}, {280 + 30, 4 * 280}, 0},
      {VT_SECTION_FREE, {3000, 1000}, {(30 + 280) * 4, 560}, 0},  // wider than high
      {VT_SECTION_FREE, {1000, 3000}, {280 + 30, 4 * 280}, 0},
  };
  for (const Case &c : cases) {
    auto *p = painter<VtCBandLegendPainter>();
    legend.SetPosition(c.position);
    legend.gridValid = 0;
    VtPoint2f size;
    // A nonzero answer says that the sizes were worked out anew; the second call below finds the
    // grid valid and answers 0.
    EXPECT_NE(p->Measure(driver, &chart, legend, c.available, &size), 0);
    EXPECT_FLOAT_EQ(size.x, c.size.x) << c.position;
    EXPECT_FLOAT_EQ(size.y, c.size.y) << c.position;
    EXPECT_EQ(p->AreLabelsRotated(), c.rotated) << c.position;
    // Measured again with the grid valid: nothing.
    EXPECT_EQ(p->Measure(driver, &chart, legend, c.available, &size), 0);
  }
}

TEST_F(ContourLegendTest, BandEdgesFollowTheLevelAxissScale) {
  struct Case {
    int scaleType;
    double minimum, maximum;
    std::vector<double> limits;
    // One entry more than limits: edge 0 is the axis minimum and edge i + 1 belongs to limit i. On
    // the axis from 0 to 100 the limit 10 lies at 0.1; on the logarithmic one from 1 to 1000 it
    // lies at 1/3.
    std::vector<float> edges;  // fractions of the strip
  } cases[] = {
      {0, 0, 100, {25, 50, 75, 100}, {0, 0.25f, 0.5f, 0.75f, 1}},
      {0, 0, 100, {10, 90, 100}, {0, 0.1f, 0.9f, 1}},
      // Logarithmic, base 10: each power of ten a third of the strip.
      {1, 1, 1000, {10, 100, 1000}, {0, 1.0f / 3, 2.0f / 3, 1}},
  };
  for (const Case &c : cases) {
    auto *p = painter<VtCBandLegendPainter>();
    surface.axis.SetScaleType(c.scaleType);
    surface.axis.SetFixedMinimum(c.minimum);
    surface.axis.SetFixedMaximum(c.maximum);
    surface.limits = c.limits;
    // At the top of a free rectangle: no centring, the strip spans it.
    legend.SetPosition(VT_SECTION_FREE);
    log.calls.clear();
    p->DrawEntries(driver, rect(0, 0, 3000, 1000), &chart, legend);
    // The scale is looked at only after drawing, and its kind has to follow the scale type of the
    // level axis.
    ASSERT_NE(p->GetBandScale(), nullptr);
    EXPECT_EQ(p->GetBandScale()->GetKind(),
              c.scaleType == 1 ? VT_INTERVAL_LOG : VT_INTERVAL_LINEAR);
    const std::vector<DeviceCallLog> bands = log.of({"rect"});
    ASSERT_EQ(bands.size(), c.limits.size());
    for (size_t i = 0; i < bands.size(); i++) {
      // Two corners of the band's rectangle. Their order is left open, so the edges are taken with
      // min and max.
      const VtPoint2f a = bands[i].rings[0][0];
      const VtPoint2f b = bands[i].rings[0][1];
      EXPECT_NEAR(std::min(a.x, b.x), 3000 * c.edges[i], 1.0f) << c.scaleType << " band " << i;
      EXPECT_NEAR(std::max(a.x, b.x), 3000 * c.edges[i + 1], 1.0f) << c.scaleType << " band " << i;
    }
    EXPECT_FALSE(bands[1].brush.Differs(surface.fills[1]));
  }
}

// The strip is 1240 long, so in a width of 6000 the bottom legend starts at (6000 - 1240) / 2 =
// 2380, while the free one starts at 0.
TEST_F(ContourLegendTest, AStripSmallerThanTheContentIsCentredUnlessFree) {
  struct Case {
    int position;
    float left;
  } cases[] = {
      {VT_SECTION_BOTTOM, (6000 - (30 + 280) * 4) / 2.0f},
      {VT_SECTION_FREE, 0},
  };
  for (const Case &c : cases) {
    auto *p = painter<VtCBandLegendPainter>();
    legend.SetPosition(c.position);
    log.calls.clear();
    // Wider than high, so the free strip runs across too.
    p->DrawEntries(driver, rect(0, 0, 6000, 1000), &chart, legend);
    const std::vector<DeviceCallLog> bands = log.of({"rect"});
    ASSERT_FALSE(bands.empty());
    const VtPoint2f a = bands[0].rings[0][0];
    const VtPoint2f b = bands[0].rings[0][1];
    EXPECT_NEAR(std::min(a.x, b.x), c.left, 1.0f) << c.position;
  }
}

TEST_F(ContourLegendTest, LevelLabelsStandBesideTheStripAtTheirValues) {
  auto *p = painter<VtCBandLegendPainter>();
  legend.SetPosition(VT_SECTION_FREE);
  p->DrawEntries(driver, rect(0, 0, 3000, 1000), &chart, legend);
  const std::vector<DeviceCallLog> labels = log.of({"text", "textf"});
  ASSERT_EQ(labels.size(), 3u);
  // The levels 0, 25 and 50 on an axis to 100, over a strip of 3000: 25 / 100 * 3000 = 750. The
  // band ends at 75 and 100 are no levels and get no label.
  const float at[] = {0, 750, 1500};
  for (size_t i = 0; i < labels.size(); i++) {
    EXPECT_NEAR(labels[i].rings[0][0].x, at[i], 1.0f) << i;
  }
}

TEST_F(ContourLegendTest, WithoutBandsTheStripDrawsNothing) {
  for (const bool line : {false, true}) {
    surface.limits.clear();
    // The fixture leaves afterReset empty, so a reset of the level scale brings no levels either.
    surface.set({});
    log.calls.clear();
    // The two painter types have no common type for the conditional operator until one side is
    // cast to the base class.
    VtChartLegendPainter *p =
        line ? static_cast<VtChartLegendPainter *>(painter<VtCLineLegendPainter>())
             : painter<VtCBandLegendPainter>();
    p->DrawEntries(driver, rect(0, 0, 3000, 1000), &chart, legend);
    EXPECT_TRUE(log.of({"rect"}).empty());
    EXPECT_TRUE(log.texts().empty());
  }
}

TEST_F(ContourLegendTest, TheDescriptionOfAPlotHasNoLevelsYet) {
  // The real description, not the fake: it has no levels or bands, and without a plot it falls
  // back on its own axis.
  VtSurfaceDesc plain;
  EXPECT_EQ(plain.GetLastBand(), 0);
  EXPECT_EQ(plain.GetBandCount(), 0);
  EXPECT_EQ(plain.BuildTables(), VT_NO_DATA);
  EXPECT_EQ(plain.ChooseLevelAxis(nullptr), &plain.GetOwnAxis());
  // This painter lacks the OnFake override, so the fixture's surface and its three levels play no
  // part in the count.
  VtCLineLegendPainter real;
  legend.gridValid = 0;
  real.ComputeEntrySizes(driver, &chart, legend);
  EXPECT_EQ(legend.entryCount, 0u);
}

// Quotients are cut to whole numbers: 1400 / 600 and 700 / 300 both give 2. Cells of no size
// answer 0 instead of dividing by zero.
TEST_F(ContourLegendTest, FitCountsOfBothKinds) {
  VtCLineLegendPainter line;
  VtCBandLegendPainter band;
  struct Case {
    const VtCLineLegendPainter *painter;
    VtPoint2f p, q;
    int count, rows;
  } cases[] = {
      {&line, {1000, 600}, {100, 200}, 2, 2},  // 1200 / 600; 1400 / 600
      {&band, {1000, 600}, {100, 200}, 2, 1},  // 700 / 300; 600 / 600
      {&line, {1000, 600}, {0, 0}, 0, 0},      // cells of no size
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.painter->FitCount(c.p, c.q), c.count);
    EXPECT_EQ(c.painter->FitRows(c.p, c.q), c.rows);
  }
}

}  // namespace
