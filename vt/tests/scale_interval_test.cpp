// Scale intervals: the nice-scale table and its refusals, range
// adjustment, label decimals, tick walks, properties of automatic scales
// over random data, the logarithmic and the percent scales.
#include "vt/chart/scale_interval.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "testsupport/fuzz_rounds.h"
#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/chart/chart_data_source.h"
#include "vt/tests/grid_fixture.h"

namespace vt_test {
namespace {

// One row of the table: the data range, the number of divisions asked for and the reduce flag go
// in; the widened range, the step and the number of divisions come out.
struct NiceCase {
  double min, max;
  int count;
  int reduce;
  double lo, hi, step;
  int divisions;
};

TEST(ScaleIntervalTest, NiceScalesFollowTheTable) {
  const NiceCase cases[] = {
      {0, 97, 10, 0, 0, 100, 10, 10},
      {0, 1, 5, 0, 0, 1, 0.2, 5},
      {-20, 30, 5, 0, -20, 30, 10, 5},                // multiples of the step stay
      {-20.000001, 30, 5, 0, -20.000001, 30, 10, 5},  // snapped above the data: the data win
      {0, 95, 7, 1, 0, 100, 20, 5},                   // 10 divisions are too many
      {0, 95, 7, 0, 0, 100, 10, 10},
      {0, 1, 10, 0, 0, 1, 0.1, 10},  // a raw step of exactly 0.1
      {0, 10000, 10, 0, 0, 10000, 1000, 10},
      {0, 1, 1, 0, 0, 1, 1, 1},  // one division: the step is the range
      {3, 4.5, 1, 1, 2, 6, 4, 1},
      {-97, -3, 10, 0, -100, 0, 10, 10},
  };
  // ChooseNiceScale works in place on range and count, so each row copies its inputs first. With
  // reduce set, the count asked for is a limit: 0..95 in 7 gives step 20 and 5 divisions, since
  // step 10 would need 10. For 3..4.5 in 1, step 2 would reach from 2 to 6 in two divisions, so a
  // single one of 4 is left.
  for (const NiceCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " in " << c.count);
    double lo = c.min, hi = c.max, step = -1;
    int n = c.count;
    // The function answers -1 for success and 0 for a refusal, as the next test shows.
    EXPECT_EQ(ChooseNiceScale(&lo, &hi, &n, &step, c.reduce), -1);
    EXPECT_DOUBLE_EQ(lo, c.lo);
    EXPECT_DOUBLE_EQ(hi, c.hi);
    EXPECT_DOUBLE_EQ(step, c.step);
    EXPECT_EQ(n, c.divisions);
  }
}

// A range is refused when its width is not a positive finite number. That covers -1e308..1e308,
// whose ends are finite but whose width of 2e308 overflows a double. A count below 1 is refused
// too.
TEST(ScaleIntervalTest, EmptyUnorderedOrBoundlessRangesAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double min, max;
    int count;
  } cases[] = {{5, 5, 10},  {8, 3, 10},          {0, 1, 0},    {0, 1, -3},  {nan, 1, 5},
               {0, nan, 5}, {-1e308, 1e308, 10}, {-inf, 0, 5}, {0, inf, 5}, {-DBL_MAX, DBL_MAX, 4}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " in " << c.count);
    double lo = c.min, hi = c.max, step = 7;
    int n = c.count;
    EXPECT_EQ(ChooseNiceScale(&lo, &hi, &n, &step, 1), 0);
    // A refusal must leave the caller's count and step as they were; 7 is a marker that no row
    // would produce by chance.
    EXPECT_EQ(n, c.count);
    EXPECT_EQ(step, 7);
  }
}

