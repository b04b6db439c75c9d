// A series' point records: made only for points that differ from the
// series (an override, a label text, an explode offset, a label anchor);
// every reader falls back to the series' own value.
#include <algorithm>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/plot/series.h"

namespace {

// Copies `value` into `field` and tells whether it changed.
template <typename T>
bool store(T *field, const T &value) {
  // The result lets callers notify only on a real change.
  if (field->IsSame(value)) return false;
  *field = value;
  return true;
}

// Drops one override of point n (n < 0: of every point); whether any
// point had a record.
template <typename T>
bool clear_overrides(const VtArray &points, int n, VtRef<T> VtSeriesPoint::*field) {
  // For n = 4 the range is 4 to 5, a single pass. Only the chosen override goes: the record stays,
  // with its label, offset and anchor.
  const int first = n < 0 ? 0 : n;
  const int end = n < 0 ? points.GetSize() : n + 1;
  bool any = false;
  for (int i = first; i < end; i++) {
    auto *record = static_cast<VtSeriesPoint *>(points.GetAt(i));
    if (record == nullptr) continue;
    // Set for a record even if it had no such override, so the callers may notify although nothing
    // was dropped.
    any = true;
    (record->*field).Reset();
  }
  return any;
}

}  // namespace

VtSeriesPoint *VtSeries::FindPoint(int n) const {
  return static_cast<VtSeriesPoint *>(points.GetAt(n));
}

// Finds the record of point n or makes one. A new record takes its label from the series' template
// and starts with a zero explode offset and no overrides, so making it does not change what the
// getters return.
int VtSeries::GetPointRecord(int n, VtSeriesPoint **out) {
  *out = nullptr;
  if (n < 0) return VT_BAD_INDEX;
  VtSeriesPoint *found = FindPoint(n);
  if (found == nullptr) {
    VtRef<VtSeriesPoint> made;
    made.Adopt(vt_new<VtSeriesPoint>());
    // A failed copy of the template is reported as VT_NO_MEMORY as well, and the unfinished record
    // is released.
    if (made.Get() == nullptr || made->label.Assign(pointLabelTemplate) != VT_OK)
      return VT_NO_MEMORY;
    // The array must hold the record before the plain pointer is handed out, since the local
    // reference ends with this block.
    const int status = points.SetAt(n, made.Get());
    if (status != VT_OK) return status;
    found = made.Get();
  }
  *out = found;
  return VT_OK;
}

// Gives the appearance of point n, copying the series' brush, point pen, marker and picture when
// it has none. From then on the getters read the copy, so a new brush set for the series does not
// show at this point until ClearPointAppearance drops the override.
int VtSeries::GetPointElement(int n, VtSeriesPointElement **out) {
  *out = nullptr;
  VtSeriesPoint *record = nullptr;
  const int status = GetPointRecord(n, &record);
  if (status != VT_OK) return status;
  if (!record->appearance) {
    VtRef<VtSeriesPointElement> made;
    made.Adopt(vt_new<VtSeriesPointElement>());
    if (made.Get() == nullptr) return VT_NO_MEMORY;
    if (picture) {
      // The clone is the one step of the filling that can fail, so the override is attached only
      // after it.
      made->picture.Adopt(static_cast<VtPicture *>(picture->Clone()));
      if (!made->picture) return VT_NO_MEMORY;
    }
    made->brush = brush;
    made->pen = pointPen;
    made->marker = marker;
    record->appearance.Assign(made.Get());
  }
  *out = record->appearance.Get();
  return VT_OK;
}

VtSeriesPointElement *VtSeries::GetPointElementOverride(int n) const {
  VtSeriesPoint *record = FindPoint(n);
  return record != nullptr ? record->appearance.Get() : nullptr;
}

VtSeriesPointLabel *VtSeries::GetPointLabelOverride(int n) const {
  VtSeriesPoint *record = FindPoint(n);
  return record != nullptr ? record->labelOverride.Get() : nullptr;
}

const VtBrush &VtSeries::GetPointBrush(int n) const {
  const VtSeriesPointElement *own = GetPointElementOverride(n);
  return own != nullptr ? own->brush : brush;
}

const VtPen &VtSeries::GetPointPen(int n) const {
  const VtSeriesPointElement *own = GetPointElementOverride(n);
  return own != nullptr ? own->pen : pointPen;
}

const VtMarker &VtSeries::GetPointMarker(int n) const {
  const VtSeriesPointElement *own = GetPointElementOverride(n);
  return own != nullptr ? own->marker : marker;
}

const VtPicture *VtSeries::GetPointPicture(int n) const {
  const VtSeriesPointElement *own = GetPointElementOverride(n);
  // An override counts as a whole: if its picture is null the point has none, and the series'
  // picture is not used instead.
  return own != nullptr ? own->picture.Get() : picture.Get();
}

int VtSeries::SetPointBrush(int n, const VtBrush &value) {
  if (n < 0) {
    if (store(&brush, value)) NotifyChanged(kVtSeriesLooks);
    // Runs even when the brush is unchanged, with the foreground just stored.
    ApplyAutomaticColors(brush.foreground);
    return VT_OK;
  }
  VtSeriesPointElement *own = nullptr;
  const int status = GetPointElement(n, &own);
  if (status == VT_OK && store(&own->brush, value)) NotifyPointChanged(n, kVtSeriesLooks);
  return status;
}

