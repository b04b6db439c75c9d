// The series label, the legend text and the series' name, which both
// blocks show; copying one series' attributes to another.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart_data_source.h"
#include "vt/plot/series.h"

// The block shows the name itself, not an equal copy, so that a later
// change of the name shows in it.
void VtSeries::ShowName(VtTextBlock *block) {
  // Handing over the address of `name` is what lets ShowOwnName recognise such a block later by
  // comparing pointers.
  block->SetText(nullptr);
  block->SetText(&name);
}

void VtSeries::SetSeriesLabel(const VtSeriesLabel &label) {
  // No notice goes out for an equal label or for a failed copy.
  if (seriesLabel.IsEqual(&label) || seriesLabel.Assign(label) != VT_OK) return;
  NotifyLabelChanged(kVtSeriesRedraw);
}

void VtSeries::SetLabelBackdrop(VtBackdrop *backdrop) {
  // Compares the pointers, so a backdrop altered in place and set again is not reported.
  if (seriesLabel.GetBackdrop() == backdrop) return;
  seriesLabel.SetBackdrop(backdrop);
  NotifyLabelChanged(kVtSeriesRedraw);
}

void VtSeries::SetLabelLocation(int code) {
  if (labelLocation == code) return;
  labelLocation = code;
  // The offset was chosen for the old location, so a new one starts without it.
  labelOffset = VtPoint2i();
  NotifyLabelChanged(kVtSeriesRedraw);
}

void VtSeries::SetLabelLeader(int kind) {
  if (labelLeader == kind) return;
  labelLeader = kind;
  NotifyLabelChanged(kVtSeriesRedraw);
}

void VtSeries::SetLabelParameter(float x) {
  if (labelParameter == x) return;
  labelParameter = x;
  NotifyLabelChanged(kVtSeriesRedraw);
}

// The label's position is the anchor plus the offset: anchor (100, 50) with offset (10, -5) puts
// it at (110, 45). Both setters recompute it, so the sum holds whichever of the two changes.
void VtSeries::SetLabelOffset(VtPoint2i point) {
  if (labelOffset == point) return;
  labelOffset = point;
  seriesLabel.SetPosition(labelAnchor + labelOffset);
  NotifyLabelChanged(kVtSeriesRedraw);
}

void VtSeries::SetLabelAnchor(VtPoint2i point) {
  if (labelAnchor == point) return;
  labelAnchor = point;
  seriesLabel.SetPosition(labelAnchor + labelOffset);
  NotifyLabelChanged(kVtSeriesRedraw);
}

void VtSeries::AppendLabelOutline(VtPath2i *path) const {
  path->AppendPath(seriesLabel.GetOutline(), 0, 1);
}

void VtSeries::SetLegendText(const VtTextBlock &block) {
  // Assigning the block to itself is ruled out by address. Unlike SetSeriesLabel there is no test
  // for equal content, so an equal block still sends the notice.
  if (&block == &legendText || legendText.Assign(block) != VT_OK) return;
  NotifyChanged(kVtSeriesLegend);
}

// Removes leading blanks only, then replaces an empty name by the one-based number. "  Sales"
// becomes "Sales"; three blanks with n = 2 become "3".
void VtSeries::TrimName(VtString *text, int n) {
  const char *chars = text->GetText();
  int blanks = 0;
  while (chars != nullptr && chars[blanks] == ' ') blanks++;
  if (blanks > 0) {
    // `chars` points at the text's own characters, so the remainder is built in a separate string
    // before the text is overwritten.
    VtString rest;
    rest.SetText(chars + blanks);
    text->AssignString(&rest);
  }
  if (text->GetLength() == 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", n + 1);
    text->SetText(digits);
  }
}

// Works on what the legend shows, which need not be `name`. The trimming is done on a new copy
// that belongs to the caller, so the legend's text stays untouched. Null means no legend text or
// no memory.
VtString *VtSeries::GetSeriesName() const {
  const VtString *shown = legendText.GetText();
  if (shown == nullptr) return nullptr;
  VtString *copy = vt_new<VtString>();
  if (copy == nullptr) return nullptr;
  copy->AssignString(shown);
  TrimName(copy, GetGroupIndex());
  return copy;
}

// Clears the offsets of the points that have a label override, and the series label's own. No
// notice is sent from here.
void VtSeries::ResetLabelOffsets() {
  for (int i = 0; i < points.GetSize(); i++)
    if (VtSeriesPointLabel *own = GetPointLabelOverride(i)) own->offset = VtPoint2i();
  labelOffset = VtPoint2i();
}

