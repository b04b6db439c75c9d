#include "vt/chart/item_tag.h"

#include "vt/chart/selection_classes.h"
#include "vt/graphics/device_driver.h"
#include "vt/plot/series.h"

void VtChItemTag::Apply() {
  if (selection != nullptr) selection->SetTagCode(tagCode);
}

void VtChAxisLabelTag::Apply() {
  auto *labels = static_cast<VtChAxisLabelSelection *>(
      vt_cast_check(selection, &VtChAxisLabelSelection::classInfo));
  if (labels != nullptr) labels->SetLabelNumbers(firstLabelNumber, secondLabelNumber);
  VtChItemTag::Apply();
}

void VtChPointTag::Apply() {
  if (series != nullptr) series->UpdatePointSelection(this);
  VtChItemTag::Apply();
}

void VtChPointLabelTag::Apply() {
  if (series != nullptr) series->UpdatePointLabelSelection(this);
  VtChItemTag::Apply();
}

void VtChSeriesLabelTag::Apply() {
  if (series != nullptr) series->UpdateLabelSelection(this);
  VtChItemTag::Apply();
}

int VtChTagSink::AcquirePart(intptr_t key, intptr_t *part) {
  VtChartItemSelection *selection = nullptr;
  const int status = Resolve(reinterpret_cast<VtChItemTag *>(key), &selection);
  *part = reinterpret_cast<intptr_t>(selection);
  return status;
}

void VtChTagSink::OnPicked(intptr_t part) {
  Report(reinterpret_cast<VtChartItemSelection *>(part));
}

int VtChTagSink::Resolve(VtChItemTag *tag, VtChartItemSelection **out) {
  tag->Apply();
  *out = tag->selection;
  return 0;
}

// A tag without a selection (a series lacking the one it asks for) picks
// nothing.
void VtChTagSink::Report(VtChartItemSelection *selection) {
  if (selection != nullptr) selection->SetPicked();
}

VtChTagSink *vt_chart_tag_sink() {
  static VtChTagSink sink;
  return &sink;
}

// An axis line and its ticks keep a pick against the lines drawn later
// at the same distance: the grid line of the other axis along the plot's
// edge, drawn with the plot, lies on the axis line.
void vt_begin_item(VtDeviceDriver &driver, VtPickTarget *sink, VtChItemTag *tag) {
  tag->outerTarget = driver.GetPickTarget();
  tag->outerKey = driver.GetPickKey();
  tag->outerPrecedence = driver.GetPickPrecedence();
  driver.SetPickTargetPart(sink, reinterpret_cast<intptr_t>(tag));
  const bool axis = tag->tagCode == VT_TAG_AXIS_LINE || tag->tagCode == VT_TAG_AXIS_TICKS;
  driver.SetPickPrecedence(axis ? -1 : 0);
}

void vt_end_item(VtDeviceDriver &driver, VtChItemTag *tag) {
  driver.SetPickPrecedence(tag->outerPrecedence);
  if (tag->outerTarget != nullptr) {
    driver.SetPickTargetPart(tag->outerTarget, tag->outerKey);
  } else {
    driver.ClearPickTarget();
  }
}
