// The computed numeric scale of one axis: its limits, the step between
// major ticks, the major and minor division counts, the length of one
// major division along the axis and the decimals of its labels. It picks
// limits and steps of 1, 2 or 5 times a power of ten, maps values to
// positions along the axis and walks the tick values the axis painter
// draws. Three kinds live here: the linear scale (kind 1), the
// logarithmic scale (kind 2, limits held as logarithms to its base) and
// the percent scale (kind 3, values divided by a total); the date scale
// (kind 4) derives from the linear one. Painters accept or refuse an
// interval by its kind.
//
// Intervals are transient: rebuilt from the axis and the data at every
// plot layout, never stored (their stored contents are VtObject's: none).
#ifndef VORLA_VT_CHART_SCALE_INTERVAL_H
#define VORLA_VT_CHART_SCALE_INTERVAL_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/geometry.h"

class VtAxis;
class VtChartDataSource;
class VtRenderDriverBase;

// Interval kinds, shared with the painters.
enum VtIntervalKind : int {
  VT_INTERVAL_LINEAR = 1,
  VT_INTERVAL_LOG = 2,
  VT_INTERVAL_PERCENT = 3,
  VT_INTERVAL_DATE = 4,
};

// One walk along an axis: the painter sets the driver, the axis and which
// coordinate of `position` runs along the axis; the interval fills in the
// rest at every tick. `along` and `across` point into the record itself,
// so a record is never copied.
struct VtTickRecord {
  VtTickRecord() = default;
  VtTickRecord(const VtTickRecord &) = delete;
  VtTickRecord &operator=(const VtTickRecord &) = delete;
  // `along` the y coordinate when `vertical`, else x; `across` the other.
  void SetDirection(bool vertical) {
    along = vertical ? &position.y : &position.x;
    across = vertical ? &position.x : &position.y;
  }

  VtRenderDriverBase *driver = nullptr;
  VtAxis *axis = nullptr;
  VtPoint2f position;
  float *along = &position.x;
  float *across = &position.y;
  double value = 0.0;         // the tick, in data units
  double nextMajor = 0.0;     // linear: the next major tick; log: the next power
  double minorStep = 0.0;     // linear: between minor ticks; log: the major unit
  double boundary = 0.0;      // log: the next major tick
  double logMinorStep = 0.0;  // log: between minor ticks
  double pending = 0.0;       // log: the next minor tick
  int majorIndex = 0;         // 0..divisions
  int minorIndex = 0;         // 0..minorDivisions - 1
};

// The nice scale for `*count` divisions of [*minimum, *maximum] (scale
// units): limits widened to multiples of a step of 1, 2 or 5 times a power
// of ten, never narrower than the data. With `reduce` the count is lowered
// until the scale needs no more divisions than were asked for. -1 with the
// four values replaced; 0 with nothing changed for an empty, inverted,
// unordered (NaN) or infinitely wide range or a count below 1.
int ChooseNiceScale(double *minimum, double *maximum, int *count, double *step, int reduce);

// Data values beyond half the largest double are fed as that half, so
// that the width of any range stays finite. NaN is no data.
double vt_scale_clamp_value(double value);

class VtScaleInterval : public VtObject {
  VT_CLASS(VtScaleInterval)

 public:
  VtScaleInterval() = default;

  // Same class and CompareContents 0.
  bool IsEqual(const VtObject *other) const override;
  // The classes' order, then CompareContents.
  int Compare(const VtObject *other) const override;
  // 1114 unless `source` is of this class or derives from it; else every
  // member of the linear scale.
  int CopyFrom(const VtObject *source) override;

  virtual int CompareContents(const VtObject *) const { return 0; }
  // The along coordinate of the record from its value.
  virtual void PlaceTick(VtTickRecord &record) const;
  virtual void ComputeTickValue(VtTickRecord &record) const;
  // A nice scale for `count` divisions; answers the division count.
  virtual int SetDivisions(int count);
  // Widens the range by the value (the row and column are not used here).
  virtual void AddValue(int row, int column, double value);
  virtual void PrepareTotals(const VtChartDataSource *source);
  virtual int GetKind() const { return VT_INTERVAL_LINEAR; }
  // The cell's number into `*value` and `*raw` (raw may be null); 0.0
  // without a cell. -1 when the cell exists, else 0.
  virtual int GetDataValue(const VtChartDataSource *source, int row, int column, double *value,
                           double *raw) const;
  virtual double ToScale(double value) const { return value; }
  virtual float IndexToPosition(int index) const;
  // 0 while the step is 0.
  virtual float ValueToPosition(double value) const;
  virtual double FromScale(double scaled) const { return scaled; }
  // With `includeZero` the range reaches 0; an empty range becomes one
  // unit wide.
  virtual void AdjustRange(int includeZero);
  virtual void ComputeStep();
  virtual void Recompute() { ComputeStep(); }
  virtual void SetMaximum(double value) { maximum = ToScale(value); }
  virtual void SetMinimum(double value) { minimum = ToScale(value); }