// Fetches the name from the source and brings both blocks in line with it. The order matters:
// blocks are compared with the raw name, then the name is trimmed, and only then compared with the
// stored one. If the source reports a failure, nothing has been changed.
int VtSeries::UpdateLabels(VtChartDataSource *source) {
  if (source == nullptr) return VT_NOT_SUPPORTED;
  VtString next;
  const int status = source->GetSeriesName(GetValueColumn(), &next, -1);
  if (status != VT_OK) return status;
  // An empty name means none has been taken over yet. A block without text, or with text equal to
  // the incoming name, is tied to `name`; one with different text keeps it. `name` is still empty
  // here, and the assignment below fills in what the tied blocks show.
  if (name.GetLength() == 0) {
    for (VtTextBlock *block : {static_cast<VtTextBlock *>(&seriesLabel), &legendText}) {
      const VtString *shown = block->GetText();
      if (shown == nullptr || shown->CompareValue(&next) == 0) ShowName(block);
    }
  }
  // Must follow the comparison above, as a block may hold the source's text with its leading
  // blanks.
  TrimName(&next, GetGroupIndex());
  VtDataGrid *grid = source->GetGrid();
  VtGridRange *labels = grid != nullptr ? grid->GetSeriesLabelRange() : nullptr;
  // The links are set before the early return below, so they are renewed even when the name itself
  // is unchanged.
  if (labels != nullptr) {
    seriesLabel.SetTextLink(grid, labels, GetValueColumn());
    legendText.SetTextLink(grid, labels, GetValueColumn());
  }
  if (name.CompareValue(&next) == 0) return VT_OK;
  name.AssignString(&next);
  NotifyLabelChanged(kVtSeriesName);
  return VT_OK;
}

// Blocks without a link are skipped, so SetTextLink is not called on them needlessly.
void VtSeries::UnlinkLabels() {
  for (VtTextBlock *block : {static_cast<VtTextBlock *>(&seriesLabel), &legendText})
    if (block->GetTextLink() != nullptr) block->SetTextLink(nullptr, nullptr, 0);
}

// The cloning works on the elements that the copy has just put into `points`, so the two calls
// cannot change places.
int VtSeries::CopyPoints(const VtSeries &other) {
  points.CopyContents(&other.points);
  return points.CloneElements();
}

// Reports no status, which is why CopyAttributes calls it after the steps that can fail. A new
// plain field of the series has to be added here by hand to be copied.
void VtSeries::CopyPlainFields(const VtSeries &other) {
  std::copy(std::begin(other.methodIds), std::end(other.methodIds), methodIds);
  linePen = other.linePen;
  pointPen = other.pointPen;
  brush = other.brush;
  picture.Assign(other.picture.Get());
  std::copy(std::begin(other.guideLines), std::end(other.guideLines), guideLines);
  edgePen = other.edgePen;
  showLine = other.showLine;
  smoothingKind = other.smoothingKind;
  smoothingSegments = other.smoothingSegments;
  statisticLines = other.statisticLines;
  std::copy(std::begin(other.statisticStyles), std::end(other.statisticStyles), statisticStyles);
  statisticPen = other.statisticPen;
  methodOption = other.methodOption;
  hidden = other.hidden;
  legendHidden = other.legendHidden;
  slot = other.slot;
  clusterIndex = other.clusterIndex;
  position = other.position;
  stacked = other.stacked;
  labelLocation = other.labelLocation;
  labelLeader = other.labelLeader;
  labelParameter = other.labelParameter;
  labelOffset = other.labelOffset;
  labelAnchor = other.labelAnchor;
  pointLabelLocation = other.pointLabelLocation;
  pointLabelContents = other.pointLabelContents;
  pointLabelLeader = other.pointLabelLeader;
  secondAxis = other.secondAxis;
  automaticMarker = other.automaticMarker;
  marker = other.marker;
  seriesOption = other.seriesOption;
  barSides = other.barSides;
  barTaper = other.barTaper;
  risingColor.Assign(other.risingColor);
  fallingColor.Assign(other.fallingColor);
  layoutFlags = other.layoutFlags;
  index = other.index;
}

// Tests for the same string object, not equal text. A block that showed the other series' name is
// tied to this one's, so it follows later changes here; a block with its own text keeps it, even
// if it reads the same.
void VtSeries::ShowOwnName(const VtSeries &from) {
  if (from.seriesLabel.GetText() == &from.name) ShowName(&seriesLabel);
  if (from.legendText.GetText() == &from.name) ShowName(&legendText);
}

// The steps that can fail come first and stop at the first error. By then the points and some of
// the texts may already be replaced, while the plain fields are still the old ones. No notice is
// sent from here.
int VtSeries::CopyAttributes(const VtSeries &other) {
  if (&other == this) return VT_OK;
  int status = CopyPoints(other);
  if (status != VT_OK) return status;
  status = seriesLabel.Assign(other.seriesLabel);
  if (status == VT_OK) status = legendText.Assign(other.legendText);
  if (status == VT_OK) status = name.AssignString(&other.name);
  if (status == VT_OK) status = pointLabelTemplate.Assign(other.pointLabelTemplate);
  if (status != VT_OK) return status;
  CopyPlainFields(other);
  // Runs after the blocks were assigned, because that assignment would otherwise replace the tie
  // to this series' name.
  ShowOwnName(other);
  return VT_OK;
}