TEST(ScaleIntervalTest, HugeDataAreFedHalvedSoTheScaleStaysFinite) {
  VtScaleInterval interval;
  interval.AddValue(0, 0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_NE(interval.IsEmpty(), 0) << "NaN is no data";
  // Each value is clamped to plus or minus DBL_MAX / 2, about 9e307, so even the widest range has
  // a width of DBL_MAX, which is still finite. Without the clamp this range would be one that
  // ChooseNiceScale refuses.
  interval.AddValue(0, 0, -1e308);
  interval.AddValue(0, 0, std::numeric_limits<double>::infinity());
  EXPECT_EQ(interval.GetMinimum(), -DBL_MAX / 2);
  EXPECT_EQ(interval.GetMaximum(), DBL_MAX / 2);
  EXPECT_GE(interval.SetDivisions(10), 1);
  EXPECT_TRUE(std::isfinite(interval.GetStep()));
  // Inequalities, because rounding to multiples of the step may move the ends outwards past the
  // clamped data.
  EXPECT_LE(interval.GetMinimum(), -DBL_MAX / 2);
  EXPECT_GE(interval.GetMaximum(), DBL_MAX / 2);
}

// The number of decimals follows the step's power of ten, not its digits: 0.25 and 0.2 both lie in
// the tenths and give 1, while 0.01 gives 2. Steps of 1 or more, and steps of zero or below, give
// -1.
TEST(ScaleIntervalTest, DecimalsFollowTheStep) {
  const struct {
    double step;
    int decimals;
  } cases[] = {{0.25, 1}, {5, -1}, {1, -1}, {0.2, 1}, {0.01, 2}, {1000, -1}, {0, -1}, {-2, -1}};
  for (const auto &c : cases) EXPECT_EQ(vt_scale_decimals(c.step), c.decimals) << c.step;
  VtScaleInterval interval;
  interval.AddValue(0, 0, 0);
  interval.AddValue(0, 0, 1);
  // The range 0..1 in 5 divisions has a step of 0.2, hence one decimal.
  interval.SetDivisions(5);
  EXPECT_EQ(interval.GetDecimals(), 1);
}

// Zero is taken in before an empty range is widened: 5..5 with zero becomes 0..5 and needs no
// widening, while without zero it becomes 5..6. A range that already spans zero stays as it is.
TEST(ScaleIntervalTest, AdjustRangeReachesZeroAndWidensEmptyRanges) {
  const struct {
    double min, max;
    int includeZero;
    double lo, hi;
  } cases[] = {{3, 8, 1, 0, 8}, {-8, -3, 1, -8, 0}, {5, 5, 0, 5, 6},
               {5, 5, 1, 0, 5}, {-2, 3, 1, -2, 3},  {3, 8, 0, 3, 8}};
  for (const auto &c : cases) {
    VtScaleInterval interval;
    interval.AddValue(0, 0, c.min);
    interval.AddValue(0, 0, c.max);
    interval.AdjustRange(c.includeZero);
    EXPECT_EQ(interval.GetMinimum(), c.lo) << c.min << ".." << c.max;
    EXPECT_EQ(interval.GetMaximum(), c.hi) << c.min << ".." << c.max;
  }
}

// Collects the values of one whole tick walk. The record belongs to the caller and carries the
// state from FirstTick to each NextTick, and a null result ends the walk. Positions are read
// through the record's along pointer, so the helper need not know which coordinate the axis runs
// on.
std::vector<double> walk(const VtScaleInterval &interval, int withMinor,
                         std::vector<float> *positions = nullptr) {
  std::vector<double> values;
  VtTickRecord record;
  for (VtTickRecord *r = interval.FirstTick(record); r != nullptr;
       r = interval.NextTick(record, withMinor)) {
    values.push_back(r->value);
    if (positions != nullptr) positions->push_back(*r->along);
  }
  return values;
}

TEST(ScaleIntervalTest, WalksVisitMajorsAndMinorsInOrder) {
  VtScaleInterval interval;
  interval.AddValue(0, 0, 0);
  interval.AddValue(0, 0, 97);
  interval.SetDivisions(4);  // step 50, 0..100, 2 divisions
  interval.SetMinorDivisions(5);
  // The unit length is that of one major division, not of the whole axis, so two divisions end at
  // 1440.
  interval.SetUnitLength(720);
  std::vector<float> at;
  EXPECT_EQ(walk(interval, 0, &at), (std::vector<double>{0, 50, 100}));
  EXPECT_EQ(at, (std::vector<float>{0, 720, 1440}));
  // Five minor divisions cut each step of 50 into tens. A major tick appears once, in its place
  // among the minors, which makes 2 * 5 + 1 = 11 values.
  EXPECT_EQ(walk(interval, 1), (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  VtTickRecord record;
  // The direction is set before the walk starts, so that the positions go to y and x stays 0.
  record.SetDirection(true);
  interval.FirstTick(record);
  interval.NextTick(record, 0);
  EXPECT_EQ(record.position.y, 720) << "a vertical axis walks along y";
  EXPECT_EQ(record.position.x, 0);
}

TEST(ScaleIntervalTest, MappingIsLinearAndZeroWithoutStep) {
  VtScaleInterval interval;
  interval.AddValue(0, 0, 10);
  interval.AddValue(0, 0, 30);
  // Unlike SetDivisions, this takes the count as given and leaves the range alone; ComputeStep
  // then divides it evenly, (30 - 10) / 4 = 5.
  interval.SetDivisionCount(4);
  interval.ComputeStep();
  EXPECT_EQ(interval.GetStep(), 5);
  interval.SetUnitLength(-100);
  // The value lies (20 - 10) / 5 = 2 steps above the minimum, and a negative unit length makes the
  // axis run backwards: 2 * -100.
  EXPECT_EQ(interval.ValueToPosition(20), -200);
  EXPECT_EQ(interval.IndexToPosition(3), -300);
  // A step of 0 would be a division by zero in the mapping; the position is 0 instead.
  interval.SetStep(0);
  EXPECT_EQ(interval.ValueToPosition(20), 0);
  interval.SetDivisionCount(0);
  interval.ComputeStep();
  EXPECT_EQ(interval.GetStep(), 1) << "no divisions: step 1";
  interval.Reset();
  EXPECT_NE(interval.IsEmpty(), 0);
  EXPECT_EQ(interval.GetMaximum(), 0);
}

// Tells whether a positive step is 1, 2 or 5 times a power of ten. The factor 10 is accepted as
// well, since the logarithm of an exact power may round to just below a whole number, and floor
// then picks the power beneath it.
bool is_nice(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step)));
  const double m = step / power;
  for (double f : {1.0, 2.0, 5.0, 10.0}) {
    if (std::fabs(m - f) < 1e-9 * f) return true;
  }
  return false;
}