  // Puts the record on the first major tick and answers it.
  VtTickRecord *FirstTick(VtTickRecord &record) const;
  // The next tick (minor ticks too when `withMinor`), or null after the
  // last major tick.
  VtTickRecord *NextTick(VtTickRecord &record, int withMinor) const;
  // Empty again, limits 0: the axis invalidated its scale.
  void Reset();

  double GetMinimumValue() const { return FromScale(minimum); }
  double GetMaximumValue() const { return FromScale(maximum); }
  double GetMinimum() const { return minimum; }
  double GetMaximum() const { return maximum; }
  double GetStep() const { return step; }
  int GetDivisions() const { return divisions; }
  int GetMinorDivisions() const { return minorDivisions; }
  int GetDecimals() const { return decimals; }
  float GetUnitLength() const { return unitLength; }
  int IsEmpty() const { return empty; }
  void SetStep(double value) { step = value; }
  void SetDivisionCount(int count) { divisions = count; }
  void SetMinorDivisions(int count) { minorDivisions = count; }
  void SetUnitLength(float length) { unitLength = length; }
  void SetDecimals(int count) { decimals = count; }

 protected:
  double minimum = 0.0;  // scale units
  double maximum = 1.0;
  double step = 1.0;
  int divisions = 1;
  int minorDivisions = 2;
  float unitLength = 0.0f;  // signed: negative for an axis running backwards
  int decimals = -1;        // -1: no fixed number
  int empty = -1;
};

// Values divided by a total per row, per column or overall, so that the
// axis shows fractions of 1.
class VtPercentInterval : public VtScaleInterval {
  VT_CLASS(VtPercentInterval)

 public:
  VtPercentInterval() = default;
  explicit VtPercentInterval(int basis);
  ~VtPercentInterval() override;

  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // The flags, the totals (none when they cannot be held), the base.
  int CopyFrom(const VtObject *source) override;
  void PrepareTotals(const VtChartDataSource *source) override;
  int GetKind() const override { return VT_INTERVAL_PERCENT; }
  // The base's number divided by its total; `*raw` stays undivided. A
  // total of 0, a missing one or one the source grew past leaves it.
  int GetDataValue(const VtChartDataSource *source, int row, int column, double *value,
                   double *raw) const override;

  int CompareOwnContents(const VtObject *) const { return 0; }
  // Basis 0..5: the largest absolute value (0-2) or the sum of absolute
  // values (3-5) of all cells, the row or the column. Others change
  // nothing.
  void SetBasis(int basis);
  int GetTotalCount() const { return totalCount; }

 private:
  // 0 when the totals cannot be held.
  int HoldTotals(int count);

  double *totals = nullptr;  // owned, totalCount entries
  int totalCount = 0;
  int byRow = 0;
  int byColumn = 0;
  int sumTotals = 0;
};

// Limits held as logarithms to a base of 2..100.
class VtLogInterval : public VtScaleInterval {
  VT_CLASS(VtLogInterval)

 public:
  VtLogInterval() = default;
  explicit VtLogInterval(int base);

  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  void ComputeTickValue(VtTickRecord &record) const override;
  // Decade divisions; the count asked for is not used. Answers 1.
  int SetDivisions(int count) override;
  int GetKind() const override { return VT_INTERVAL_LOG; }
  // A value of 0 or below maps to the current minimum.
  double ToScale(double value) const override;
  float ValueToPosition(double value) const override;
  double FromScale(double scaled) const override;
  // Whole powers of the base, whatever `includeZero` says.
  void AdjustRange(int includeZero) override;
  void ComputeStep() override {}
  // The step for the division count over the decades the range covers.
  void Recompute() override;

  int CompareOwnContents(const VtObject *) const { return 0; }
  // Clamped to 2..100.
  void SetBase(int base);
  double GetBase() const;
  int GetDecadesPerStep() const { return decadesPerStep; }

 private:
  double logOfBase = 1.0;  // base 10
  int decadesPerStep = 1;
};

// A double truncated toward zero into an int, clamped to the int range;
// NaN gives 0.
int vt_scale_trunc(double value);
// The label decimals a step asks for: -floor(log10(step)), or -1 when
// that is not above 0.
int vt_scale_decimals(double step);

#endif
