// The percent scale: every value divided by the total of its group.
#include <cmath>
#include <cstring>

#include "foundation/memory.h"
#include "vt/base/status.h"
#include "vt/base/value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/scale_interval.h"

// Scales each value by a divisor taken from its group: a row, a column or the whole table.
// SetBasis picks the grouping and whether the divisor is the sum or the largest absolute value.
// PrepareTotals fills the shared totals array from the data, and GetDataValue divides by it, so
// PrepareTotals must run first, and again after the basis or the data change.
VT_CONCRETE(VtPercentInterval)

namespace {

// Both group flags zero put the whole table in one group. A zero sumTotals takes the largest
// absolute value instead of the sum.
struct Basis {
  int byRow;
  int byColumn;
  int sumTotals;
};
// By basis 0..5.
constexpr Basis kBases[] = {{0, 0, 0},  {-1, 0, 0},  {0, -1, 0},
                            {0, 0, -1}, {-1, 0, -1}, {0, -1, -1}};

}  // namespace

VtPercentInterval::VtPercentInterval(int basis) { SetBasis(basis); }

VtPercentInterval::~VtPercentInterval() { mem_free_and_null(&totals); }

bool VtPercentInterval::IsEqual(const VtObject *other) const {
  return other != nullptr && other->GetClassInfo() == GetClassInfo() &&
         CompareOwnContents(other) == 0;
}

int VtPercentInterval::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareOwnContents(other);
}

// Never shrinks: a larger array is kept with its old contents, which PrepareTotals then zeroes.
// After a failed allocation totals is null and totalCount 0, the state in which GetDataValue
// leaves values undivided.
int VtPercentInterval::HoldTotals(int count) {
  if (totalCount >= count) return 1;
  mem_free_and_null(&totals);
  totalCount = 0;
  if (count <= 0) return 1;
  totals = static_cast<double *>(mem_alloc_zero(sizeof(double) * static_cast<size_t>(count)));
  if (totals == nullptr) return 0;
  totalCount = count;
  return 1;
}

int VtPercentInterval::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&VtPercentInterval::classInfo)) {
    return VT_INCOMPATIBLE;
  }
  const auto *other = static_cast<const VtPercentInterval *>(source);
  byRow = other->byRow;
  byColumn = other->byColumn;
  sumTotals = other->sumTotals;
  if (HoldTotals(other->totalCount) != 0 && other->totalCount > 0) {
    std::memcpy(totals, other->totals, sizeof(double) * static_cast<size_t>(other->totalCount));
  }
  return VtScaleInterval::CopyFrom(source);
}

void VtPercentInterval::SetBasis(int basis) {
  if (basis < 0 || basis > 5) return;
  byRow = kBases[basis].byRow;
  byColumn = kBases[basis].byColumn;
  sumTotals = kBases[basis].sumTotals;
}

void VtPercentInterval::PrepareTotals(const VtChartDataSource *source) {
  const int rows = source != nullptr ? source->GetCellCount() : 0;
  const int columns = source != nullptr ? source->GetSeriesCount() : 0;
  const int groups = byRow != 0 ? rows : byColumn != 0 ? columns : 1;
  HoldTotals(groups);
  for (int i = 0; i < totalCount; i++) totals[i] = 0.0;
  if (totalCount == 0) return;  // no room: values stay undivided
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c < columns; c++) {
      const VtValue *cell = source->GetCell(r, c);
      double number = 0.0;
      if (cell != nullptr && cell->GetDouble(&number) != VT_OK) number = 0.0;
      // A single NaN would turn the whole sum into NaN.
      if (std::isnan(number)) continue;
      const double size = std::fabs(number);
      const int group = byRow != 0 ? r : byColumn != 0 ? c : 0;
      if (group >= totalCount) continue;
      double &total = totals[group];
      // A row of 30, -10 and 60 gives 100 under basis 4, so 30 becomes 0.3; under basis 1 it gives
      // 60, and 30 becomes 0.5.
      total = sumTotals != 0 ? total + size : std::fmax(total, size);
    }
  }
}

int VtPercentInterval::GetDataValue(const VtChartDataSource *source, int row, int column,
                                    double *value, double *raw) const {
  if (VtScaleInterval::GetDataValue(source, row, column, value, raw) == 0) return 0;
  if (totals == nullptr) return -1;
  const int group = byRow != 0 ? row : byColumn != 0 ? column : 0;
  if (group < 0 || group >= totalCount) return -1;
  // A group of nothing but zeros has total 0; its values pass undivided.
  if (totals[group] != 0.0) *value /= totals[group];
  return -1;
}