TEST(ScaleIntervalTest, AutomaticScalesHoldTheirPropertiesOverRandomData) {
  // The fixed seed makes the rounds repeatable, so the round number in the trace is enough to find
  // a failing case again.
  std::mt19937 random(82);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-6, 9), count(1, 12), points(1, 30);
  FuzzBudget budget(400);
  for (int round = 0; budget.more(round); round++) {
    const double scale = std::pow(10.0, exponent(random));
    const double shift = unit(random) * scale * 3;
    VtScaleInterval interval;
    double lowest = INFINITY, highest = -INFINITY;
    for (int i = points(random); i > 0; i--) {
      const double v = shift + unit(random) * scale;
      interval.AddValue(0, i, v);
      lowest = std::fmin(lowest, v);
      highest = std::fmax(highest, v);
    }
    // This has to come before SetDivisions: a round with a single point has an empty range, which
    // would be refused. Odd rounds also take in zero.
    interval.AdjustRange(round % 2);
    const int asked = count(random);
    const int divisions = interval.SetDivisions(asked);
    SCOPED_TRACE(testing::Message()
                 << "round " << round << ": " << lowest << ".." << highest << " in " << asked);
    ASSERT_GE(divisions, 1);
    EXPECT_LE(divisions, asked);
    EXPECT_LE(interval.GetMinimum(), lowest);
    EXPECT_GE(interval.GetMaximum(), highest);
    // A single division takes the whole range as its step, and that need not be nice, as with 2..6
    // and its step of 4.
    if (divisions == 1) {
      EXPECT_DOUBLE_EQ(interval.GetStep(), interval.GetMaximum() - interval.GetMinimum());
    } else {
      EXPECT_TRUE(is_nice(interval.GetStep())) << interval.GetStep();
    }
    interval.SetMinorDivisions(1 + round % 4);
    // Both ends of the range carry a tick, hence one more than the divisions: 5 divisions give 6
    // majors, and with 4 minor divisions each, 21 ticks in all.
    EXPECT_EQ(walk(interval, 0).size(), size_t(divisions) + 1);
    EXPECT_EQ(walk(interval, 1).size(), size_t(divisions) * (1 + round % 4) + 1);
  }
}

using ScaleIntervalClassTest = VtTest;

