// The axis model: defaults and clamps, which changes are told to the
// observers, the painter's adoption of a fixed scale, scale labels,
// linking the two value axes, reset and copy, the stored form (with old
// schemas and crafted counts) and the older engine's axis record.
#include "vt/chart/axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "vt/base/numbers.h"
#include "vt/base/string_value.h"
#include "vt/chart/axis_painter.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/scale_interval.h"
#include "vt/lib/data_grid.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/text_block_driver.h"
#include "vt/tests/vt_fixture.h"

namespace vt_test {
namespace {

// Hears an axis: each notification word with the record's 16-bit values.
struct AxisListener : VtObserverLink {
  // One notification as it arrived. The values are copied into a vector, so a test can still
  // inspect them after the call that delivered them has returned.
  struct Heard {
    int what;
    std::vector<int16_t> data;
  };
  std::vector<Heard> heard;
  // The data argument is an address carried as an integer. The low byte of the word tells the kind
  // of change and so how many values lie there: five for a label change, three for the other
  // kinds. Reading five for an axis change would run past its record, so a new kind with another
  // length needs its own case here.
  void Update(VtObserverLink *, const VtClassInfo *, int what, intptr_t data) override {
    const auto *values = reinterpret_cast<const int16_t *>(data);
    const int count = (what & 0xff) == VT_AXIS_LABEL_CHANGED ? 5 : 3;
    heard.push_back({what, std::vector<int16_t>(values, values + count)});
  }
  // Drops the values and keeps the words in order of arrival, for tests that compare both which
  // changes were told and in what sequence.
  std::vector<int> words() const {
    std::vector<int> out;
    for (const Heard &h : heard) out.push_back(h.what);
    return out;
  }
};

// The code goes above the low byte that holds the kind. axis_word(2) is 0x200 with VT_AXIS_CHANGED
// in the low byte, which is how the axis itself builds the words the tests expect.
constexpr int axis_word(int code) { return (code << 8) | VT_AXIS_CHANGED; }

// A painter of another kind of scale, as the category painters are.
class OtherKindPainter : public VtAxisPainter {
 public:
  // Kind 0 must differ from what the base painter answers, since swapping the two is what makes
  // the axis drop its fixed scale and take over the new painter's tick style, here 3.
  int GetScaleKind() const override { return 0; }
  int GetDefaultTickStyle() const override { return 3; }
};

// A painter that takes date intervals only, as the date painter does.
class DatesOnlyPainter : public VtAxisPainter {
 public:
  // Flags in this model are -1 for yes and 0 for no. SetInterval asks this first, and a 0 leaves
  // the painter with the interval it had.
  int AcceptsIntervalKind(int kind) const override { return kind == VT_INTERVAL_DATE ? -1 : 0; }
};

// The caller receives the reference that comes with a new object and has to Adopt it. The painter
// shares the interval passed in and does not clone it, so a test can go on watching the same
// interval through its own pointer.
VtAxisPainter *new_painter(VtScaleInterval *interval) {
  auto *painter = vt_new<VtAxisPainter>();
  painter->SetInterval(interval);
  return painter;
}

class AxisTest : public VtTest {
 protected:
  // The axis is attached to no plot and given the Y id, which the expected records below contain.
  // The listener hears everything from here on, so a test that prepares the axis first has to
  // clear the heard list before the step it checks.
  void SetUp() override {
    VtTest::SetUp();
    axis.Attach(nullptr, VT_AXIS_Y);
    listener.Attach(&axis);
  }
  // A painter over a fresh linear interval, installed on `target`.
  VtScaleInterval *install(VtAxis &target) {
    // Both local references end with this function. Afterwards the interval lives through the
    // target's painter, so the plain pointer returned is good only while that painter stays
    // installed. Fixing the scale releases the painter, after which a test must call install
    // again.
    VtRef<VtScaleInterval> interval;
    interval.Adopt(vt_new<VtScaleInterval>());
    VtRef<VtAxisPainter> painter;
    painter.Adopt(new_painter(interval.Get()));
    target.SetPainter(painter.Get());
    return interval.Get();
  }

