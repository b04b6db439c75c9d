// The series' selections and how item tags fill them.
#include <cmath>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/selection_classes.h"
#include "vt/lib/path.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

// Slots of the selections array. The numbers must match the order in which AttachSelections makes
// the four objects, because each getter casts what it finds in its slot.
enum : int { kSeries = 0, kPoint = 1, kSeriesLabel = 2, kPointLabel = 3 };

template <typename T>
T *held(const VtObjectRef &ref) {
  return static_cast<T *>(vt_cast_check(ref.Get(), &T::classInfo));
}

// The index of the vertex nearest the point once mapped; the first of
// equals.
int nearest_vertex(const VtPath2f &vertices, const VtTransform3 &transform, VtPoint2i point) {
  // best < 0 takes the first vertex whatever its distance, so bestDistance needs no large start
  // value. A path without vertices leaves the answer at -1.
  int best = -1;
  float bestDistance = 0;
  for (uint32_t i = 0; i < vertices.GetCount(); i++) {
    const VtPoint3f p = transform.TransformPoint2(vertices.GetVertex(i));
    const float distance =
        std::hypot(p.x - static_cast<float>(point.x), p.y - static_cast<float>(point.y));
    if (best < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

// Each call makes a fresh set of selections through AttachSelections, so a pointer taken from the
// getters earlier may no longer be the series' own.
void VtSeries::SetChart(VtChart *owner, int seriesIndex) {
  chart = owner;
  index = seriesIndex;
  AttachSelections(owner);
}

// All four objects are made first. One that could not be made leaves its slot as it was and turns
// the status to VT_NO_MEMORY, while the others still go in. With a null owner they get neither a
// window nor a section.
int VtSeries::AttachSelections(VtChart *owner) {
  VtChartItemSelection *made[4] = {vt_new<VtChSeriesSelection>(), vt_new<VtChDataPointSelection>(),
                                   vt_new<VtChSeriesLabelSelection>(),
                                   vt_new<VtChDataPointLabelSelection>()};
  int status = VT_OK;
  for (int i = 0; i < 4; i++) {
    if (made[i] == nullptr) {
      status = VT_NO_MEMORY;
      continue;
    }
    made[i]->SetWindow(owner);
    made[i]->SetSection(owner != nullptr ? owner->GetPlot() : nullptr);
    selections[i].Adopt(made[i]);
  }
  return status;
}

VtChSeriesSelection *VtSeries::GetSeriesSelection() const {
  return held<VtChSeriesSelection>(selections[kSeries]);
}
VtChDataPointSelection *VtSeries::GetPointSelection() const {
  return held<VtChDataPointSelection>(selections[kPoint]);
}
VtChSeriesLabelSelection *VtSeries::GetSeriesLabelSelection() const {
  return held<VtChSeriesLabelSelection>(selections[kSeriesLabel]);
}
VtChDataPointLabelSelection *VtSeries::GetPointLabelSelection() const {
  return held<VtChDataPointLabelSelection>(selections[kPointLabel]);
}

// Looks the series up by identity in the chart's array instead of using the stored index, so the
// answer follows the array's present order. It is -1 without a chart or when the array does not
// hold the series.
int VtSeries::GetSeriesIndex() const {
  if (chart == nullptr) return -1;
  VtArray *all = chart->GetSeriesArray();
  for (int i = 0; i < all->GetSize(); i++)
    if (all->GetAt(i) == this) return i;
  return -1;
}

// Series first: a click names the series unless its point is already
// the selected item; a second click on the selected series (point hit)
// then presses the point.
void VtSeries::UpdatePointSelection(VtChPointTag *tag) {
  VtChSeriesSelection *whole = GetSeriesSelection();
  VtChDataPointSelection *point = GetPointSelection();
  if (whole == nullptr || point == nullptr || chart == nullptr) return;
  ChartItemId selected;
  const bool any = chart->GetSelectedItem(&selected) == VT_OK;
  const int mine = GetSeriesIndex();
  const bool pointSelected = any && selected.kind == VT_ITEM_POINT && selected.index[0] == mine;
  const bool seriesSelected = any && selected.kind == VT_ITEM_SERIES && selected.index[0] == mine;
  // A tag that stands for the series alone drops the point hit, so a press on it stays with the
  // series in HandleMouseDown.
  if (tag->seriesOnly != 0) {
    whole->SetPointHit(0);
    tag->selection = whole;
  } else if (chart->IsSeriesFirst() == 0 || pointSelected) {
    point->SetPointHit(0);
    tag->selection = point;
  } else {
    // The hit is renewed at each pick: HandleMouseDown reads it back through NoPointHit to decide
    // whether the press goes on to the point.
    whole->SetPointHit(seriesSelected ? -1 : 0);
    tag->selection = whole;
  }
  // Only a tag that came without a point index is measured, against the chart's pick point and
  // after the tag's transform. Without vertices the index stays -1.
  if (tag->pointIndex == -1 && tag->vertices != nullptr)
    tag->pointIndex = nearest_vertex(*tag->vertices, tag->transform, chart->GetPickPoint());
  // Both selections are filled whichever one the tag got, because a press on the series may pass
  // to the point selection, which then has to know its point.
  whole->SetItem(tag->dataSource, this);
  point->SetItem(tag->dataSource, this, tag->pointIndex);
  whole->SetTagCode(tag->tagCode);
  point->SetTagCode(tag->tagCode);
}

// Without a label selection the tag keeps the selection it came with.
void VtSeries::UpdatePointLabelSelection(VtChPointLabelTag *tag) {
  VtChDataPointLabelSelection *label = GetPointLabelSelection();
  if (label == nullptr) return;
  label->SetItem(tag->dataSource, this, tag->labelRef, tag->transform, tag->pointIndex);
  tag->selection = label;
}

void VtSeries::UpdateLabelSelection(VtChSeriesLabelTag *tag) {
  VtChSeriesLabelSelection *label = GetSeriesLabelSelection();
  if (label == nullptr) return;
  label->SetItem(tag->dataSource, this);
  tag->selection = label;
}

// The series and the tag code are overwritten, but a data source the caller has set wins over the
// chart's. All of this happens before the driver gets the tag.
void VtSeries::BeginPick(VtDeviceDriver &driver, VtChPointTag *tag) {
  tag->series = this;
  if (tag->dataSource == nullptr && chart != nullptr) tag->dataSource = chart->GetDataSource();
  tag->tagCode = VT_TAG_DATA_POINT;
  vt_begin_item(driver, vt_chart_tag_sink(), tag);
}

// Presses the series unless it is already the selected item and the pick hit a point. In that case
// a copy of the point selection takes over the press and becomes the selected item.
int VtSeries::HandleMouseDown(VtChSeriesSelection *pressed, bool extend) {
  ChartItemId selected;
  VtChSeriesSelection *own = GetSeriesSelection();
  VtChDataPointSelection *point = GetPointSelection();
  const bool again = chart != nullptr && chart->GetSelectedItem(&selected) == VT_OK &&
                     selected.kind == VT_ITEM_SERIES && selected.index[0] == GetSeriesIndex();
  if (!again || own == nullptr || own->NoPointHit() || point == nullptr)
    return pressed->PressAsItem(extend);
  // The next pick refills the series' own point selection through SetItem, so the window tracks a
  // clone that keeps the point pressed now.
  VtRef<VtChDataPointSelection> copy;
  copy.Adopt(static_cast<VtChDataPointSelection *>(point->Clone()));
  if (copy.Get() == nullptr) return VT_NO_MEMORY;
  copy->CopyPressState(*pressed);
  if (VtWindow *window = pressed->GetWindow()) window->SetTrackedSelection(copy.Get());
  return copy->SetSelected(extend);
}

void VtSeries::UpdateSelections() {
  for (VtObjectRef &held : selections)
    if (held.Get() != nullptr) static_cast<VtChartItemSelection *>(held.Get())->ClearOutline();
}

// A negative point asks for the series' own label. A point without a record is refused rather than
// answered with that label, and a refusal leaves both outputs untouched.
int VtSeries::GetLabelFrame(int point, VtPath2i *corners, VtPoint2i *extent) const {
  const VtSeriesPoint *record = point >= 0 ? FindPoint(point) : nullptr;
  if (point >= 0 && record == nullptr) return VT_NOT_SUPPORTED;
  const VtSeriesLabel &label = record != nullptr ? record->label : seriesLabel;
  if (label.GetOutline().GetCount() < 4) return VT_NOT_SUPPORTED;
  corners->Clear();
  corners->AppendPath(label.GetOutline(), 0, 1);
  *extent = label.GetOffset();
  return VT_OK;
}