TEST_F(ScaleIntervalClassTest, CopyingTakesTheScaleAndRefusesOtherClasses) {
  VtScaleInterval source;
  source.AddValue(0, 0, 0);
  source.AddValue(0, 0, 97);
  source.SetDivisions(10);
  source.SetUnitLength(144);
  VtRef<VtScaleInterval> copy;
  copy.Adopt(static_cast<VtScaleInterval *>(source.Clone()));
  ASSERT_NE(copy.Get(), nullptr);
  EXPECT_EQ(copy->GetMaximum(), 100);
  EXPECT_EQ(copy->GetDivisions(), 10);
  EXPECT_EQ(copy->GetUnitLength(), 144);
  EXPECT_TRUE(copy->IsEqual(&source));
  VtDouble other;
  EXPECT_EQ(copy->CopyFrom(&other), VT_INCOMPATIBLE);
  VtLogInterval log(10);
  EXPECT_EQ(log.CopyFrom(&source), VT_INCOMPATIBLE);
  // Copying works only from the derived class to the base. It overwrites the linear part of
  // source, yet the two still compare as different afterwards.
  EXPECT_EQ(source.CopyFrom(&log), VT_OK) << "a derived scale gives its linear part";
  EXPECT_FALSE(source.IsEqual(&log));
  EXPECT_NE(source.Compare(&log), 0);
}

TEST(LogIntervalTest, BasesAreClampedToTwoThroughHundred) {
  const struct {
    int asked;
    double base;
  } cases[] = {{1, 2}, {0, 2}, {-5, 2}, {2, 2}, {10, 10}, {100, 100}, {150, 100}};
  for (const auto &c : cases) {
    VtLogInterval log(c.asked);
    EXPECT_NEAR(log.GetBase(), c.base, 1e-9) << c.asked;
  }
}

TEST(LogIntervalTest, OneToThousandHasThreeDecades) {
  VtLogInterval log(10);
  log.AddValue(0, 0, 1);
  log.AddValue(0, 0, 1000);
  log.AddValue(0, 0, 0);  // at the minimum
  log.AddValue(0, 0, -4);
  log.AdjustRange(1);
  // A logarithmic scale keeps its range as exponents: 0 stands for the value 1 and 3 for 1000. The
  // values 0 and -4 have no logarithm and do not widen it.
  EXPECT_EQ(log.GetMinimum(), 0) << "zero is not included";
  EXPECT_EQ(log.GetMaximum(), 3);
  // The count asked for plays no part here; the scale gets one division per decade.
  EXPECT_EQ(log.SetDivisions(99), 1);
  EXPECT_EQ(log.GetDivisions(), 3);
  EXPECT_EQ(log.GetMinorDivisions(), 10);
  EXPECT_EQ(log.GetDecimals(), 0);
  log.Recompute();
  // The step is a factor between neighbouring majors, not a difference.
  EXPECT_EQ(log.GetStep(), 10);
  EXPECT_EQ(log.GetDecadesPerStep(), 1);
  log.SetUnitLength(100);
  EXPECT_FLOAT_EQ(log.ValueToPosition(10), 100);
  EXPECT_FLOAT_EQ(log.ValueToPosition(1000), 300);
  EXPECT_EQ(log.ValueToPosition(-1), 0) << "a value of 0 or below maps to the minimum";

  std::vector<double> majors, minors;
  VtTickRecord record;
  for (VtTickRecord *r = log.FirstTick(record); r != nullptr; r = log.NextTick(record, 1)) {
    (r->minorIndex == 0 ? majors : minors).push_back(r->value);
  }
  EXPECT_EQ(majors, (std::vector<double>{1, 10, 100, 1000}));
  std::vector<double> expected;
  for (double decade : {1.0, 10.0, 100.0}) {
    // Minor ticks are the multiples 2 to 9 of their decade, evenly spaced in value but not in
    // position. The tenth multiple is the next major.
    for (int k = 2; k <= 9; k++) expected.push_back(k * decade);
  }
  ASSERT_EQ(minors.size(), expected.size());
  for (size_t i = 0; i < minors.size(); i++) EXPECT_NEAR(minors[i], expected[i], 1e-9);
}

using LogIntervalClassTest = VtTest;

TEST_F(LogIntervalClassTest, SparseScalesStepOverDecades) {
  VtLogInterval log(10);
  log.AddValue(0, 0, 1);
  log.AddValue(0, 0, 1e8);
  log.AdjustRange(0);
  log.SetDivisions(0);
  // Four divisions over the eight decades from 1 to 1e8 leave two decades to a step, so Recompute
  // arrives at a factor of 10 * 10 = 100.
  log.SetDivisionCount(4);
  log.Recompute();
  EXPECT_EQ(log.GetDecadesPerStep(), 2);
  EXPECT_DOUBLE_EQ(log.GetStep(), 100);
  VtLogInterval copy;
  EXPECT_EQ(copy.CopyFrom(&log), VT_OK);
  EXPECT_EQ(copy.GetDecadesPerStep(), 2);
  EXPECT_DOUBLE_EQ(copy.GetBase(), 10);
}