  VtAxis axis;
  // Declared after the axis, so it is destroyed first, while the axis it is attached to still
  // exists.
  AxisListener listener;
};

TEST_F(AxisTest, AFreshAxisAnswersItsUserScaleUntilAPainterComes) {
  EXPECT_EQ(axis.GetId(), VT_AXIS_Y);
  EXPECT_EQ(axis.GetMinimum(), 0);
  EXPECT_EQ(axis.GetMaximum(), 0);
  EXPECT_EQ(axis.GetMajorDivisions(), 1);
  EXPECT_EQ(axis.GetMinorDivisions(), 2);
  EXPECT_EQ(axis.IsValueScale(), 1);
  EXPECT_EQ(axis.MapValue(7.5), 7.5);
  // The answer is the number of divisions in force, not the number asked for. With no painter
  // there is no scale to divide, so asking for 10 yields 1.
  EXPECT_EQ(axis.SetScaleDivisions(10), 1);
  EXPECT_EQ(axis.GetDisplayMode(), VT_AXIS_DISPLAY_FULL);
  EXPECT_EQ(axis.GetLabelRowCount(nullptr), 1);
  // The two outputs start at nonzero values to show that the call writes zeros into them even when
  // it answers 0 for no value.
  double value = 3, second = 4;
  EXPECT_EQ(axis.GetDataValue(nullptr, 0, 0, &value, &second), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(second, 0);

  VtRef<VtAxisPainter> empty;
  empty.Adopt(vt_new<VtAxisPainter>());
  // The user minimum of 5 is set first so that the next answers tell the sources apart: once a
  // painter is installed on an unfixed axis the painter is asked, and without an interval it
  // answers 0 instead of 5.
  axis.SetFixedMinimum(5);
  axis.SetPainter(empty.Get());
  EXPECT_EQ(axis.GetMinimum(), 0) << "a painter without an interval";
  EXPECT_EQ(axis.GetMaximum(), 0);
  EXPECT_EQ(axis.GetMajorDivisions(), 1);
}

// A painter may exist before it has an interval, so its queries need answers that a caller can use
// without a check. The division counts are 1, not 0, and ToScale hands its argument back
// unchanged.
TEST_F(AxisTest, APainterWithoutIntervalAnswersNeutrally) {
  VtAxisPainter painter;
  EXPECT_EQ(painter.GetMinimumValue(), 0);
  EXPECT_EQ(painter.GetMaximumValue(), 0);
  EXPECT_EQ(painter.GetDivisions(), 1);
  EXPECT_EQ(painter.GetMinorDivisions(), 1);
  EXPECT_EQ(painter.GetDecimals(), -1);
  EXPECT_EQ(painter.SetDivisions(10), 1);
  EXPECT_EQ(painter.ToScale(5), 5);
  EXPECT_EQ(painter.ValueToPosition(&axis, 5), 0);
  EXPECT_EQ(painter.Measure(nullptr, &axis, nullptr, nullptr), VT_NOT_SUPPORTED);
  EXPECT_EQ(painter.Fit(nullptr, &axis, nullptr, nullptr, nullptr), VT_OK);
  painter.AddValue(0, 0, 3);  // nothing to feed

  DatesOnlyPainter dates;
  VtRef<VtScaleInterval> linear;
  linear.Adopt(vt_new<VtScaleInterval>());
  dates.SetInterval(linear.Get());
  EXPECT_EQ(dates.GetInterval(), nullptr) << "a refused kind is not taken";
  VtRef<VtAxisPainter> copy;
  // Setting an interval shares it, while cloning the painter clones the interval too. Otherwise
  // feeding values to one painter would move the scale of its copy.
  painter.SetInterval(linear.Get());
  copy.Adopt(static_cast<VtAxisPainter *>(painter.Clone()));
  ASSERT_NE(copy.Get(), nullptr);
  EXPECT_NE(copy->GetInterval(), nullptr);
  EXPECT_NE(copy->GetInterval(), linear.Get()) << "a copy holds a clone of the interval";
}

TEST_F(AxisTest, SettersClampInsteadOfFailing) {
  // Lambdas without captures convert to plain function pointers, so one table can pair each setter
  // with the getter that shows what was stored. The rows probe the limits: divisions lie in 1 to
  // 4000, the log base in 2 to 100, and the major and minor unit counts stop at 250. The base unit
  // count has the lower limit of 1 but takes 999 unchanged.
  const struct {
    const char *what;
    void (*set)(VtAxis &, int);
    int (*get)(const VtAxis &);
    int asked, stored;
  } cases[] = {
      {"major", [](VtAxis &a, int n) { a.SetMajorDivisions(n); },
       [](const VtAxis &a) { return a.GetUserMajorDivisions(); }, 0, 1},
      {"major", [](VtAxis &a, int n) { a.SetMajorDivisions(n); },
       [](const VtAxis &a) { return a.GetUserMajorDivisions(); }, 5000, 4000},
      {"minor", [](VtAxis &a, int n) { a.SetMinorDivisions(n); },
       [](const VtAxis &a) { return a.GetUserMinorDivisions(); }, -3, 1},
      {"minor", [](VtAxis &a, int n) { a.SetMinorDivisions(n); },
       [](const VtAxis &a) { return a.GetUserMinorDivisions(); }, 4000, 4000},
      {"log base", [](VtAxis &a, int n) { a.SetLogBase(n); },
       [](const VtAxis &a) { return a.GetLogBase(); }, 1, 2},
      {"log base", [](VtAxis &a, int n) { a.SetLogBase(n); },
       [](const VtAxis &a) { return a.GetLogBase(); }, 101, 100},
      {"label interval", [](VtAxis &a, int n) { a.SetLabelInterval(n); },
       [](const VtAxis &a) { return a.GetLabelInterval(); }, 0, 1},
      {"tick interval", [](VtAxis &a, int n) { a.SetTickInterval(n); },
       [](const VtAxis &a) { return a.GetTickInterval(); }, -2, 1},
      {"major unit", [](VtAxis &a, int n) { a.SetMajorUnit(4, n); },
       [](const VtAxis &a) { return a.GetMajorUnitCount(); }, 0, 1},
      {"minor unit", [](VtAxis &a, int n) { a.SetMinorUnit(1, n); },
       [](const VtAxis &a) { return a.GetMinorUnitCount(); }, 300, 250},
      {"base unit", [](VtAxis &a, int n) { a.SetBaseUnit(1, n); },
       [](const VtAxis &a) { return a.GetBaseUnitCount(); }, 0, 1},
      {"base unit", [](VtAxis &a, int n) { a.SetBaseUnit(1, n); },
       [](const VtAxis &a) { return a.GetBaseUnitCount(); }, 999, 999},
  };
  for (const auto &c : cases) {
    c.set(axis, c.asked);
    EXPECT_EQ(c.get(axis), c.stored) << c.what << " " << c.asked;
  }
  // NaN compares false with everything, so the expected value below falls to 0 for it, as it does
  // for -5. The 2000 is cut to the upper limit of 1440.
  for (float asked : {-5.0f, 2000.0f, std::numeric_limits<float>::quiet_NaN()}) {
    axis.SetTickLength(asked);
    EXPECT_EQ(axis.GetTickLength(), asked > 1000 ? 1440.0f : 0.0f) << asked;
  }
  // The major unit row above set unit 4. The later minor and base unit rows set unit 1 and must
  // not show up in this answer.
  EXPECT_EQ(axis.GetDateInterval(), 4) << "the major unit";
}

TEST_F(AxisTest, ChangesAreToldOnlyWhereTheyCount) {
  // The rows run in order on one axis, and many rely on what earlier ones left. The repeated 7 is
  // silent because the row before stored it, the percent basis is told only once the scale type is
  // percent, and the major divisions are told only between fixing and unfixing. Moving or
  // inserting a row can change what its neighbours expect.
  const struct {
    const char *what;
    void (*change)(VtAxis &);
    std::vector<int> heard;
  } cases[] = {
      {"divisions while not fixed", [](VtAxis &a) { a.SetMajorDivisions(0); }, {}},
      {"divisions kept", [](VtAxis &a) { a.SetMajorDivisions(5000); }, {}},
      {"minor divisions", [](VtAxis &a) { a.SetMinorDivisions(7); }, {axis_word(2)}},
      {"unchanged minor", [](VtAxis &a) { a.SetMinorDivisions(7); }, {}},
      {"limits while not fixed", [](VtAxis &a) { a.SetFixedMaximum(9); }, {}},
      {"basis on a linear scale", [](VtAxis &a) { a.SetPercentBasis(1); }, {}},
      {"percent scale", [](VtAxis &a) { a.SetScaleType(2); }, {axis_word(2)}},
      {"basis on a percent scale", [](VtAxis &a) { a.SetPercentBasis(3); }, {axis_word(2)}},
      {"fixing", [](VtAxis &a) { a.SetFixedScale(-1); }, {}},
      {"divisions while fixed", [](VtAxis &a) { a.SetMajorDivisions(3); }, {axis_word(2)}},
      {"unfixing", [](VtAxis &a) { a.SetFixedScale(0); }, {axis_word(2)}},
      {"line pen", [](VtAxis &a) { a.SetLinePen(VtPen::Solid(VtColor::Red)); }, {axis_word(1)}},
      {"same pen", [](VtAxis &a) { a.SetLinePen(VtPen::Solid(VtColor::Red)); }, {}},
      {"crossing set", [](VtAxis &a) { a.SetCrossesSet(-1); }, {}},
      {"crossing cleared", [](VtAxis &a) { a.SetCrossesSet(0); }, {axis_word(2)}},
      {"units", [](VtAxis &a) { a.SetMajorUnit(2, 3); }, {}},
      {"log base", [](VtAxis &a) { a.SetLogBase(2); }, {axis_word(2)}},
  };
  for (const auto &c : cases) {
    // Cleared for each row, so the words compared belong to that row's change alone.
    listener.heard.clear();
    c.change(axis);
    EXPECT_EQ(listener.words(), c.heard) << c.what;
  }
  listener.heard.clear();
  axis.SetTickStyle(1);
  ASSERT_EQ(listener.heard.size(), 1u);
  // The record holds the axis id first, and its last value repeats the code found in the upper
  // part of the word, here 2.
  EXPECT_EQ(listener.heard[0].data, (std::vector<int16_t>{VT_AXIS_Y, 0, 2}));
}

TEST_F(AxisTest, FixingReleasesThePainterAndItsScaleComesBackFixed) {
  VtScaleInterval *interval = install(axis);
  ASSERT_NE(axis.GetPainter(), nullptr);
  // Fixing drops the painter, so the limits and divisions set next are stored on the axis alone
  // until another painter arrives.
  axis.SetFixedScale(-1);
  EXPECT_EQ(axis.GetPainter(), nullptr);
  axis.SetFixedMinimum(10);
  axis.SetFixedMaximum(50);
  axis.SetMajorDivisions(4);
  axis.SetMinorDivisions(5);
  // Installing a painter on a fixed axis writes the user scale into its interval. The new interval
  // therefore starts at 10 to 50 with 4 major and 5 minor divisions instead of being empty.
  interval = install(axis);
  EXPECT_EQ(interval->GetMinimum(), 10);
  EXPECT_EQ(interval->GetMaximum(), 50);
  EXPECT_EQ(interval->GetDivisions(), 4);
  EXPECT_EQ(interval->GetMinorDivisions(), 5);
  listener.heard.clear();
  // The fed range reaches far beyond 10 to 50 on both sides, so a change would show in the
  // minimum. The feed is ignored as a whole and tells the listener nothing.
  axis.FeedRange(0, 0, -100, 900);
  EXPECT_EQ(axis.GetMinimum(), 10) << "a fixed scale is not fed";
  EXPECT_TRUE(listener.heard.empty());
}

// The axis compares the kind of the incoming painter with the kind of the one it holds. A
// difference clears the fixed flag and replaces the tick style by the new painter's default. An
// equal kind, or no earlier painter, leaves both alone.
TEST_F(AxisTest, APainterOfAnotherKindUnfixesTheScale) {
  axis.SetFixedScale(-1);
  axis.SetTickStyle(1);
  VtRef<VtAxisPainter> value, other, same;
  value.Adopt(vt_new<VtAxisPainter>());
  other.Adopt(vt_new<OtherKindPainter>());
  same.Adopt(vt_new<OtherKindPainter>());
  axis.SetPainter(other.Get());
  EXPECT_NE(axis.IsFixedScale(), 0) << "nothing to compare with";
  axis.SetPainter(value.Get());
  EXPECT_EQ(axis.IsFixedScale(), 0);
  EXPECT_EQ(axis.GetTickStyle(), 2);
  EXPECT_EQ(axis.IsValueScale(), 1);
  axis.SetPainter(other.Get());
  EXPECT_EQ(axis.GetTickStyle(), 3);
  EXPECT_EQ(axis.IsValueScale(), 0);
  // A style that differs from the painter's default of 3 is needed here, or the next step could
  // not tell a kept style from one that was set again.
  axis.SetTickStyle(1);
  axis.SetPainter(same.Get());
  EXPECT_EQ(axis.GetTickStyle(), 1) << "the same kind keeps the style";
}

TEST_F(AxisTest, TheScaleIsFedAndChosenThroughThePainter) {
  install(axis);
  EXPECT_NE(axis.IsScaleEmpty(), 0);
  // The order of these calls matters: the data range is collected, then stretched to take in zero,
  // and only then divided. 3 to 97 becomes 0 to 97, and ten divisions round it up to 0 to 100 in
  // steps of 10.
  axis.FeedRange(0, 0, 3, 97);
  EXPECT_EQ(axis.IsScaleEmpty(), 0);
  axis.ApplyIncludeZero();
  EXPECT_EQ(axis.SetScaleDivisions(10), 10);
  EXPECT_EQ(axis.GetMinimum(), 0);
  EXPECT_EQ(axis.GetMaximum(), 100);
  EXPECT_EQ(axis.GetMajorDivisions(), 10);
  // The painter stays installed but its interval loses the collected range, so the maximum falls
  // back to 0 and the next feed starts afresh.
  axis.InvalidateScale();
  EXPECT_NE(axis.IsScaleEmpty(), 0);
  EXPECT_EQ(axis.GetMaximum(), 0) << "the painter's scale is empty again";
}

TEST_F(AxisTest, ALogWalkStepsByItsAxissBase) {
  axis.SetScaleType(VT_SCALE_LOG);
  VtRef<VtLogInterval> log;
  // The interval is built with the axis's own base, still the default of 10, so the mapping and
  // the tick walk agree on it.
  log.Adopt(vt_new<VtLogInterval>(axis.GetLogBase()));
  VtRef<VtAxisPainter> painter;
  painter.Adopt(new_painter(log.Get()));
  axis.SetPainter(painter.Get());
  axis.FeedRange(0, 0, 1, 1000);
  axis.ApplyIncludeZero();
  // The log interval is also driven directly, between the axis calls: its range is adjusted before
  // the divisions are chosen and its scale is recomputed after them, all before anything is mapped
  // or walked.
  log->AdjustRange(0);
  axis.SetScaleDivisions(5);
  log->Recompute();
  // Mapping goes to the exponent and back: 100 is 10 to the power 2, and 3 comes back as 10 to the
  // power 3, which is 1000.
  EXPECT_EQ(axis.MapValue(100), 2);
  EXPECT_EQ(axis.UnmapValue(3), 1000);
  std::vector<double> majors;
  VtTickRecord record;
  record.axis = &axis;
  // The walk keeps its position in the record and ends with a null pointer. A minorIndex of 0
  // marks a major tick, and the others are skipped. Each major is the one before times the base,
  // giving 1, 10, 100, 1000, where a linear walk would add a fixed step.
  for (VtTickRecord *r = log->FirstTick(record); r != nullptr; r = log->NextTick(record, 1)) {
    if (r->minorIndex == 0) majors.push_back(r->value);
  }
  EXPECT_EQ(majors, (std::vector<double>{1, 10, 100, 1000}));
}

TEST_F(AxisTest, ScaleLabelsAreObservedAndFormattedByThePainter) {
  VtRef<VtAxisScaleBlock> block;
  block.Adopt(vt_new<VtAxisScaleBlock>());
  EXPECT_EQ(axis.SetScaleLabel(-1, block.Get()), VT_OUT_OF_RANGE);
  listener.heard.clear();
  install(axis);
  // Setting a label past the end grows the list. Index 2 in an empty list gives a count of 3, with
  // null at 0 and 1, so code that goes through the labels has to expect gaps.
  ASSERT_EQ(axis.SetScaleLabel(2, block.Get()), VT_OK);
  EXPECT_EQ(axis.GetScaleLabelCount(), 3);
  EXPECT_EQ(axis.GetScaleLabel(2), block.Get());
  EXPECT_EQ(axis.GetScaleLabel(0), nullptr);
  EXPECT_EQ(block->GetFormatKind(), 1) << "a linear painter's labels are plain";
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].what, (2 << 8) | VT_AXIS_LABEL_CHANGED);
  EXPECT_EQ(listener.heard[0].data, (std::vector<int16_t>{VT_AXIS_Y, 0, 2, 0, 2}));
  listener.heard.clear();
  // The axis observes the blocks it holds. A change made straight on the block reaches the axis,
  // which passes it on to its own observers as one label change.
  block->SetFormatKind(VtAxisScaleBlock::kPercent);
  ASSERT_EQ(listener.heard.size(), 1u) << "the block's change is told as a label change";
  EXPECT_EQ(listener.heard[0].data[2], 2);
  listener.heard.clear();
  VtRef<VtAxisScaleBlock> twin;
  twin.Adopt(vt_new<VtAxisScaleBlock>());
  // The twin gets the same format so that the two blocks are equal in content though not in
  // identity. SetScaleLabel compares contents, keeps the block it has and stays silent, which
  // saves observers a needless update.
  twin->SetFormatKind(VtAxisScaleBlock::kPercent);
  EXPECT_EQ(axis.SetScaleLabel(2, twin.Get()), VT_OK);
  EXPECT_EQ(axis.GetScaleLabel(2), block.Get()) << "an equal block changes nothing";
  EXPECT_TRUE(listener.heard.empty());
}

// An axis can share another's scale if both have painters, the asking one has no data of its own
// and the other does, and the other is not linked itself. Each refusal below answers 0 and breaks
// one of these conditions, while success answers -1.
TEST_F(AxisTest, TheSecondValueAxisSharesAScaleThatHasData) {
  VtAxis second;
  second.Attach(nullptr, VT_AXIS_Y2);
  EXPECT_EQ(second.LinkScaleFrom(&axis), 0) << "no painters";
  install(axis);
  install(second);
  axis.SetLogBase(5);
  axis.SetMajorUnit(3, 2);
  axis.FeedRange(0, 0, 0, 97);
  axis.SetScaleDivisions(10);
  second.FeedRange(0, 1, 1, 2);
  EXPECT_EQ(second.LinkScaleFrom(&axis), 0) << "data of its own";
  // Emptying the second axis removes its own data and thus the last obstacle. The call in the
  // wrong direction comes first, to show that an axis with data refuses to give it up.
  second.InvalidateScale();
  EXPECT_EQ(axis.LinkScaleFrom(&second), 0) << "the Y axis has data";
  ASSERT_EQ(second.LinkScaleFrom(&axis), -1);
  EXPECT_NE(second.IsLinked(), 0);
  EXPECT_EQ(second.GetLinkedAxis(), &axis);
  // The painter is cloned together with its interval, so the second axis shows 0 to 100 in 10
  // divisions as the first does, yet owns its painter. The log base and the unit counts are copied
  // from the axis.
  EXPECT_NE(second.GetPainter(), axis.GetPainter()) << "a clone of the painter";
  EXPECT_EQ(second.GetMaximum(), 100);
  EXPECT_EQ(second.GetMajorDivisions(), 10);
  EXPECT_EQ(second.GetLogBase(), 5);
  EXPECT_EQ(second.GetMajorUnitCount(), 2);
  VtAxis third;
  install(third);
  EXPECT_EQ(third.LinkScaleFrom(&second), 0) << "the other is itself linked";
  // The flag is set on the first axis only. While linked, the second answers the effective
  // question from the axis it is linked to, and its own flag stays clear.
  axis.SetFixedScale(-1);
  EXPECT_NE(second.IsFixedScaleEffective(), 0) << "the linked axis decides";
  // Invalidating the scale also ends the link. From then on the effective answer is the axis's own
  // flag again, which is 0.
  second.InvalidateScale();
  EXPECT_EQ(second.IsLinked(), 0);
  EXPECT_EQ(second.IsFixedScaleEffective(), 0);
  second.SetFixedScale(-1);
  EXPECT_EQ(second.LinkScaleFrom(&third), 0) << "a fixed scale is its own";
}

TEST_F(AxisTest, ResetReturnsToThePlotDefaultsAndTellsAll) {
  install(axis);
  axis.SetFixedScale(-1);
  axis.SetHidden(-1);
  axis.SetLogBase(3);
  VtRef<VtAxisScaleBlock> block;
  block.Adopt(vt_new<VtAxisScaleBlock>());
  axis.SetScaleLabel(0, block.Get());
  listener.heard.clear();
  axis.Reset();
  EXPECT_EQ(axis.GetPainter(), nullptr);
  EXPECT_EQ(axis.IsHidden(), 0);
  EXPECT_NE(axis.IsTitleHidden(), 0);
  EXPECT_EQ(axis.IsFixedScale(), 0);
  EXPECT_EQ(axis.GetPercentBasis(), 4);
  EXPECT_EQ(axis.GetLogBase(), 10);
  EXPECT_EQ(axis.GetMajorUnitCount(), 1);
  EXPECT_EQ(axis.GetBaseUnitCount(), 1);
  EXPECT_EQ(axis.GetCrossesMoveAxis(), -1);
  EXPECT_EQ(axis.GetPolarClockwise(), -1);
  EXPECT_EQ(axis.GetTickStyle(), 3);
  EXPECT_EQ(axis.GetTickLength(), 180);
  EXPECT_EQ(axis.GetMinorGridPen().style, 1);
  EXPECT_EQ(axis.GetMinorGridPen().width, 0);
  EXPECT_EQ(axis.GetScaleLabelCount(), 0);
  EXPECT_EQ(axis.GetTitle().GetOrientation(), 2);
  EXPECT_NE(axis.GetTitle().GetBackdrop(), nullptr);
  // Reset shows the axis but hides its title, and those two flags together make this mode.
  EXPECT_EQ(axis.GetDisplayMode(), VT_AXIS_DISPLAY_NO_TITLE);
  // Reset tells its changes in three words, first the axis, then the title, then the labels,
  // instead of one for each setting. The comparison covers the order and also that nothing else is
  // sent.
  EXPECT_EQ(listener.words(), (std::vector<int>{axis_word(2), (2 << 8) | VT_AXIS_TITLE_CHANGED,
                                                (2 << 8) | VT_AXIS_LABEL_CHANGED}));
}

TEST_F(AxisTest, CopyTakesTheSettingsAndClonesTheLabels) {
  axis.Reset();
  axis.SetFixedScale(-1);
  axis.SetFixedMaximum(42);
  axis.SetWeekdaysOnly(-1);
  axis.SetPolarStartAngle(30);
  VtRef<VtAxisScaleBlock> block;
  block.Adopt(vt_new<VtAxisScaleBlock>());
  block->SetFormatKind(VtAxisScaleBlock::kPercent);
  axis.SetScaleLabel(1, block.Get());
  VtRef<VtAxis> copy;
  copy.Adopt(static_cast<VtAxis *>(axis.Clone()));
  ASSERT_NE(copy.Get(), nullptr);
  EXPECT_EQ(copy->GetId(), VT_AXIS_Y);
  EXPECT_NE(copy->IsFixedScale(), 0);
  EXPECT_EQ(copy->GetFixedMaximum(), 42);
  EXPECT_NE(copy->GetWeekdaysOnly(), 0);
  EXPECT_EQ(copy->GetPolarStartAngle(), 30);
  EXPECT_EQ(copy->GetTickLength(), 180);
  ASSERT_EQ(copy->GetScaleLabelCount(), 2);
  ASSERT_NE(copy->GetScaleLabel(1), nullptr);
  // The clone has to be a different block with the same contents. A shared one would let a format
  // change on either axis show up on the other.
  EXPECT_NE(copy->GetScaleLabel(1), block.Get());
  EXPECT_EQ(copy->GetScaleLabel(1)->GetFormatKind(), VtAxisScaleBlock::kPercent);
  // Copying from an object of another class is refused. The equality checks that follow also show
  // that the refused copy left the settings as they were.
  VtDouble other;
  EXPECT_EQ(copy->CopyFrom(&other), VT_INCOMPATIBLE);
  EXPECT_TRUE(copy->IsEqual(&axis));
  EXPECT_EQ(copy->Compare(&axis), 0);
}

TEST_F(AxisTest, DisplayModesSetBothHiddenFlags) {
  // The mode is not stored by itself but derived from the two flags: 0 hides both axis and title,
  // 1 hides the title, 2 hides neither. A value outside the range, here 7, acts as 2.
  const struct {
    int mode, hidden, titleHidden;
  } cases[] = {{0, -1, -1}, {1, 0, -1}, {2, 0, 0}, {7, 0, 0}};
  for (const auto &c : cases) {
    axis.SetDisplayMode(c.mode);
    EXPECT_EQ(axis.IsHidden(), c.hidden) << c.mode;
    EXPECT_EQ(axis.IsTitleHidden(), c.titleHidden) << c.mode;
    EXPECT_EQ(axis.GetDisplayMode(), c.mode == 7 ? 2 : c.mode);
  }
}

TEST_F(AxisTest, APercentBlockAppendsItsSignOnceAValue) {
  VtAxisScaleBlock block;
  block.SetFormatKind(2);
  EXPECT_EQ(block.GetFormatKind(), 1) << "2 is stored as 1";
  block.SetFormatKind(VtAxisScaleBlock::kPercent);
  VtRef<VtDouble> value;
  value.Adopt(vt_new<VtDouble>());
  value->SetValue(25);
  block.SetValue(value.Get());
  FixedTextDriver driver;
  // Layout runs again and again on the same value, and the sign is added to the text during
  // layout. Repeating it shows that the text stays "25 %" and does not grow to "25 % %".
  for (int i = 0; i < 3; i++) {
    block.Layout(driver);
    ASSERT_NE(block.GetText(), nullptr);
    EXPECT_STREQ(block.GetText()->GetText(), "25 %") << "layout " << i;
  }
  // The same value object is changed and set again, so the block must take up the new number even
  // though the pointer is equal to the one it was given before.
  value->SetValue(50);
  block.SetValue(value.Get());
  block.Layout(driver);
  block.Layout(driver);
  EXPECT_STREQ(block.GetText()->GetText(), "50 %");
}

// Writes an axis's stored form by hand, for schemas and counts no writer
// of this version makes.
struct HandWrittenAxis : VtObject {
  // Chooses which layout WriteContents produces. The header takes its version from the class info
  // and not from here, so read_back has to bring the two into line.
  int schema = 3;
  int fixed = -1;
  int logBase = 10;
  int divisions = 4;
  int unitCount = 1;
  int interval = 1;
  VtTextBlock title;
  VtArray labels;

