/*
 * Ranks the elements of a plot so that sorting them gives the drawing order; a negative result
 * puts this element first. Plain elements go by order value and then by creation number. The base
 * element goes by kind, and leaves a comparison with an axis element to that element, turning the
 * sign of the answer. The drawing and clipping hooks do nothing by default, and the base element
 * draws by calling back into its plot.
 */
#include "vt/chart/chart_element.h"

#include <atomic>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"

VT_ABSTRACT(VtChartElement)
VT_CONCRETE(VtBaseElement)

namespace {

// Numbers elements in the order they are made; never reused.
uint64_t next_creation_number() {
  // Atomic, so that elements made on different threads still get different numbers.
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

// A NaN difference passes neither test and gives 0, so the creation numbers then decide.
int sign_of(float d) { return d < 0.0f ? -1 : (d > 0.0f ? 1 : 0); }

}  // namespace

VtChartElement::VtChartElement(float order)
    : orderValue(order), creationNumber(next_creation_number()) {}

int VtChartElement::Compare(const VtObject *other) const {
  if (other != nullptr && other->IsKindOf(&VtChartElement::classInfo)) {
    return CompareOrder(static_cast<const VtChartElement *>(other));
  }
  return CompareClasses(other);
}

bool VtChartElement::IsEqual(const VtObject *other) const {
  return other != nullptr && Compare(other) == 0;
}

int VtChartElement::CopyFrom(const VtObject *source) {
  return source != nullptr && source->IsKindOf(GetClassInfo()) ? VT_NOT_SUPPORTED : VT_INCOMPATIBLE;
}

int VtChartElement::CompareOrder(const VtChartElement *other) const {
  if (other == this) return 0;
  // Negated to put the greater value first: 5 against 2 has sign 1 and gives -1. At equal values,
  // creation number 9 against 7 also gives -1.
  const int byOrder = -sign_of(orderValue - other->orderValue);
  if (byOrder != 0) return byOrder;
  return creationNumber > other->creationNumber ? -1 : 1;
}

void VtChartElement::Draw(VtRenderDriverBase &, int) {}
void VtChartElement::DrawLabels(VtRenderDriverBase &, int, int) {}
void VtChartElement::EndClip(VtRenderDriverBase &, VtChartPlot *) {}
int VtChartElement::BeginClip(VtRenderDriverBase &, VtChartPlot *) { return VT_OK; }

int VtChartElement::CompareClasses(const VtObject *other) const {
  return other != nullptr ? VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) : 1;
}

VtBaseElement::VtBaseElement(VtChart *owner, VtChartPlot *basePlot)
    : chart(owner), plot(basePlot) {}

int VtBaseElement::Compare(const VtObject *other) const {
  if (other == nullptr || !other->IsKindOf(&VtChartElement::classInfo)) {
    return CompareClasses(other);
  }
  if (other->IsA(&VtAxisElement::classInfo)) {
    // The axis element answers the mirror of this.
    return -other->Compare(this);
  }
  // Puts the floor and walls ahead of the data, which is then drawn over them.
  if (!other->IsA(&VtBaseElement::classInfo)) return -1;  // a data element
  const int byClass = CompareClasses(other);
  return byClass != 0 ? byClass : CompareBaseElements(static_cast<const VtBaseElement *>(other));
}

// An element made without a plot draws nothing.
void VtBaseElement::Draw(VtRenderDriverBase &driver, int) {
  if (plot != nullptr) plot->DrawBackdrop(driver, plot->GetContentRect(driver));
}

int VtBaseElement::CompareBaseElements(const VtBaseElement *) const { return 0; }