// Two series of three rows with signs mixed: C3:D5.
class PercentIntervalTest : public GridSheetTest {
 protected:
  // The base class must set up first, as it provides the sheet the cells go into. Rows and columns
  // count from 0, so row 2, column 2 is C3, and the source range gives first and last row, then
  // first and last column.
  void SetUp() override {
    GridSheetTest::SetUp();
    const char *cells[3][2] = {{"1", "-3"}, {"2", "2"}, {"-5", "0"}};
    for (int r = 0; r < 3; r++) {
      for (int c = 0; c < 2; c++) enter(2 + r, 2 + c, cells[r][c]);
    }
    grid.SetSourceRange({2, 4, 2, 3, 0}, doc_);
    source.SetGrid(&grid);
  }

  // Reads one cell through the interval and expects success. The start value of -99 would show up
  // if the call left its output unwritten.
  double value(const VtScaleInterval &interval, int row, int column, double *raw = nullptr) {
    double v = -99;
    EXPECT_EQ(interval.GetDataValue(&source, row, column, &v, raw), -1);
    return v;
  }

  // Declared before source, which is given its address, so that source is destroyed first.
  VtDataGrid grid;
  VtChartDataSource source;
};

TEST_F(PercentIntervalTest, RowSumsMakeEachRowOneWithSignsKept) {
  VtPercentInterval percent(4);
  percent.PrepareTotals(&source);
  EXPECT_EQ(percent.GetTotalCount(), 3);
  for (int row = 0; row < 3; row++) {
    double sum = 0;
    // Magnitudes are summed because the shares keep their signs: row 0 gives 0.25 and -0.75, which
    // would add up to -0.5.
    for (int column = 0; column < 2; column++) sum += std::fabs(value(percent, row, column));
    EXPECT_DOUBLE_EQ(sum, 1) << "row " << row;
  }
  double raw = 0;
  EXPECT_DOUBLE_EQ(value(percent, 0, 1, &raw), -0.75);
  EXPECT_EQ(raw, -3) << "the raw number stays undivided";
  EXPECT_DOUBLE_EQ(value(percent, 2, 0), -1);
}

// The divisors are built from magnitudes. 13 is the sum over all cells, 1 + 3 + 2 + 2 + 5 + 0, and
// 4 the sum of the row. 3 is the largest in both the row and the column, and 5 is both the
// column's sum and the largest of all cells.
TEST_F(PercentIntervalTest, EachBasisTakesItsTotal) {
  // Cell (0, 1) is -3: its row holds 1 and -3, its column -3, 2 and 0.
  const struct {
    int basis;
    double expected;
  } cases[] = {{0, -3.0 / 5},  {1, -3.0 / 3}, {2, -3.0 / 3},
               {3, -3.0 / 13}, {4, -3.0 / 4}, {5, -3.0 / 5}};
  for (const auto &c : cases) {
    VtPercentInterval percent(c.basis);
    percent.PrepareTotals(&source);
    EXPECT_DOUBLE_EQ(value(percent, 0, 1), c.expected) << "basis " << c.basis;
    VtRef<VtPercentInterval> copy;
    copy.Adopt(static_cast<VtPercentInterval *>(percent.Clone()));
    // PrepareTotals is not called on the copy, so the right share can only come from copied
    // totals.
    EXPECT_DOUBLE_EQ(value(*copy.Get(), 0, 1), c.expected) << "a clone keeps the totals";
  }
  VtPercentInterval kept(4);
  kept.SetBasis(9);
  kept.PrepareTotals(&source);
  EXPECT_DOUBLE_EQ(value(kept, 0, 1), -0.75) << "an unknown basis changes nothing";
}

TEST_F(PercentIntervalTest, MissingTotalsLeaveValuesUndivided) {
  VtPercentInterval percent(1);
  EXPECT_DOUBLE_EQ(value(percent, 0, 1), -3) << "totals not prepared";
  percent.PrepareTotals(&source);
  double v = -99;
  // A missing cell returns 0 and also sets the output to 0, so only the return value tells it from
  // a cell that holds zero.
  EXPECT_EQ(percent.GetDataValue(&source, 7, 0, &v, nullptr), 0) << "no such cell";
  EXPECT_EQ(v, 0);
  VtPercentInterval columns(2);
  columns.PrepareTotals(&source);
  EXPECT_DOUBLE_EQ(value(columns, 2, 1), 0) << "a zero total leaves the value";
}

}  // namespace
}  // namespace vt_test
