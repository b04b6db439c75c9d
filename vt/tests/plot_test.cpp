// The chart plot on its own: option clamps and their notifications, the
// stored form and what a damaged one reads as, the series pass over a
// real data grid, rotation folding and the painter base's answers.
#include "vt/plot/plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "vt/base/status.h"
#include "vt/chart/chart_data_source.h"
#include "vt/lib/btree.h"
#include "vt/plot/series.h"
#include "vt/plot/stub_plot_painter.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/section_fixture.h"

namespace vt_test {
namespace {

// Owns a plot for one scope: Adopt takes over the reference made by vt_new, and the destructor of
// ref drops it. Use ref.Get() where a function wants the plain pointer.
struct OwnedPlot {
  VtRef<VtChartPlot> ref;
  OwnedPlot() { ref.Adopt(vt_new<VtChartPlot>()); }
  VtChartPlot *operator->() const { return ref.Get(); }
};

// A stub painter of the chart type given to the plot.
void paint_as(VtChartPlot *plot, int chartType) {
  VtRef<VtStubPlotPainter> painter;
  painter.Adopt(VtStubPlotPainter::CreateForType(chartType));
  // The plot takes its own reference, since the local one ends with this function. No chart is
  // passed, so only the plot itself is set up, with no axes to configure.
  ASSERT_EQ(plot->SetPainter(nullptr, painter.Get()), VT_OK);
}

constexpr int kBar3d = 0;
constexpr int kBar2d = 1;
constexpr int kPie2d = 14;  // its series keep a plain method

class PlotTest : public VtTest {};

TEST_F(PlotTest, SettersClampToTheirRanges) {
  const float inf = std::numeric_limits<float>::infinity();
  using Set = void (VtChartPlot::*)(float);
  using Get = float (VtChartPlot::*)() const;
  // Each row names a setter and getter pair, the value given and the value that must come back.
  // Most rows lie just past one end of a range. An infinite base height stops at the upper limit
  // here, whereas an infinite value read from an archive falls back to the reset value instead.
  const struct {
    const char *name;
    Set set;
    Get get;
    float given;
    float stored;
  } cases[] = {
      {"wall width", &VtChartPlot::SetWallWidth, &VtChartPlot::GetWallWidth, 20000, 14400},
      {"wall width", &VtChartPlot::SetWallWidth, &VtChartPlot::GetWallWidth, -5, 0},
      {"base height", &VtChartPlot::SetBaseHeight, &VtChartPlot::GetBaseHeight, inf, 14400},
      {"width ratio", &VtChartPlot::SetWidthRatio, &VtChartPlot::GetWidthRatio, 0.01f, 0.05f},
      {"depth ratio", &VtChartPlot::SetDepthRatio, &VtChartPlot::GetDepthRatio, 25, 20},
      {"bar spacing", &VtChartPlot::SetBarSpacing, &VtChartPlot::GetBarSpacing, -0.5f, -0.5f},
      {"bar spacing", &VtChartPlot::SetBarSpacing, &VtChartPlot::GetBarSpacing, -3, -1},
      {"bar spacing", &VtChartPlot::SetBarSpacing, &VtChartPlot::GetBarSpacing, 101, 100},
      {"cluster gap", &VtChartPlot::SetClusterGap, &VtChartPlot::GetClusterGap, -1, 0},
      {"depth gap", &VtChartPlot::SetDepthGap, &VtChartPlot::GetDepthGap, -1, 0},
      {"start angle", &VtChartPlot::SetStartAngle, &VtChartPlot::GetStartAngle, 400, 360},
      {"radial angle", &VtChartPlot::SetRadialAxisAngle, &VtChartPlot::GetRadialAxisAngle, -400,
       -360},
      {"pie depth", &VtChartPlot::SetPieDepth, &VtChartPlot::GetPieDepth, 2, 1},
      {"pie thickness", &VtChartPlot::SetPieThickness, &VtChartPlot::GetPieThickness, -1, 0},
      {"donut hole", &VtChartPlot::SetDonutHoleSize, &VtChartPlot::GetDonutHoleSize, 1.5f, 1},
      {"bubble size", &VtChartPlot::SetBubbleSizeRatio, &VtChartPlot::GetBubbleSizeRatio, 0.01f,
       0.02f},
      {"bubble size", &VtChartPlot::SetBubbleSizeRatio, &VtChartPlot::GetBubbleSizeRatio, 0.7f,
       0.5f},
  };
  for (const auto &c : cases) {
    // A fresh plot for each row keeps a result from being left over from the row before.
    OwnedPlot plot;
    (plot.ref.Get()->*c.set)(c.given);
    EXPECT_FLOAT_EQ((plot.ref.Get()->*c.get)(), c.stored) << c.name << " " << c.given;
  }
}

TEST_F(PlotTest, BarSpacingStopsAtZeroIn3d) {
  OwnedPlot flat;
  paint_as(flat.ref.Get(), kBar2d);
  flat->SetBarSpacing(-0.5f);
  EXPECT_FLOAT_EQ(flat->GetBarSpacing(), -0.5f);
  OwnedPlot deep;
  // The painter must be in place before the spacing is set, because it is the 3D painter that
  // raises the lower limit from -1 to 0. The flat plot above keeps the same -0.5.
  paint_as(deep.ref.Get(), kBar3d);
  deep->SetBarSpacing(-0.5f);
  EXPECT_FLOAT_EQ(deep->GetBarSpacing(), 0);
}

TEST_F(PlotTest, DonutSegmentsStayWithinOneToThreeSixty) {
  // Both ends of the range are reachable: 0 and -4 rise to 1, 400 falls to 360, and 360 itself
  // stays.
  const int cases[][2] = {{0, 1}, {-4, 1}, {400, 360}, {360, 360}, {24, 24}};
  for (const auto &c : cases) {
    OwnedPlot plot;
    plot->SetDonutSegments(c[0]);
    EXPECT_EQ(plot->GetDonutSegments(), c[1]) << c[0];
  }
}

TEST_F(PlotTest, WallAndBasePensAreSolidOrNone) {
  OwnedPlot plot;
  // Style 0 stays 0, and each other style given, such as 3 or 9, is stored as 1. Wall and base
  // pens follow the same rule.
  const int cases[][2] = {{0, 0}, {1, 1}, {3, 1}, {9, 1}};
  for (const auto &c : cases) {
    plot->SetWallPen(VtPen(c[0], VtColor::Black, 10));
    plot->SetBasePen(VtPen(c[0], VtColor::Black, 20));
    EXPECT_EQ(plot->GetWallPen().style, c[1]) << c[0];
    EXPECT_EQ(plot->GetBasePen().style, c[1]) << c[0];
  }
}

TEST_F(PlotTest, ResetValuesAreTheDefaults) {
  OwnedPlot plot;
  EXPECT_FLOAT_EQ(plot->GetWidthRatio(), 1.75f);
  EXPECT_FLOAT_EQ(plot->GetBarSpacing(), 0.6f);
  EXPECT_FLOAT_EQ(plot->GetWallWidth(), 360);
  EXPECT_FLOAT_EQ(plot->GetBaseHeight(), 0);
  EXPECT_EQ(plot->GetWallBrush().pattern, 1);
  EXPECT_EQ(plot->GetWallPen().style, 1);
  EXPECT_EQ(plot->GetDonutSegments(), 12);
  EXPECT_EQ(plot->GetPieIndex(), -1);
  EXPECT_EQ(plot->GetDateSeriesIndex(), -1);
  EXPECT_EQ(plot->GetSurfaceAxesShown(), -1);
  EXPECT_FLOAT_EQ(plot->GetStartAngle(), 90);
  EXPECT_TRUE(plot->HasSeriesLegend()) << "without a painter";
  EXPECT_FALSE(plot->Is3D());
}

// Each setter sends (translated code << 8) | 30 once, with the code as
// data; a second call with the same value sends nothing.
TEST_F(PlotTest, SettersNotifyTheTranslatedCodeOnce) {
  // The code is the one after the painter's translation, so the same setter can appear twice with
  // different codes. In 3D the width ratio sends (2 << 8) | 30 = 542, and in 2D just 30.
  const struct {
    const char *name;
    std::function<void(VtChartPlot *)> set;
    int type;
    int16_t code;
  } cases[] = {
      {"width ratio 2D", [](VtChartPlot *p) { p->SetWidthRatio(3); }, kBar2d, 0},
      {"width ratio 3D", [](VtChartPlot *p) { p->SetWidthRatio(3); }, kBar3d, 2},
      {"light 3D", [](VtChartPlot *p) { p->SetLight(VtLight3(0.5f, 0.5f, 0)); }, kBar3d, -1},
      {"wall width", [](VtChartPlot *p) { p->SetWallWidth(100); }, kBar2d, 2},
      {"bar spacing", [](VtChartPlot *p) { p->SetBarSpacing(2); }, kBar2d, 2},
      {"depth gap", [](VtChartPlot *p) { p->SetDepthGap(2); }, kBar2d, 2},
      {"start angle", [](VtChartPlot *p) { p->SetStartAngle(10); }, kBar2d, 0},
      {"donut", [](VtChartPlot *p) { p->SetDonutSegments(30); }, kBar2d, 0},
  };
  for (const auto &c : cases) {
    OwnedPlot plot;
    // The painter goes in before the listener is attached, so the only words heard are those of
    // the setter under test.
    paint_as(plot.ref.Get(), c.type);
    SectionListener heard;
    ASSERT_EQ(heard.Attach(plot.ref.Get()), VT_OK);
    c.set(plot.ref.Get());
    // Repeats the same value on purpose; the count of one below shows that an unchanged option is
    // silent.
    c.set(plot.ref.Get());
    ASSERT_EQ(heard.words.size(), 1u) << c.name;
    EXPECT_EQ(heard.words[0], (c.code << 8) | VT_PLOT_SOURCE) << c.name;
    EXPECT_EQ(heard.codes[0], c.code) << c.name;
    EXPECT_EQ(heard.senders[0], &VtChartPlot::classInfo) << c.name;
    heard.Detach(plot.ref.Get());
  }
}

TEST_F(PlotTest, PainterTranslatesChangeCodes) {
  // Only codes 0 and 1 depend on the dimension. Codes 2, 3 and 5 become 2 for both painters, and
  // the remaining ones, -1 included, become 0.
  const int cases[][3] = {
      // code, 3D answer, 2D answer
      {0, 2, 0}, {1, -1, 0}, {2, 2, 2}, {3, 2, 2}, {5, 2, 2}, {6, 0, 0}, {13, 0, 0}, {-1, 0, 0}};
  VtRef<VtStubPlotPainter> deep;
  deep.Adopt(VtStubPlotPainter::CreateForType(kBar3d));
  VtRef<VtStubPlotPainter> flat;
  flat.Adopt(VtStubPlotPainter::CreateForType(kBar2d));
  for (const auto &c : cases) {
    EXPECT_EQ(deep->TranslateChange(c[0]), c[1]) << c[0];
    EXPECT_EQ(flat->TranslateChange(c[0]), c[2]) << c[0];
  }
}

TEST_F(PlotTest, RotationFoldsByThePainterPeriod) {
  // projection, degrees, folded
  const float cases[][3] = {{2, 370, 10},  {2, -100, 260}, {1, 200, 20},
                            {1, -100, 80}, {1, 90, 0},     {1, 45, 45}};
  for (const auto &c : cases) {
    OwnedPlot plot;
    // Adding two turns first keeps fmod's argument positive: -100 + 720 = 620, which leaves 260.
    // This check runs before the painter is set, where the projection plays no part.
    EXPECT_FLOAT_EQ(plot->NormalizeRotation(c[1]), std::fmod(c[1] + 720, 360))
        << "no painter: one turn";
    paint_as(plot.ref.Get(), kBar3d);
    plot->GetView().SetProjection(static_cast<int>(c[0]));
    EXPECT_FLOAT_EQ(plot->NormalizeRotation(c[1]), c[2]) << c[0] << " " << c[1];
  }
}

TEST_F(PlotTest, FitBoxFallsBackBelowHalfAnInch) {
  VtRef<VtStubPlotPainter> painter;
  painter.Adopt(VtStubPlotPainter::CreateForType(kBar2d));
  FixedText text;
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
  const VtBox3f available(VtPoint3f(0, 0, 0), VtPoint3f(3000, 2000, 1));
  // The insets are amounts taken off each side, not a box: min holds the left and bottom ones, max
  // the right and top ones. The first case leaves 3000 - 500 - 200 = 2300 by 1600 and is accepted
  // with -1. The second leaves a width of 500 and the third a height of 700; either one is too
  // little, so all insets are dropped for a margin of 100 on each side and the answer is 0. The
  // depth stays 0 to 1.
  const struct {
    VtBox3f insets;
    int answer;
    VtBox3f box;
  } cases[] = {
      {VtBox3f(VtPoint3f(500, 300, 0), VtPoint3f(200, 100, 0)), -1,
       VtBox3f(VtPoint3f(500, 300, 0), VtPoint3f(2800, 1900, 1))},
      {VtBox3f(VtPoint3f(1500, 0, 0), VtPoint3f(1000, 0, 0)), 0,
       VtBox3f(VtPoint3f(100, 100, 0), VtPoint3f(2900, 1900, 1))},
      {VtBox3f(VtPoint3f(0, 700, 0), VtPoint3f(0, 600, 0)), 0,
       VtBox3f(VtPoint3f(100, 100, 0), VtPoint3f(2900, 1900, 1))},
  };
  for (const auto &c : cases) {
    VtBox3f box;
    VtBox3f out;
    EXPECT_EQ(painter->FitBox(driver, VtRect2f(), nullptr, c.insets, &box, &out, available),
              c.answer);
    EXPECT_EQ(box.min, c.box.min);
    EXPECT_EQ(box.max, c.box.max);
    EXPECT_EQ(out.max, c.box.max);
  }
}

TEST_F(PlotTest, SelectionQueriesAnswerNothingWithoutAPainter) {
  OwnedPlot plot;
  FixedText text;
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
  // Starts at an index that is not an answer, to show that a miss writes -1 rather than leaving
  // the argument as it was.
  int index = 7;
  EXPECT_EQ(plot->HitSeries(driver, nullptr, nullptr, VtPoint2i(0, 0), &index, 3), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(plot->MovePoint(nullptr, 0, VtPoint2f(10, 10)), 0);
  EXPECT_EQ(plot->DrawPointFeedback(nullptr, &driver, nullptr, 0, VtPoint2f(10, 10)), 0);
  EXPECT_FALSE(plot->CanMovePoints());
  // With a painter but no element list the search must still end in a miss, by another path than
  // the missing painter above.
  paint_as(plot.ref.Get(), kBar2d);
  index = 7;
  EXPECT_EQ(plot->HitSeries(driver, nullptr, nullptr, VtPoint2i(0, 0), &index, 3), 0)
      << "no elements";
  EXPECT_EQ(index, -1);
  // The odd z value shows that a conversion which is not supported leaves the caller's point
  // untouched.
  VtPoint3f at(0, 0, 7);
  EXPECT_EQ(plot->GetPainter()->DataToPoint(plot.ref.Get(), 1, 2, 3, &at), VT_NOT_SUPPORTED);
  EXPECT_EQ(at, VtPoint3f(0, 0, 7));
}

TEST_F(PlotTest, SubPlotsAreMadeOnFirstUseWithTheSectionMargin) {
  OwnedPlot plot;
  plot->SetMargin(90);
  // Asking for a margin does not make the sub-plot: the section's 90 is the answer, and the label
  // is still null below. Only SetSubPlotMargin makes it.
  EXPECT_FLOAT_EQ(plot->GetSubPlotMargin(2), 90);
  EXPECT_EQ(plot->GetSubPlotLabel(2), nullptr);
  ASSERT_EQ(plot->SetSubPlotMargin(2, 33), VT_OK);
  EXPECT_FLOAT_EQ(plot->GetSubPlotMargin(2), 33);
  ASSERT_NE(plot->GetSubPlotLabel(2), nullptr);
  EXPECT_EQ(plot->GetSubPlotLabel(2)->GetFontSize(), 10);
  EXPECT_EQ(plot->GetSubPlotLabel(1), nullptr) << "only the index asked for";
  int status = -1;
  // A negative index gives null together with a status, so callers can tell a bad index from a
  // sub-plot that could not be made.
  EXPECT_EQ(plot->GetSubPlot(-1, &status), nullptr);
  EXPECT_EQ(status, VT_OUT_OF_RANGE);
}

// The stored form.

// A plot with every option away from its reset value.
void set_everything(VtChartPlot *plot) {
  // The fractions used here are exact in binary, so a float and the double stored for it have the
  // same value and can be searched for byte by byte. The ones used as markers must stay unique:
  // find() stops at the first match, and a repeated number could send the damage to the wrong
  // field.
  plot->SetWidthRatio(2.5f);
  plot->SetDepthRatio(3.5f);
  plot->SetBarSpacing(0.375f);
  plot->SetClusterGap(37.25f);
  plot->SetDepthGap(12.5f);
  plot->SetWallWidth(720);
  plot->SetBaseHeight(100);
  plot->SetWallBrush(VtBrush::Solid(VtColor::White));
  plot->SetBasePen(VtPen(0, VtColor::Black, 0));
  plot->SetRotation(45);
  plot->SetElevation(15);
  plot->SetClockwise(-1);
  plot->SetStartAngle(-45);
  plot->SetRadialAxisAngle(30);
  plot->SetPieDepth(0.75f);
  plot->SetPieThickness(0.625f);
  plot->SetDonutHoleSize(0.3125f);
  plot->SetDonutSegments(48);
  plot->SetBubbleSizeRatio(0.25f);
  plot->SetScatterOption(1);
  plot->SetDisplayOption(0x2345);
  plot->SetPieLabelPlacement(2);
  plot->SetSliceSortOrder(1);
  plot->SetPieTotalMode(0);
  plot->SetSizeByWidth(0);
  plot->SetAngleUnits(2);
  plot->SetMargin(77);
  plot->SetSubPlotMargin(1, 44);
}

// Returns the offset of the first match, or bytes.size() when there is none. Callers must check
// for that before writing at the offset. A pattern longer than the data never enters the loop.
size_t find(const Bytes &bytes, const void *pattern, size_t n) {
  for (size_t i = 0; i + n <= bytes.size(); i++) {
    if (std::memcmp(bytes.data() + i, pattern, n) == 0) return i;
  }
  return bytes.size();
}

// Searches for the double as it lies in memory, so it relies on the archive storing floats as
// doubles in the machine's own byte order.
size_t find_double(const Bytes &bytes, double value) { return find(bytes, &value, sizeof value); }

void put_double(Bytes &bytes, size_t at, double value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

class PlotArchiveTest : public PlotTest {
 protected:
  // Stores the plot once with every option changed. The tests work on copies of these bytes, so
  // each kind of damage starts from the same intact form.
  void SetUp() override {
    PlotTest::SetUp();
    set_everything(plot.ref.Get());
    int status = -1;
    bytes = store(plot.ref.Get(), &status);
    ASSERT_EQ(status, VT_OK);
  }

  // The plot returned belongs to loaded and lasts until the next reload or the end of the test. A
  // failed load gives null, which the cast passes on.
  VtChartPlot *reload(const Bytes &from, int *status) {
    loaded.Adopt(load(from, &VtChartPlot::classInfo, status));
    return static_cast<VtChartPlot *>(loaded.Get());
  }

  OwnedPlot plot;
  Bytes bytes;
  VtObjectRef loaded;
};

TEST_F(PlotArchiveTest, StoreLoadStoreGivesTheSameBytes) {
  int status = -1;
  VtChartPlot *back = reload(bytes, &status);
  ASSERT_EQ(status, VT_OK);
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->GetClusterGap(), 37.25f);
  EXPECT_EQ(back->GetDonutSegments(), 48);
  EXPECT_EQ(back->GetDisplayOption(1), 0x2345);
  EXPECT_FLOAT_EQ(back->GetView().GetRotation(), 45);
  EXPECT_FLOAT_EQ(back->GetSubPlotMargin(1), 44);
  EXPECT_EQ(back->GetMargin(), 77);
  EXPECT_EQ(back->GetBasePen().style, 0);
  // Equal bytes cover all that is stored, while the getters above make sure that the values were
  // read and not merely defaulted twice.
  EXPECT_EQ(store(back), bytes);
}

// Gaps of -1 divide by zero in the bar and line layouts, 65535 donut
// segments give a step of 0, and a double that is not finite is no
// option: each reads back as the setter would have stored it, or as the
// reset value.
TEST_F(PlotArchiveTest, DamagedOptionsReadBackClamped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Finite values outside a range are clamped, as with a wall width of 1e9, which reads as 14400.
  // Values that are not finite take the reset value, so an infinite wall width reads as 360. The
  // pie depth of 1e300 is finite as a double but too large for a float, and so reads as the reset
  // value 0.5 instead of the limit 1.
  const struct {
    const char *name;
    double marker;  // the stored value that locates the field
    double written;
    std::function<float(VtChartPlot *)> get;
    float read;
  } cases[] = {
      {"cluster gap", 37.25, -1, [](VtChartPlot *p) { return p->GetClusterGap(); }, 0},
      {"depth gap", 12.5, -1, [](VtChartPlot *p) { return p->GetDepthGap(); }, 0},
      {"depth gap", 12.5, nan, [](VtChartPlot *p) { return p->GetDepthGap(); }, 1},
      {"wall width", 720, 1e9, [](VtChartPlot *p) { return p->GetWallWidth(); }, 14400},
      {"wall width", 720, inf, [](VtChartPlot *p) { return p->GetWallWidth(); }, 360},
      {"width ratio", 2.5, 0, [](VtChartPlot *p) { return p->GetWidthRatio(); }, 0.05f},
      {"depth ratio", 3.5, -inf, [](VtChartPlot *p) { return p->GetDepthRatio(); }, 1.75f},
      {"bar spacing", 0.375, -7, [](VtChartPlot *p) { return p->GetBarSpacing(); }, -1},
      {"pie depth", 0.75, 1e300, [](VtChartPlot *p) { return p->GetPieDepth(); }, 0.5f},
      {"bubble size", 0.25, 9, [](VtChartPlot *p) { return p->GetBubbleSizeRatio(); }, 0.5f},
  };
  for (const auto &c : cases) {
    Bytes damaged = bytes;
    const size_t at = find_double(damaged, c.marker);
    // When the marker is not found the offset equals the size, and writing there would run past
    // the buffer.
    ASSERT_LT(at, damaged.size()) << c.name;
    put_double(damaged, at, c.written);
    int status = -1;
    VtChartPlot *back = reload(damaged, &status);
    ASSERT_EQ(status, VT_OK) << c.name;
    EXPECT_FLOAT_EQ(c.get(back), c.read) << c.name << " " << c.written;
  }
}

TEST_F(PlotArchiveTest, DonutSegmentsReadBackWithinOneToThreeSixty) {
  // The field is an unsigned 16-bit number: 65535 has to read as too large and give 360. Taken as
  // signed it would be -1 and end up as 1.
  const uint16_t cases[][2] = {{65535, 360}, {0, 1}, {361, 360}, {200, 200}};
  for (const auto &c : cases) {
    Bytes damaged = bytes;
    // The segments follow the donut hole size.
    const size_t at = find_double(damaged, 0.3125) + sizeof(double);
    ASSERT_LT(at, damaged.size());
    std::memcpy(damaged.data() + at, &c[0], 2);
    int status = -1;
    VtChartPlot *back = reload(damaged, &status);
    ASSERT_EQ(status, VT_OK);
    EXPECT_EQ(back->GetDonutSegments(), c[1]) << c[0];
  }
}

// The first stored form had no surface description, scatter option or
// pie index: the plot's body as it wrote it.
Bytes schema_one_body(VtChartPlot *plot, Medium &medium) {
  // The writes below must keep the order in which ReadContents takes a schema 1 body. Nothing in
  // the bytes names a field, so one value too many or too few shifts all that follow.
  uint8_t *cursor = medium.begin_write(4096);
  VtStream stream(cursor);
  {
    // The inner block ends the archive before the stream's cursor is used to measure what was
    // written.
    VtArchive archive(&stream, true);
    VtArray subPlots;
    VtLight3 light;
    archive.WriteObject(&subPlots);
    // The last of these, 500, is the wall width that the test reads back.
    for (double v : {1.0, 2.0, 0.5, 3.0, 4.0, 500.0}) archive.WriteFloat(static_cast<float>(v));
    archive << plot->GetWallBrush() << plot->GetWallPen();
    archive.WriteFloat(250);
    archive << plot->GetBaseBrush() << plot->GetBasePen();
    plot->GetView().WriteContents(archive);
    archive.WriteObject(&light);
    for (int i = 0; i < 4; i++) archive.WriteObject(nullptr);
    archive.WriteInt(-1);
    for (double v : {10.0, 20.0, 0.25, 0.5, 0.75}) archive.WriteFloat(static_cast<float>(v));
    // The donut segments, and after the next float the date series index of 2; the test checks
    // both.
    archive.WriteUInt(24);
    archive.WriteFloat(0.3f);
    archive.WriteInt(2);
    for (int16_t v : {1, 2, 1, 0, 0, 1}) archive.WriteShort(v);
    // The section's part comes last and is taken from the plot passed in, which is why the loaded
    // margin is that plot's 77.
    vt_write_part<VtChartSection>(archive, plot);
  }
  return medium.end_write(stream.GetCursor());
}

TEST_F(PlotArchiveTest, ASchemaOnePlotLeavesTheLaterFieldsAtTheirDefaults) {
  const Bytes old = schema_one_body(plot.ref.Get(), medium);
  OwnedPlot back;
  // Moves the option off its default, so the 0 read back shows that loading an older schema resets
  // the fields it lacks instead of leaving the object's present values.
  back->SetScatterOption(1);
  uint8_t *cursor = medium.begin_read(old, 8192);
  VtStream stream(cursor);
  int status = -1;
  {
    VtArchive archive(&stream, false);
    // Calls the reader directly with schema 1, because the body above was written without the
    // object header that would carry the number.
    status = back->ReadContents(archive, 1);
  }
  ASSERT_EQ(status, VT_OK);
  EXPECT_EQ(back->GetScatterOption(), 0);
  EXPECT_EQ(back->GetPieIndex(), -1);
  EXPECT_FLOAT_EQ(back->GetWallWidth(), 500);
  EXPECT_EQ(back->GetDonutSegments(), 24);
  EXPECT_EQ(back->GetDateSeriesIndex(), 2);
  EXPECT_EQ(back->GetDisplayOption(1), 1);
  EXPECT_EQ(back->GetAngleUnits(), 1);
  EXPECT_EQ(back->GetMargin(), 77);
}

TEST_F(PlotArchiveTest, ATruncatedPlotFailsItsLoad) {
  // Cuts at a quarter, at half and three bytes before the end, so that even losing the tail of the
  // last part is noticed. No partly read plot may come back.
  for (size_t keep : {bytes.size() / 4, bytes.size() / 2, bytes.size() - 3}) {
    Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(keep));
    int status = 0;
    VtChartPlot *back = reload(cut, &status);
    EXPECT_NE(status, VT_OK) << keep;
    EXPECT_EQ(back, nullptr) << keep;
  }
}

TEST_F(PlotArchiveTest, CopyTakesOptionsAndRefusesOtherClasses) {
  OwnedPlot copy;
  ASSERT_EQ(copy->CopyFrom(plot.ref.Get()), VT_OK);
  EXPECT_EQ(store(copy.ref.Get()), bytes);
  EXPECT_TRUE(copy->IsEqual(plot.ref.Get()));
  VtRef<VtChartSection> section;
  section.Adopt(vt_new<VtChartSection>());
  // The section class is a base of the plot, yet even that is refused: a copy needs a source that
  // has all the plot's options.
  EXPECT_EQ(copy->CopyFrom(section.Get()), VT_INCOMPATIBLE);
  EXPECT_FALSE(copy->IsEqual(section.Get()));
}

// The series pass, over a grid of four series (B2:F5).
class SeriesPassTest : public GridSheetTest {
 protected:
  // Builds four series of three points: row 1 and column 1 hold the names, and rows 2 to 4 of
  // columns 2 to 5 hold the values. The range includes the headers, so five columns give four
  // series.
  void SetUp() override {
    GridSheetTest::SetUp();
    for (int c = 2; c <= 5; c++) enter(1, c, "S" + std::to_string(c));
    for (int r = 2; r <= 4; r++) {
      enter(r, 1, "P" + std::to_string(r));
      for (int c = 2; c <= 5; c++) enter(r, c, std::to_string(r * 10 + c));
    }
    grid.SetSourceRange({1, 4, 1, 5, 0}, doc_);
    source.SetGrid(&grid);
    ASSERT_EQ(source.GetSeriesCount(), 4);
  }