int VtSeries::SetPointPen(int n, const VtPen &value) {
  VtPen pen(value);
  // Only styles 0 and 1 are kept; a style of 5, for example, is stored as 1.
  if (pen.style != 0 && pen.style != 1) pen.style = 1;
  if (n < 0) {
    // The comparison comes before the automatic colour is applied, so it concerns the pen as
    // given.
    const bool changed = store(&pointPen, pen);
    ApplyAutomaticColor(&pointPen.colour);
    if (changed) NotifyChanged(kVtSeriesLooks);
    return VT_OK;
  }
  VtSeriesPointElement *own = nullptr;
  const int status = GetPointElement(n, &own);
  if (status != VT_OK) return status;
  // A colour with its flag set is replaced by the background of the point's own brush. This needs
  // the override to exist, and it comes before store so that the final colour is the one compared
  // and kept.
  if (pen.colour.GetFlag() != 0) pen.colour.Assign(own->brush.background);
  if (store(&own->pen, pen)) NotifyPointChanged(n, kVtSeriesLooks);
  return VT_OK;
}

int VtSeries::SetMarker(int n, const VtMarker &value) {
  if (n < 0) {
    // Setting a marker by hand ends the automatic one, so even an equal marker is a change while
    // automaticMarker is set.
    const bool changed = marker.IsSame(value) == 0 || automaticMarker != 0;
    marker = value;
    automaticMarker = 0;
    if (changed) NotifyChanged(kVtSeriesLooks);
    return VT_OK;
  }
  VtSeriesPointElement *own = nullptr;
  const int status = GetPointElement(n, &own);
  if (status == VT_OK && own->marker.IsSame(value) == 0) {
    own->marker = value;
    NotifyPointChanged(n, kVtSeriesLooks);
  }
  return status;
}

int VtSeries::SetMarkerVariant(int n, int variant) {
  if (n < 0) {
    // Only the marker's flag is changed; automaticMarker keeps its value, unlike in SetMarker.
    if (marker.flag != variant) {
      marker.flag = variant;
      NotifyChanged(kVtSeriesLooks);
    }
    return VT_OK;
  }
  VtSeriesPointElement *own = nullptr;
  const int status = GetPointElement(n, &own);
  if (status == VT_OK && own->marker.flag != variant) {
    own->marker.flag = variant;
    NotifyPointChanged(n, kVtSeriesLooks);
  }
  return status;
}

int VtSeries::SetPicture(int n, VtPicture *shared) {
  if (n < 0) {
    // Pictures are compared by pointer, and the one passed in is shared, not cloned.
    if (picture.Get() == shared) return VT_OK;
    picture.Assign(shared);
    NotifyChanged(kVtSeriesRedraw);
    return VT_OK;
  }
  VtSeriesPointElement *own = nullptr;
  const int status = GetPointElement(n, &own);
  if (status == VT_OK && own->picture.Get() != shared) {
    own->picture.Assign(shared);
    NotifyPointChanged(n, kVtSeriesRedraw);
  }
  return status;
}

float VtSeries::GetPointOffset(int n) const {
  const VtSeriesPoint *record = FindPoint(n);
  return record != nullptr ? record->explodeOffset : 0.0f;
}

int VtSeries::SetPointOffset(int n, float offset) {
  // Written as a negation so that NaN is refused too; a test for offset < 0 would let it through.
  if (!(offset >= 0)) return VT_OUT_OF_RANGE;
  if (n < 0) {
    // Every point of the data takes a pulled-out slice, so a point gets
    // its record; a zero offset is what a point without one reads.
    const VtChartDataSource *source = chart != nullptr ? chart->GetDataSource() : nullptr;
    // With 3 record slots and 6 cells, an offset of 0.2 covers points 0 to 5 and makes the missing
    // records. An offset of 0 counts no cells, so just the 3 slots are visited and no record is
    // made.
    const int data = offset != 0 && source != nullptr ? source->GetCellCount() : 0;
    const int count = std::max(points.GetSize(), data);
    int status = VT_OK;
    for (int i = 0; i < count; i++) {
      VtSeriesPoint *record = FindPoint(i);
      // After the first failure no more records are made, but existing ones still receive the
      // offset, and that first status is returned.
      if (record == nullptr && offset != 0 && status == VT_OK) status = GetPointRecord(i, &record);
      if (record != nullptr) record->explodeOffset = offset;
    }
    // Sent even after a failure, because some points may already have the new offset.
    NotifyChanged(kVtSeriesOffsets);
    return status;
  }
  VtSeriesPoint *record = nullptr;
  const int status = GetPointRecord(n, &record);
  if (status != VT_OK || record->explodeOffset == offset) return status;
  record->explodeOffset = offset;
  NotifyPointChanged(n, kVtSeriesOffsets);
  return VT_OK;
}

void VtSeries::ClearPointAppearance(int n) {
  if (clear_overrides(points, n, &VtSeriesPoint::appearance)) NotifyChanged(kVtSeriesRedraw);
}

void VtSeries::ClearPointLabels(int n) {
  const bool any = clear_overrides(points, n, &VtSeriesPoint::labelOverride);
  // Must follow the clearing: ApplyPointLabelTemplate passes over points that still have an
  // override, so called earlier it would leave the old looks on their blocks.
  ApplyPointLabelTemplate();
  if (any) NotifyChanged(kVtSeriesRedraw);
}
