/*
 * Sums the values of stacked series point by point and tells each value where its segment begins
 * and ends. Accumulate does the adding; AccumulateOrdered and AccumulateTotal only call it with
 * other pointers. Entry makes missing totals on demand, and Reset has to run before a new pass, or
 * the sums go on from the last one.
 */
#include "vt/plot/series_stack.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtSeriesStackData)
VT_CONCRETE(VtSeriesStack)

int VtSeriesStack::Reset(int points) {
  topOutline.Clear();
  faceOutlines.Clear();
  totals.SetSize(points > 0 ? points : 0);
  for (int i = 0; i < totals.GetSize(); i++) {
    auto *entry = static_cast<VtSeriesStackData *>(totals.GetAt(i));
    // Entries left from an earlier layout are zeroed in place; only missing ones are made.
    if (entry != nullptr) {
      entry->negativeTotal = entry->positiveTotal = 0;
    } else {
      Entry(i);
    }
  }
  return points;
}

VtSeriesStackData *VtSeriesStack::Entry(int index) {
  if (index < 0) return nullptr;
  auto *entry = static_cast<VtSeriesStackData *>(totals.GetAt(index));
  if (entry != nullptr) return entry;
  entry = vt_new<VtSeriesStackData>();
  if (entry == nullptr) return nullptr;
  const int status = totals.SetAt(index, entry);
  entry->Release();  // the array holds it
  return status == VT_OK ? entry : nullptr;
}

void VtSeriesStack::Accumulate(int index, const double *value, double *base, double *top) {
  // Read before anything is written, because AccumulateTotal passes one address as both value and
  // top.
  const double v = *value;
  VtSeriesStackData *entry = Entry(index);
  if (entry == nullptr) {
    if (base != nullptr) *base = v;
    *top = v;
    return;
  }
  // The values 3, -2 and 4 at one index give the base and top pairs 0 and 3, 0 and -2, 3 and 7.
  if (base != nullptr && v < 0) {
    *base = entry->negativeTotal;
    entry->negativeTotal += v;
    *top = entry->negativeTotal;
    return;
  }
  if (base != nullptr) *base = entry->positiveTotal;
  entry->positiveTotal += v;
  *top = entry->positiveTotal;
}

void VtSeriesStack::AccumulateOrdered(int index, double value, double *low, double *high) {
  if (value >= 0) {
    Accumulate(index, &value, low, high);
  } else {
    // A negative segment runs downwards, so its base is the high end: -2 on a negative total of -1
    // gives high -1 and low -3.
    Accumulate(index, &value, high, low);
  }
}

void VtSeriesStack::AccumulateTotal(int index, double *value) {
  Accumulate(index, value, nullptr, value);
}

int VtSeriesStack::AddFaceOutlines(const VtPath2f &outline, const VtBrush *fill, const VtPen *pen,
                                   void *hitData) {
  for (const VtPath2f *sub = &outline; sub != nullptr; sub = sub->GetNextSubPath()) {
    if (sub->GetCount() == 0) continue;
    // The first outline takes the empty head; later ones chain behind it.
    const int asNew = faceOutlines.GetCount() != 0 || faceOutlines.GetNextSubPath() != nullptr;
    const int status = faceOutlines.AppendPath(*sub, asNew ? -1 : 0, 1, fill, pen, hitData);
    // Sub-paths appended before the failure stay.
    if (status != VT_OK) return status;
  }
  return VT_OK;
}