  // Series 0..count-1, each with a plain method taking `columns`.
  void make_series(int count, int columns) {
    for (int i = 0; i < count; i++) {
      VtSeries *s = vt_new<VtSeries>();
      ASSERT_NE(s, nullptr);
      s->SetIndex(i);
      s->SetDefaults();
      ASSERT_EQ(all.SetAt(i, s), VT_OK);
      // The array has its own reference by now, so s can still be used after this release.
      s->Release();
      // Choosing a chart type is what gives the series its method, so it must come before the
      // column count is written into that method.
      ASSERT_EQ(s->SetChartType(kPie2d), VT_OK);
      s->GetMethod()->columnCount = columns;
    }
  }
  VtSeries *series(int i) const { return static_cast<VtSeries *>(all.GetAt(i)); }
  // Lists the indexes in the order the tree yields them, which is the plotting order the tests
  // compare.
  std::vector<int> plotted_indexes() const {
    std::vector<int> out;
    VtPosition at = nullptr;
    for (VtObject *o = plotted.GetFirst(&at); o != nullptr; o = plotted.GetNext(&at)) {
      out.push_back(static_cast<VtSeries *>(o)->GetIndex());
    }
    return out;
  }
  int pass() { return plot->UpdateSeries(&source, &all, &plotted, &stacks, &clusters); }