  // Answering the axis class makes the stored object pass for an axis, so loading it builds a
  // VtAxis and runs the axis's own reading code on these fields.
  VtClassInfo *GetClassInfo() const override { return &VtAxis::classInfo; }
  int WriteContents(VtArchive &archive) override {
    // The fields are written bare and in the order in which the axis reads them. Adding, dropping
    // or moving one here shifts all that follow it.
    archive.WriteInt(0).WriteInt(0).WriteInt(logBase).WriteInt(fixed);
    archive << VtPen() << VtPen() << VtPen();
    archive.WriteFloat(90).WriteFloat(0);
    archive.WriteObject(&title);
    archive.WriteObject(&labels);
    archive.WriteInt(0).WriteFloat(0).WriteInt(0).WriteFloat(0);
    archive.WriteInt(unitCount).WriteInt(unitCount).WriteInt(unitCount);
    archive.WriteInt(0).WriteInt(0).WriteDouble(0).WriteInt(0);
    // Schema 3 adds this one value. OlderSchemasReadTheirOwnFields recognises it as the
    // on-tick-marks setting, which stays 0 for the older schemas.
    if (schema >= 3) archive.WriteInt(-1);
    // The user scale is present only when the fixed flag written above is set, so a reader has to
    // look at that flag before it knows what comes next.
    if (fixed != 0) {
      archive.WriteDouble(-5).WriteDouble(5);
      // Schema 1 has one more double between the limits and the divisions. If the reader failed to
      // skip it, the bytes of 1234 would be taken for division counts.
      if (schema == 1) archive.WriteDouble(1234);
      archive.WriteInt(divisions).WriteInt(divisions).WriteInt(interval).WriteInt(interval);
    }
    // Schema 1 ends in seven shorts and the later ones in eight. The third is the tick style,
    // given the value 3 so that the tests can find it again.
    for (int i = 0; i < (schema >= 2 ? 8 : 7); i++) archive.WriteShort(i == 2 ? 3 : 0);
    VtObject::Write(archive);
    return archive.GetStatus();
  }
};

class AxisArchiveTest : public AxisTest {
 protected:
  // The class header names the hand-written schema.
  VtAxis *read_back(HandWrittenAxis *written, int *status) {
    // The schema version is shared by all axes. It is changed only while storing, so that the
    // header names the older schema, and put back before loading, so that the current reader meets
    // an old header. The caller adopts the axis returned.
    const int kept = VtAxis::classInfo.schemaVersion;
    VtAxis::classInfo.schemaVersion = written->schema;
    const Bytes bytes = store(written, status);
    VtAxis::classInfo.schemaVersion = kept;
    return static_cast<VtAxis *>(load(bytes, &VtAxis::classInfo, status));
  }
};

TEST_F(AxisArchiveTest, StoreReadStoreRepeatsTheBytes) {
  axis.Reset();
  axis.SetFixedScale(-1);
  axis.SetFixedMinimum(-3);
  axis.SetFixedMaximum(12);
  axis.SetMajorDivisions(5);
  axis.SetLabelInterval(2);
  axis.SetCrossesAt(4.5);
  axis.SetOnTickMarks(-1);
  axis.SetDirection(1);
  axis.SetScaleType(VT_SCALE_PERCENT);
  axis.SetPercentBasis(5);
  VtRef<VtString> text;
  text.Adopt(vt_new<VtString>("Sales"));
  axis.GetTitle().SetText(text.Get());
  VtRef<VtAxisScaleBlock> block;
  block.Adopt(vt_new<VtAxisScaleBlock>());
  block->SetLabelFlag(-1);
  axis.SetScaleLabel(0, block.Get());
  int status = -1;
  const Bytes first = store(&axis, &status);
  ASSERT_EQ(status, VT_OK);
  VtRef<VtAxis> back;
  back.Adopt(static_cast<VtAxis *>(load(first, &VtAxis::classInfo, &status)));
  ASSERT_EQ(status, VT_OK);
  ASSERT_NE(back.Get(), nullptr);
  // A font whose name was never asked for stores none and reads back the
  // default name, so the first round may differ; the second repeats.
  const Bytes second = store(back.Get());
  VtRef<VtAxis> again;
  again.Adopt(static_cast<VtAxis *>(load(second, &VtAxis::classInfo, &status)));
  ASSERT_NE(again.Get(), nullptr);
  EXPECT_EQ(store(again.Get()), second);
  EXPECT_EQ(back->GetFixedMaximum(), 12);
  EXPECT_EQ(back->GetUserMajorDivisions(), 5);
  EXPECT_EQ(back->GetLabelInterval(), 2);
  EXPECT_EQ(back->GetCrossesAt(), 4.5);
  EXPECT_EQ(back->GetDirection(), 1);
  EXPECT_EQ(back->GetPercentBasis(), 5);
  EXPECT_STREQ(back->GetTitle().GetText()->GetText(), "Sales");
  ASSERT_EQ(back->GetScaleLabelCount(), 1);
  EXPECT_EQ(back->GetScaleLabel(0)->GetLabelFlag(), -1);
  // Loading fills the labels without SetScaleLabel being called by the test, so the axis must
  // start observing them while it reads. One change on a loaded label has to arrive as one
  // notification.
  AxisListener heard;
  heard.Attach(back.Get());
  back->GetScaleLabel(0)->SetFormatKind(1);
  EXPECT_EQ(heard.heard.size(), 1u) << "the labels read are observed";
}

TEST_F(AxisArchiveTest, AnUnfixedArchiveHoldsNoLimits) {
  axis.SetFixedMinimum(7);
  axis.SetMajorDivisions(9);
  const Bytes unfixed = store(&axis);
  axis.SetFixedScale(-1);
  const Bytes fixed = store(&axis);
  // A fixed axis stores 24 bytes more: two doubles for the limits, 16 bytes, and four 2-byte
  // integers for the major and minor divisions and the label and tick intervals, 8 bytes.
  EXPECT_EQ(fixed.size(), unfixed.size() + 2 * 8 + 4 * 2);
  VtAxis target;
  target.SetFixedMinimum(-1);
  target.SetMajorDivisions(3);
  int status = -1;
  // The bytes are read into an existing axis, not through load, because the test needs a target
  // with values of its own. The limits are absent from the stream, so -1 and 3 must survive, not
  // the 7 and 9 of the writer.
  uint8_t *cursor = medium.begin_read(unfixed, 8192);
  VtStream stream(cursor);
  {
    VtArchive archive(&stream, false);
    status = VtAxis::ReadInto(archive, &target);
  }
  EXPECT_EQ(status, VT_OK);
  EXPECT_EQ(target.GetFixedMinimum(), -1) << "left as it was";
  EXPECT_EQ(target.GetUserMajorDivisions(), 3);
}

TEST_F(AxisArchiveTest, OlderSchemasReadTheirOwnFields) {
  for (int schema : {1, 2, 3}) {
    HandWrittenAxis written;
    written.schema = schema;
    int status = -1;
    VtRef<VtAxis> back;
    back.Adopt(read_back(&written, &status));
    ASSERT_EQ(status, VT_OK) << "schema " << schema;
    ASSERT_NE(back.Get(), nullptr);
    EXPECT_EQ(back->GetFixedMinimum(), -5) << "schema " << schema;
    EXPECT_EQ(back->GetFixedMaximum(), 5);
    EXPECT_EQ(back->GetUserMajorDivisions(), 4) << "schema 1 skips its extra double";
    EXPECT_EQ(back->GetTickStyle(), 3);
    EXPECT_EQ(back->IsOnTickMarks(), 0);
    // The stored setting takes effect only once tick marks are allowed, which is why the answer
    // before this call is 0 for each schema. Allowing them uncovers the -1 that schema 3 stored.
    back->SetOnTickMarksAllowed(-1);
    EXPECT_EQ(back->IsOnTickMarks(), schema >= 3 ? -1 : 0) << "schema " << schema;
  }
}

TEST_F(AxisArchiveTest, CraftedCountsAreClampedOnReading) {
  // Reading applies the same limits as the setters, because a stored count can be anything. With
  // 5000, 251, 3 and 101 the axis keeps 4000 divisions, 250 units, interval 3 and base 100.
  const struct {
    int divisions, unitCount, interval, logBase;
    int storedDivisions, storedUnits, storedInterval, storedBase;
  } cases[] = {
      {0, 0, 0, 1, 1, 1, 1, 2},
      {-7, -1, -9, -4, 1, 1, 1, 2},
      {5000, 251, 3, 101, 4000, 250, 3, 100},
      {12, 40, 2, 16, 12, 40, 2, 16},
  };
  for (const auto &c : cases) {
    HandWrittenAxis written;
    written.divisions = c.divisions;
    written.unitCount = c.unitCount;
    written.interval = c.interval;
    written.logBase = c.logBase;
    int status = -1;
    VtRef<VtAxis> back;
    back.Adopt(read_back(&written, &status));
    ASSERT_NE(back.Get(), nullptr);
    EXPECT_EQ(back->GetUserMajorDivisions(), c.storedDivisions) << c.divisions;
    EXPECT_EQ(back->GetUserMinorDivisions(), c.storedDivisions);
    EXPECT_EQ(back->GetMajorUnitCount(), c.storedUnits);
    EXPECT_EQ(back->GetMinorUnitCount(), c.storedUnits);
    // The base unit count is the exception: it is raised to at least 1 but has no upper limit of
    // 250, so 251 is kept as it is.
    EXPECT_EQ(back->GetBaseUnitCount(), c.unitCount > 0 ? c.unitCount : 1);
    EXPECT_EQ(back->GetLabelInterval(), c.storedInterval);
    EXPECT_EQ(back->GetTickInterval(), c.storedInterval);
    EXPECT_EQ(back->GetLogBase(), c.storedBase);
  }
}

TEST_F(AxisArchiveTest, LabelsOfAnotherClassAreDropped) {
  HandWrittenAxis written;
  VtRef<VtDouble> stranger;
  stranger.Adopt(vt_new<VtDouble>());
  // A label list can hold any object in the stored form, while the axis uses its entries as scale
  // blocks. An entry of another class becomes null and the load still succeeds.
  written.labels.SetAt(0, stranger.Get());
  int status = -1;
  VtRef<VtAxis> back;
  back.Adopt(read_back(&written, &status));
  ASSERT_EQ(status, VT_OK);
  ASSERT_NE(back.Get(), nullptr);
  EXPECT_EQ(back->GetScaleLabel(0), nullptr);
}

TEST_F(AxisArchiveTest, EveryAllocationFailureOfALoadFailsItCleanly) {
  axis.Reset();
  axis.SetFixedScale(-1);
  axis.GetTitle().SetFont(VtFont("Helvetica", 10, 0, 0, VtColor::Black));
  VtRef<VtString> text;
  text.Adopt(vt_new<VtString>("Cost"));
  axis.GetTitle().SetText(text.Get());
  VtRef<VtAxisScaleBlock> block;
  block.Adopt(vt_new<VtAxisScaleBlock>());
  axis.SetScaleLabel(1, block.Get());
  const Bytes bytes = store(&axis);
  int failures = 0;
  // Each round makes the nth allocation fail and loads the same bytes again, moving the failure
  // one step further through the load. The upper bound just keeps the loop finite.
  for (long n = 1; n < 10000; n++) {
    mem_fault_arm(n, false);
    int status = -1;
    VtRef<VtAxis> back;
    back.Adopt(static_cast<VtAxis *>(load(bytes, &VtAxis::classInfo, &status)));
    // A result of 0 means the load finished without reaching the nth allocation. All failure
    // points have then been visited, so this round checks the complete axis and ends the loop.
    if (mem_fault_disarm() == 0) {
      ASSERT_NE(back.Get(), nullptr);
      EXPECT_EQ(back->GetScaleLabelCount(), 2);
      break;
    }
    failures++;
    EXPECT_EQ(back.Get(), nullptr) << n;
    EXPECT_EQ(status, VT_NO_MEMORY) << n;
  }
  // Guards the test itself: if the fault were not armed, the first round would succeed and the
  // loop would end without having checked a failure.
  EXPECT_GT(failures, 5);
  // The failures above were wanted, so the recorded error is emptied before the test ends.
  pending_error = PendingError{};
}

// An axis whose stored labels hold the axis itself, read whole and cut
// short: either way nothing keeps the axis alive (the leak checker
// watches).
TEST_F(AxisArchiveTest, AnAxisAmongItsOwnLabelsIsDropped) {
  HandWrittenAxis written;
  written.labels.SetAt(0, &written);
  const int kept = VtAxis::classInfo.schemaVersion;
  int status = -1;
  Bytes bytes = store(&written, &status);
  VtAxis::classInfo.schemaVersion = kept;
  // The object lives on the stack and its own array refers to it. Taking it out here breaks that
  // cycle before the object goes out of scope.
  written.labels.SetAt(0, nullptr);
  ASSERT_EQ(status, VT_OK);
  // The labels come well before the end of the stored form, so cutting off 12 bytes fails the load
  // after the self reference has been read. This covers letting go of it on the failure path as
  // well as on success.
  for (size_t cut : {size_t(0), size_t(12)}) {
    const Bytes input(bytes.begin(), bytes.end() - static_cast<long>(cut));
    VtRef<VtAxis> back;
    back.Adopt(static_cast<VtAxis *>(load(input, &VtAxis::classInfo, &status)));
    if (cut == 0) {
      ASSERT_NE(back.Get(), nullptr);
      EXPECT_EQ(back->GetScaleLabel(0), nullptr);
    } else {
      EXPECT_EQ(back.Get(), nullptr);
      EXPECT_NE(status, VT_OK);
    }
  }
}

// Frees what a literal title puts into a record (the glue's job).
void free_title(ChartAxis *record) { chart_dataref_clear(&record->title.lines); }

TEST_F(AxisTest, TheOlderRecordTakesEachFieldByItsRule) {
  axis.Reset();
  install(axis);
  // The axis is not fixed, so the record takes its limits from the painter: 0 to 97 in ten
  // divisions gives 0 to 100, and the user limits play no part.
  axis.FeedRange(0, 0, 0, 97);
  axis.SetScaleDivisions(10);
  axis.SetLogBase(7);
  // The record holds a whole number for the tick length, rounded and not cut off: 90.6 becomes 91.
  axis.SetTickLength(90.6f);
  axis.SetLabelInterval(3);
  axis.SetLinePen(VtPen(1, VtColor::Red, 15));
  VtRef<VtString> text;
  text.Adopt(vt_new<VtString>("Profit"));
  axis.GetTitle().SetText(text.Get());
  // A face of its own: the default face's name comes from the host's
  // messages.
  axis.GetTitle().SetFont(VtFont("Helvetica", 10, 0, 0, VtColor::Black));
  ChartAxis record{};
  axis.ToAxisRecord(&record);
  EXPECT_EQ(record.minimum, 0);
  EXPECT_EQ(record.maximum, 100);
  EXPECT_EQ(record.log_base, 7);
  EXPECT_EQ(record.tick_length, 91);
  EXPECT_EQ(record.major_divisions, 10);
  EXPECT_EQ(record.decimals, -1);
  EXPECT_EQ(record.label_position, 2);
  EXPECT_EQ(record.label_source, 2);
  EXPECT_EQ(record.display, 2);
  EXPECT_EQ(record.tick_style, 3);
  EXPECT_EQ(record.label_option, 3) << "the label interval";
  EXPECT_EQ(record.line_pen.colour[0], 255);
  EXPECT_EQ(record.line_pen.width, 15);
  EXPECT_EQ(record.title.lines.kind, DATAREF_LITERAL);
  ASSERT_NE(record.title.lines.literal, nullptr);
  ASSERT_NE(record.title.lines.literal->text, nullptr);
  EXPECT_EQ(record.title.rotation, 1) << "the reset title is turned";
  free_title(&record);

  VtAxis category;
  VtRef<VtAxisPainter> other;
  other.Adopt(vt_new<OtherKindPainter>());
  // A painter that is no value scale changes how the labels are described: position and source
  // become 1, where the value axis above gives 2.
  category.SetPainter(other.Get());
  ChartAxis plain{};
  category.ToAxisRecord(&plain);
  EXPECT_EQ(plain.label_position, 1);
  EXPECT_EQ(plain.label_source, 1);
  EXPECT_EQ(plain.title.lines.kind, DATAREF_NONE) << "no title text";
  EXPECT_EQ(plain.decimals, -1);
}

TEST_F(AxisTest, AHiddenTitleWithoutTicksIsDisplayLevelOne) {
  axis.SetTitleHidden(-1);
  axis.SetTickStyle(0);
  ChartAxis record{};
  axis.ToAxisRecord(&record);
  // Display is one number made from several settings: 0 for a hidden axis, 1 for a shown axis with
  // neither title nor ticks, 2 for the reset axis above, which has tick style 3.
  EXPECT_EQ(record.display, 1);
  VtAxis back;
  back.FromAxisRecord(record);
  EXPECT_EQ(back.IsHidden(), 0);
  EXPECT_NE(back.IsTitleHidden(), 0);
  axis.SetHidden(-1);
  axis.ToAxisRecord(&record);
  EXPECT_EQ(record.display, 0);
}

TEST_F(AxisTest, ScaleTypesGoThroughTheGluesTables) {
  // The record has fewer codes than the axis has types, so not each type survives the round trip.
  // Types 2 and 3 both become code 1 and return as 2, type 5 becomes code 4 but returns as 0, and
  // types outside the table become code 0.
  const struct {
    int type;
    uint8_t code;
    int back;
  } cases[] = {{0, 0, 0}, {1, 2, 1},  {2, 1, 2}, {3, 1, 2},    {4, 0, 0},
               {5, 4, 0}, {-1, 0, 0}, {6, 0, 0}, {40000, 0, 0}};
  for (const auto &c : cases) {
    VtAxis source;
    source.SetScaleType(c.type);
    ChartAxis record{};
    source.ToAxisRecord(&record);
    EXPECT_EQ(record.scale_type, c.code) << "type " << c.type;
    VtAxis back;
    // Starts from a type that no row expects, so that a result of 0 proves it was written and not
    // just left there.
    back.SetScaleType(9);
    back.FromAxisRecord(record);
    EXPECT_EQ(back.GetScaleType(), c.back) << "type " << c.type;
  }
  ChartAxis record{};
  record.scale_type = 200;
  VtAxis back;
  back.SetScaleType(1);
  back.FromAxisRecord(record);
  EXPECT_EQ(back.GetScaleType(), 0) << "a code outside the table is linear";
}

TEST_F(AxisTest, TheRecordComesBackThroughTheSetters) {
  VtAxis source;
  source.Reset();
  source.SetFixedScale(-1);
  source.SetFixedMinimum(-40);
  source.SetFixedMaximum(60);
  source.SetMajorDivisions(5);
  source.SetMinorDivisions(4);
  source.SetLogBase(2);
  source.SetTickStyle(2);
  source.SetLabelInterval(4);
  source.SetMajorGridPen(VtPen(1, VtColor::Blue, 10));
  source.GetTitle().SetOrientation(0);
  ChartAxis record{};
  source.ToAxisRecord(&record);
  VtAxis back;
  back.FromAxisRecord(record);
  EXPECT_NE(back.IsFixedScale(), 0);
  EXPECT_EQ(back.GetFixedMinimum(), -40);
  EXPECT_EQ(back.GetFixedMaximum(), 60);
  EXPECT_EQ(back.GetUserMajorDivisions(), 5);
  EXPECT_EQ(back.GetUserMinorDivisions(), 4);
  EXPECT_EQ(back.GetLogBase(), 2);
  EXPECT_EQ(back.GetTickStyle(), 2);
  EXPECT_EQ(back.GetTickLength(), 180);
  EXPECT_EQ(back.GetLabelInterval(), 4);
  EXPECT_FALSE(back.GetMajorGridPen().Differs(source.GetMajorGridPen()));
  EXPECT_FALSE(back.GetLinePen().Differs(source.GetLinePen()));
  ASSERT_NE(back.GetTitle().GetBackdrop(), nullptr);
  // The backdrop is compared through a second record, so the check covers both directions of the
  // conversion at once.
  ChartAxis again{};
  back.ToAxisRecord(&again);
  EXPECT_EQ(again.title.backdrop.fill.pattern, record.title.backdrop.fill.pattern);
  EXPECT_EQ(again.title.backdrop.offset_x, record.title.backdrop.offset_x);
  EXPECT_EQ(again.major_grid_pen.width, record.major_grid_pen.width);

  // The record still carries the fixed limits of the source. Changing nothing but its scale type
  // shows that the type decides, and the fixed flag is not set on the new axis.
  record.scale_type = 1;  // percent: never fixed
  VtAxis percent;
  percent.FromAxisRecord(record);
  EXPECT_EQ(percent.GetScaleType(), VT_SCALE_PERCENT);
  EXPECT_EQ(percent.IsFixedScale(), 0);
}

TEST_F(AxisTest, ABaseThatIsNoNumberLeavesTheAxissBase) {
  // Converting any of these to an int is undefined in C++, so they have to be rejected before the
  // conversion. The base of 5 set beforehand shows that the axis keeps its own value and does not
  // fall back to a default or a limit.
  for (double base : {std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity(), -1e300, 1e300}) {
    ChartAxis record{};
    record.log_base = base;
    record.major_divisions = 3;
    VtAxis target;
    target.SetLogBase(5);
    target.FromAxisRecord(record);
    EXPECT_EQ(target.GetLogBase(), 5) << base;
  }
  ChartAxis record{};
  record.log_base = 2.9;
  VtAxis target;
  target.FromAxisRecord(record);
  EXPECT_EQ(target.GetLogBase(), 2) << "truncated";
  // 0.5 is truncated to 0 first and then raised to the lowest base, 2.
  record.log_base = 0.5;
  target.FromAxisRecord(record);
  EXPECT_EQ(target.GetLogBase(), 2) << "clamped";
}

using AxisTitleLinkTest = GridSheetTest;

TEST_F(AxisTitleLinkTest, TheTitleFollowsTheCellsOfItsAxisId) {
  enter(6, 1, "Revenue");
  enter(7, 1, "Quarter");
  VtDataGrid grid;
  // The ranges give first and last row, then first and last column. The data fill rows 1 to 4, so
  // the title cells in rows 6 and 7 lie outside the data.
  grid.SetSourceRange({1, 4, 1, 3, 0}, doc_);
  grid.SetAxisTitleRange(VT_AXIS_Y, {6, 6, 1, 1, 0});
  grid.SetAxisTitleRange(VT_AXIS_X, {7, 7, 1, 1, 0});
  VtAxis y;
  // The id has to be in place before the link is set, because the axis uses it to ask the grid for
  // its title range. With the Y id it finds "Revenue" and not "Quarter".
  y.Attach(nullptr, VT_AXIS_Y);
  y.SetTitleLink(&grid);
  ASSERT_NE(y.GetTitle().GetText(), nullptr);
  EXPECT_STREQ(y.GetTitle().GetText()->GetText(), "Revenue");
  ChartAxis record{};
  y.ToAxisRecord(&record);
  // A linked title is recorded as a reference to its cells, where the unlinked title with text in
  // the earlier test was recorded as literal text.
  EXPECT_EQ(record.title.lines.kind, DATAREF_CELLS);
  EXPECT_EQ(record.title.lines.first_row, 6);
  y.SetTitleLink(nullptr);
  EXPECT_EQ(y.GetTitle().GetTextLink(), nullptr);
}

TEST_F(AxisTitleLinkTest, LabelBlocksTakeTheirSeriesRangeAndXYValuesTheNextOne) {
  for (int r = 1; r <= 4; r++) {
    for (int c = 1; c <= 3; c++) enter(r, c, std::to_string(r * c));
  }
  VtDataGrid grid;
  grid.SetSourceRange({1, 4, 1, 3, 0}, doc_);
  grid.SetOrientation(VT_GRID_COLUMNS);
  VtRef<VtChartDataSource> source;
  source.Adopt(vt_new<VtChartDataSource>(&grid));
  ASSERT_NE(grid.GetSeriesRangeAt(1), nullptr);
  // For chart type 16 the X axis takes the series range itself and the Y axis the one after it, so
  // label 0 leads to range 0 for X and 0 + 1 = 1 for Y. In chart type 1 the Y axis uses range 0.
  struct Case {
    int chartType, axisId, series;
  } cases[] = {{16, VT_AXIS_Y, 1}, {16, VT_AXIS_X, 0}, {1, VT_AXIS_Y, 0}};
  for (const Case &c : cases) {
    // A fresh axis for each case, because GetLabelBlock keeps the block it makes in the axis's
    // label list, where the next case would find it.
    VtAxis axis;
    axis.Attach(nullptr, c.axisId);
    VtAxisScaleBlock *block = axis.GetLabelBlock(source.Get(), c.chartType, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetTextLink(), grid.GetSeriesRangeAt(c.series)) << c.chartType << c.axisId;
    EXPECT_EQ(axis.GetScaleLabel(0), block);
    EXPECT_EQ(axis.GetLabelBlock(source.Get(), c.chartType, 1), nullptr);
  }
}

}  // namespace
}  // namespace vt_test
