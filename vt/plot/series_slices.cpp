// What a series' pie slices read: explode offsets by point, which pull
// the slices out, and the leader of their labels.
#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/plot/series.h"

float VtSeries::GetPointOffset(int point) const {
  const auto *offset = static_cast<const VtFloat *>(pointOffsets.GetAt(point));
  return offset != nullptr ? offset->GetValue() : 0.0f;
}

int VtSeries::SetPointOffset(int point, float offset) {
  if (!(offset >= 0)) return VT_OUT_OF_RANGE;
  if (point < 0) {
    for (int n = 0; n < pointOffsets.GetSize(); n++) {
      auto *kept = static_cast<VtFloat *>(pointOffsets.GetAt(n));
      if (kept != nullptr) kept->SetValue(offset);
    }
    Notify(VT_SERIES_CHANGED, 0, nullptr);
    return VT_OK;
  }
  auto *kept = static_cast<VtFloat *>(pointOffsets.GetAt(point));
  if (kept != nullptr && kept->GetValue() == offset) return VT_OK;
  if (kept == nullptr) {
    VtFloat *made = vt_new<VtFloat>(offset);
    if (made == nullptr) return VT_NO_MEMORY;
    const int status = pointOffsets.SetAt(point, made);
    made->Release();  // the array holds it
    if (status != VT_OK) return status;
  }
  if (kept != nullptr) kept->SetValue(offset);
  Notify(VT_SERIES_CHANGED, 0, nullptr);
  return VT_OK;
}

void VtSeries::SetPointLabelLeader(int value) { Change(pointLabelLeader, value); }