  // The source is given a plain pointer to the grid, so the grid is declared first and destroyed
  // after it.
  VtDataGrid grid;
  VtChartDataSource source;
  OwnedPlot plot;
  VtArray all;
  VtBtree plotted;
  // Neither count can come out as -9, so a pass that fails to write one of them is noticed.
  int stacks = -9;
  int clusters = -9;
};

TEST_F(SeriesPassTest, TwoColumnMethodsPlotTheFirstAndThirdSeries) {
  make_series(4, 2);
  ASSERT_EQ(pass(), VT_OK);
  // Series 0 takes grid columns 0 and 1, which uses up series 1; series 2 then takes columns 2 and
  // 3.
  EXPECT_EQ(plotted_indexes(), (std::vector<int>{0, 2}));
  // The table has an entry for each grid series, not for each plotted one, so only the first two
  // of its four are filled.
  ASSERT_EQ(plot->GetSeriesColumnCount(), 4);
  const int *columns = plot->GetSeriesColumns();
  EXPECT_EQ(columns[0], 0);
  EXPECT_EQ(columns[1], 2);
  EXPECT_EQ(columns[2], 0) << "one entry per plotted series";
  EXPECT_EQ(stacks, 2);
  EXPECT_EQ(clusters, 0) << "plain methods take no cluster slot";
  EXPECT_EQ(plot->GetDateSeriesIndex(), -1);
}

TEST_F(SeriesPassTest, ThreeTwoColumnSeriesPlotTheFirstAndThird) {
  // Three series of two columns over four grid series: the third one's
  // second column would be grid series 5, which does not exist.
  make_series(3, 2);
  ASSERT_EQ(pass(), VT_OK);
  EXPECT_EQ(plotted_indexes(), (std::vector<int>{0, 2}));
  // The series starts at column 2. Two columns end exactly at the grid's four; three would need a
  // fifth, so the series is dropped. The second pass also has to clear the plotted list of the
  // first.
  series(2)->GetMethod()->columnCount = 3;
  ASSERT_EQ(pass(), VT_OK);
  EXPECT_EQ(plotted_indexes(), (std::vector<int>{0})) << "its columns run past the grid";
}

TEST_F(SeriesPassTest, ExcludedSeriesAreLeftOutAndALoneSeriesGetsBothFlags) {
  make_series(4, 1);
  // Option 1 takes the series out of the plot, and setting it back to 0 below returns it without
  // rebuilding the array.
  series(1)->SetMethodOption(1);
  ASSERT_EQ(pass(), VT_OK);
  EXPECT_EQ(plotted_indexes(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(stacks, 3) << "plain methods do not stack";
  for (int i : {0, 2, 3}) {
    EXPECT_EQ(series(i)->HasLayoutFlagA(), -1) << i;
    EXPECT_EQ(series(i)->HasLayoutFlagB(), -1) << i;
    ASSERT_NE(series(i)->GetStack(), nullptr) << i;
    EXPECT_FALSE(series(i)->IsInStack()) << i;
  }
  EXPECT_EQ(series(0)->GetSlot(), 0);
  // Slots count the plotted series without gaps: with series 1 left out, series 3 is the third one
  // and gets slot 2.
  EXPECT_EQ(series(3)->GetSlot(), 2);
  EXPECT_NE(series(0)->GetStack(), series(2)->GetStack());
  series(1)->SetMethodOption(0);
  ASSERT_EQ(pass(), VT_OK);
  EXPECT_EQ(plotted_indexes(), (std::vector<int>{0, 1, 2, 3})) << "back at its place";
}

// Indexes repeated in a damaged archive plot more series than the grid
// has: the column table stays within its entries.
TEST_F(SeriesPassTest, DuplicateIndexesStayWithinTheColumnTable) {
  make_series(4, 1);
  for (int i = 4; i < 8; i++) {
    VtSeries *s = vt_new<VtSeries>();
    ASSERT_NE(s, nullptr);
    // The index wraps, so series 4 to 7 claim grid columns 0 to 3 a second time, while each keeps
    // a position of its own.
    s->SetIndex(i % 4);
    s->SetDefaults();
    s->SetPosition(i);
    ASSERT_EQ(all.SetAt(i, s), VT_OK);
    s->Release();
  }
  ASSERT_EQ(pass(), VT_OK);
  // All eight are plotted although the table has room for four, so filling it must stop at its
  // size and not at the number of plotted series.
  EXPECT_EQ(plotted_indexes().size(), 8u);
  EXPECT_EQ(plot->GetSeriesColumnCount(), 4);
}

TEST_F(SeriesPassTest, WithoutADataSourceNothingIsPlotted) {
  make_series(2, 1);
  ASSERT_EQ(plot->UpdateSeries(nullptr, &all, &plotted, &stacks, &clusters), VT_OK);
  EXPECT_TRUE(plotted_indexes().empty());
  // A missing source is not an error, but both counts must still be written as 0, replacing the -9
  // they start with.
  EXPECT_EQ(stacks, 0);
  EXPECT_EQ(clusters, 0);
  EXPECT_EQ(plot->GetSeriesColumnCount(), 0);
}

TEST_F(SeriesPassTest, ASeriesWithoutAMethodConsumesNothing) {
  make_series(3, 1);
  VtSeries *bare = vt_new<VtSeries>();
  ASSERT_NE(bare, nullptr);
  bare->SetIndex(0);
  // Replaces the series that make_series put at place 0. The new one has no method to ask for a
  // column count, yet it is still plotted and leaves series 1 and 2 in their places.
  ASSERT_EQ(all.SetAt(0, bare), VT_OK);
  bare->Release();
  ASSERT_EQ(pass(), VT_OK);
  EXPECT_EQ(plotted_indexes(), (std::vector<int>{0, 1, 2}));
}

// A method whose stacking answers the test chooses.
struct StackingMethod : VtChartMethod {
  bool stackable = true;
  bool flag1 = true;
  bool flag2 = true;
  bool clusterSlot = true;
  bool IsStackable() const override { return stackable; }
  bool GetStackFlag1() const override { return flag1; }
  bool GetStackFlag2() const override { return flag2; }
  bool TakesClusterSlot() const override { return clusterSlot; }
};

// Two series each with its own method: whether they share a stack and a
// cluster slot, and the flags they get.
TEST_F(SeriesPassTest, StackableSeriesWithOneKeyShareAStack) {
  // Series share a stack when their positions are equal and both are stackable. A shared stack's
  // flag A is -1 only if flag1 holds for both members, and flag B likewise follows flag2: "flags
  // and" has flag1 false and true, which gives 0. A series alone in its stack gets both flags
  // whatever its method says, as "two keys" shows. A stack takes one cluster if any member wants a
  // slot; if none does, clusters is 0 and the indexes stay 0.
  const struct {
    const char *name;
    int positions[2];
    bool stackable[2];
    bool flag1[2];
    bool flag2[2];
    bool slot[2];
    int stacks, clusters;
    int stackIndex[2], clusterIndex[2];
    int flagA, flagB;  // the first series' layout flags
  } cases[] = {
      {"one stack",
       {0, 0},
       {true, true},
       {true, true},
       {true, false},
       {true, true},
       1,
       1,
       {0, 0},
       {0, 0},
       -1,
       0},
      {"flags and",
       {0, 0},
       {true, true},
       {false, true},
       {true, true},
       {true, true},
       1,
       1,
       {0, 0},
       {0, 0},
       0,
       -1},
      {"two keys",
       {0, 1},
       {true, true},
       {true, true},
       {false, false},
       {true, true},
       2,
       2,
       {0, 1},
       {0, 1},
       -1,
       -1},
      {"not stackable",
       {0, 0},
       {false, true},
       {false, false},
       {false, false},
       {true, true},
       2,
       2,
       {0, 1},
       {0, 1},
       -1,
       -1},
      {"no slot",
       {0, 0},
       {true, true},
       {true, true},
       {true, true},
       {false, true},
       1,
       1,
       {0, 0},
       {0, 0},
       -1,
       -1},
      {"no slots",
       {0, 1},
       {true, true},
       {true, true},
       {true, true},
       {false, false},
       2,
       0,
       {0, 1},
       {0, 0},
       -1,
       -1},
  };
  for (const auto &c : cases) {
    // Starts each case with new series, so stacks and flags from the case before cannot carry
    // over.
    all.RemoveAll();
    make_series(2, 1);
    for (int i = 0; i < 2; i++) {
      StackingMethod *method = vt_new<StackingMethod>();
      ASSERT_NE(method, nullptr);
      method->stackable = c.stackable[i];
      method->flag1 = c.flag1[i];
      method->flag2 = c.flag2[i];
      method->clusterSlot = c.slot[i];
      // Takes the place of the plain method that make_series set up, which would not stack at all.
      series(i)->SetMethod(method);
      method->Release();  // the series holds it now
      series(i)->SetPosition(c.positions[i]);
    }
    ASSERT_EQ(pass(), VT_OK) << c.name;
    EXPECT_EQ(stacks, c.stacks) << c.name;
    EXPECT_EQ(clusters, c.clusters) << c.name;
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(series(i)->GetSlot(), c.stackIndex[i]) << c.name << " " << i;
      EXPECT_EQ(series(i)->GetClusterIndex(), c.clusterIndex[i]) << c.name << " " << i;
    }
    EXPECT_EQ(series(0)->HasLayoutFlagA(), c.flagA) << c.name;
    EXPECT_EQ(series(0)->HasLayoutFlagB(), c.flagB) << c.name;
    EXPECT_EQ(series(0)->GetStack() == series(1)->GetStack(), c.stacks == 1) << c.name;
    // Being in a stack means sharing it: a lone series has a stack object too, but answers false
    // here.
    EXPECT_EQ(series(0)->IsInStack(), c.stacks == 1) << c.name;
  }
}

}  // namespace
}  // namespace vt_test
