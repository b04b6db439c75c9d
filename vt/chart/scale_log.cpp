// The logarithmic scale: limits and steps in powers of a base of 2..100.
#include <cmath>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/scale_interval.h"

// Works in exponents of the base: minimum and maximum hold powers, so 0 to 3 in base 10 stands for
// 1 to 1000. ToScale and FromScale convert between data values and exponents, and ValueToPosition
// builds on ToScale. AdjustRange, SetDivisions and Recompute settle limits and steps, which
// ComputeTickValue then reads. That last method is a walk: what one call leaves in the record is
// where the next one starts, so ticks must be asked for in order.
VT_CONCRETE(VtLogInterval)

namespace {

// How near a tick may come to the next boundary before it counts as on it.
constexpr double kNear = 0.000001;

}  // namespace

VtLogInterval::VtLogInterval(int base) { SetBase(base); }

bool VtLogInterval::IsEqual(const VtObject *other) const {
  return other != nullptr && other->GetClassInfo() == GetClassInfo() &&
         CompareOwnContents(other) == 0;
}

int VtLogInterval::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareOwnContents(other);
}

int VtLogInterval::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&VtLogInterval::classInfo)) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtLogInterval *>(source);
  logOfBase = other->logOfBase;
  decadesPerStep = other->decadesPerStep;
  return VtScaleInterval::CopyFrom(source);
}

// Only the base's logarithm is kept; GetBase raises 10 to it, so the base can come back a hair off
// a whole number.
void VtLogInterval::SetBase(int base) {
  if (base < 2) base = 2;
  if (base > 100) base = 100;
  logOfBase = std::log10(static_cast<double>(base));
}

double VtLogInterval::GetBase() const { return std::pow(10.0, logOfBase); }

double VtLogInterval::ToScale(double value) const {
  // Zero and negative values have no logarithm; they count as the minimum and so land at position
  // 0.
  return value > 0.0 ? std::log10(value) / logOfBase : minimum;
}

double VtLogInterval::FromScale(double scaled) const { return std::pow(GetBase(), scaled); }

float VtLogInterval::ValueToPosition(double value) const {
  const double range = maximum - minimum;
  if (range == 0.0) return 0.0f;
  return static_cast<float>((ToScale(value) - minimum) / range) *
         static_cast<float>(divisions * unitLength);
}

void VtLogInterval::AdjustRange(int) {
  minimum = std::floor(minimum);
  maximum = std::ceil(maximum);
  if (maximum == minimum) maximum = minimum + 1.0;
}

// One division per whole power, whatever count is asked for. Exponents -2 to 3 in base 10 give 5
// divisions, 10 minor ones, step 0.01 * 10 = 0.1 and 2 decimals.
int VtLogInterval::SetDivisions(int) {
  int decades = vt_scale_trunc(maximum - minimum);
  if (decades < 1) decades = 1;
  // The small addition keeps a base returned as 9.9999999 from truncating to 9.
  const int whole = vt_scale_trunc(GetBase() + 0.00001);
  step = FromScale(minimum) * whole;
  divisions = decades;
  minorDivisions = whole;
  decimals = minimum > 0.0 ? -1 : vt_scale_trunc(-minimum);
  return 1;
}

void VtLogInterval::Recompute() {
  if (minimum > maximum) {
    const double lower = maximum;
    maximum = minimum;
    minimum = lower;
  } else if (minimum == maximum) {
    maximum = minimum + 1.0;
  }
  const double base = GetBase();
  const double f1 = FromScale(std::floor(minimum));
  const double f1B = f1 * base;
  const double f2 = FromScale(std::floor(maximum));
  const double top = FromScale(maximum);
  // The last decade the range reaches into.
  const bool inLast = top <= f1 / 10.0 + f2;
  const double lowPow = inLast ? f2 / base : f2;
  const double highPow = inLast ? f2 : f2 * base;
  const int spanned =
      vt_scale_trunc(std::ceil(maximum - kNear)) - vt_scale_trunc(std::floor(minimum + kNear));
  // Whole decades between, plus the covered fractions of the first and last one. Exponents 0 to 3
  // in base 10 give 1 + 1 + 1 = 3.
  const double covered =
      (spanned - 2) + (f1B - FromScale(minimum)) / (f1B - f1) + (top - lowPow) / (highPow - lowPow);
  const double perDecade = divisions / covered;
  // Less than one step per decade, so a step spans several. Three decades in 2 divisions give
  // ceil(3 / 2) = 2, and from exponent 0 the step is 100.
  if (perDecade < 1.0) {
    decadesPerStep = spanned > 0 && divisions > 0
                         ? vt_scale_trunc(std::ceil(static_cast<double>(spanned) / divisions))
                         : 1;
    step = std::pow(base, std::floor(minimum) + decadesPerStep);
    return;
  }
  decadesPerStep = 1;
  const int q = vt_scale_trunc(perDecade / (base - 1.0));
  // Base 10 from exponent 0 to 3 with 30 divisions: perDecade 10, q 1, step 10 / 10 = 1. With 15
  // divisions q is 0 and the other branch gives 10 / 5 = 2.
  if ((base - 1.0) * q <= perDecade && perDecade <= q * base && q != 0) {
    step = f1B / (q * base);
  } else {
    const int whole = vt_scale_trunc(perDecade);
    step = whole != 0 ? f1B / whole : f1B;
  }
}

// From 1 with step 10 and 10 minor divisions, the boundary is 10 and the minor ticks run from 2 to
// 9. At 10 nextMajor is reached, both steps grow tenfold, and the minor ticks go on with 20 and
// 30.
void VtLogInterval::ComputeTickValue(VtTickRecord &record) const {
  const double eps = FromScale(std::floor(minimum)) / 10.0;
  if (record.minorIndex != 0) {
    if (record.pending > 0.0) {
      record.value = record.pending;
      record.pending = 0.0;
    } else {
      record.value += record.logMinorStep;
    }
    if (record.value + eps + record.logMinorStep >= record.boundary) {
      record.minorIndex = minorDivisions;
    }
    return;
  }
  if (record.majorIndex == 0) {
    record.value = FromScale(minimum);
    double next = std::ceil(minimum);
    if (next == minimum) next += 1.0;
    record.nextMajor = FromScale(next);
    record.minorStep = step;
    record.logMinorStep = step / minorDivisions;
  } else {
    record.value = record.boundary;
    if (record.value + eps >= record.nextMajor) {
      // The walk steps by the axis's base where it has an axis.
      const double base = record.axis != nullptr ? record.axis->GetLogBase() : GetBase();
      const double factor = std::pow(base, decadesPerStep);
      record.nextMajor *= factor;
      record.minorStep *= factor;
      record.logMinorStep *= factor;
    }
  }
  record.pending = std::trunc((record.value + eps) / record.minorStep) * record.minorStep;
  record.boundary = record.pending + record.minorStep;
  const double top = record.axis != nullptr ? record.axis->GetMaximum() : GetMaximumValue();
  if (record.boundary > top) {
    record.boundary = top;
    // When the last counted major still lies below the top, the index goes back by one, leaving
    // room for a tick at the clipped boundary.
    if (record.majorIndex == divisions && record.value + eps < record.boundary) {
      record.majorIndex--;
    }
  }
  record.pending = (std::trunc((record.value - record.pending) / record.logMinorStep) + 1.0) *
                       record.logMinorStep +
                   record.pending;
  if (record.pending > record.boundary) record.pending = record.boundary;
}
