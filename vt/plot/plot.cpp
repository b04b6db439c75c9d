/*
 * Creates, copies and compares the plot, sends its change notifications, and keeps the per-index
 * sub-plot records. Copying runs in two stages: the parts whose copy can fail go first, and the
 * plain options follow only when all of those succeeded. Questions that depend on the chart type
 * go to the painter, with a fixed answer for a plot that has none yet. Sub-plot records come into
 * being when a setter or GetSubPlot first needs them, while the const getters leave the array as
 * it is.
 */
#include "vt/plot/plot.h"

#include <cmath>

#include "foundation/memory.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/numeric.h"
#include "vt/plot/plot_painter.h"

VT_CONCRETE(VtChSubPlot)
VT_CONCRETE(VtChartPlot)

VtChSubPlot::VtChSubPlot(float margin) : label(50), margin(margin) { label.SetFontSize(10.0f); }

// ReadContents must take the fields in exactly this order. The two object parts are tried only
// while the archive is good, and the status returned at the end covers the whole sequence.
int VtChSubPlot::WriteContents(VtArchive &archive) {
  archive.WriteInt(reserved);
  if (archive.IsGood()) archive.WriteObject(&label);
  archive.WriteFloat(margin);
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

int VtChSubPlot::ReadContents(VtArchive &archive, int) {
  archive.ReadInt(&reserved);
  if (archive.IsGood()) archive.ReadObject(&label, &VtTextBlock::classInfo);
  archive.ReadFloat(&margin);
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

// The class check has to come before the static_cast. The label goes last because its Assign is
// the one step with a status; when it fails, reserved and margin are already the source's.
int VtChSubPlot::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtChSubPlot *>(source);
  reserved = other->reserved;
  margin = other->margin;
  return label.Assign(other->label);
}

VtChartPlot::VtChartPlot() { ResetOptions(); }

// seriesColumns is a raw buffer that the plot owns, so it is freed by hand; the axes and the
// painter are held by VtRef and need nothing here.
VtChartPlot::~VtChartPlot() { mem_free_and_null(reinterpret_cast<void **>(&seriesColumns)); }

bool VtChartPlot::IsEqual(const VtObject *other) const {
  return other != nullptr && GetClassInfo() == other->GetClassInfo() &&
         CompareContents(static_cast<const VtChartPlot *>(other)) == 0;
}

// Orders by class first, so the cast is reached only for two objects of one class. Unlike IsEqual
// it does not test for null, so other must be a real object.
int VtChartPlot::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(static_cast<const VtChartPlot *>(other));
}

// No state is compared here: two plots of the same class count as equal unless a subclass
// overrides this.
int VtChartPlot::CompareContents(const VtChartPlot *) const { return 0; }

int VtChartPlot::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  const auto &other = *static_cast<const VtChartPlot *>(source);
  const int status = CopyParts(other);
  if (status != VT_OK) return status;
  CopyOptions(other);
  return VT_OK;
}

// The counted parts: the section, the sub-plots (each cloned), the light,
// the surface description and the axes that both plots have.
int VtChartPlot::CopyParts(const VtChartPlot &other) {
  // Each step runs only if the one before succeeded. CloneElements must follow the array copy, so
  // that a later change to a sub-plot's margin or label here does not reach the other plot's
  // record.
  int status = VtChartSection::CopyFrom(&other);
  if (status == VT_OK) status = subPlots.CopyFrom(&other.subPlots);
  if (status == VT_OK) status = subPlots.CloneElements();
  if (status == VT_OK) status = light.CopyFrom(&other.light);
  if (status == VT_OK) status = surfaceDesc.CopyFrom(&other.surfaceDesc);
  // The other plot's value axis is not this plot's.
  surfaceDesc.ChooseLevelAxis(this);
  // The two lists pair up by position and must keep the same order. An axis missing on either side
  // is skipped, so copying neither creates nor drops an axis.
  const VtObjectRef *mine[] = {&xAxis, &yAxis, &secondYAxis, &zAxis};
  const VtObjectRef *theirs[] = {&other.xAxis, &other.yAxis, &other.secondYAxis, &other.zAxis};
  for (int i = 0; i < 4 && status == VT_OK; i++) {
    if (mine[i]->Get() != nullptr && theirs[i]->Get() != nullptr) {
      status = mine[i]->Get()->CopyFrom(theirs[i]->Get());
    }
  }
  return status;
}

// Values are taken as they stand, without the setters' clamps or notifications. A new option needs
// a line here or copies will lose it. The painter and the series columns stay this plot's own.
void VtChartPlot::CopyOptions(const VtChartPlot &other) {
  widthRatio = other.widthRatio;
  depthRatio = other.depthRatio;
  barSpacing = other.barSpacing;
  clusterGap = other.clusterGap;
  depthGap = other.depthGap;
  wallWidth = other.wallWidth;
  wallBrush = other.wallBrush;
  wallPen = other.wallPen;
  baseHeight = other.baseHeight;
  baseBrush = other.baseBrush;
  basePen = other.basePen;
  displayOption = other.displayOption;
  view = other.view;
  scatterOption = other.scatterOption;
  surfaceAxesShown = other.surfaceAxesShown;
  clockwise = other.clockwise;
  startAngle = other.startAngle;
  pieLabelPlacement = other.pieLabelPlacement;
  pieIndex = other.pieIndex;
  sliceSortOrder = other.sliceSortOrder;
  pieDepth = other.pieDepth;
  pieThickness = other.pieThickness;
  pieTotalMode = other.pieTotalMode;
  sizeByWidth = other.sizeByWidth;
  donutHoleSize = other.donutHoleSize;
  donutSegments = other.donutSegments;
  angleUnits = other.angleUnits;
  radialAxisAngle = other.radialAxisAngle;
  bubbleSizeRatio = other.bubbleSizeRatio;
  bubbleScale = other.bubbleScale;
  dateSeriesIndex = other.dateSeriesIndex;
}

// The low byte carries the sender and the bits above it the change: change 2 gives (2 << 8) | 30 =
// 542. The pointer passed is to the parameter itself, so it is valid only during the Notify call.
void VtChartPlot::SectionChanged(int16_t change) {
  Notify((change << 8) | VT_PLOT_SOURCE, reinterpret_cast<intptr_t>(&change), nullptr);
}

void VtChartPlot::NotifyChanged(int16_t code) {
  // Without a painter each code becomes 0, and the message is then plain 30.
  int16_t translated = painter ? static_cast<int16_t>(painter->TranslateChange(code)) : 0;
  Notify((translated << 8) | VT_PLOT_SOURCE, reinterpret_cast<intptr_t>(&translated), nullptr);
}

void VtChartPlot::SetupDriver(VtRenderDriverBase &driver) {
  driver.Disable3D(-1);
  driver.SetLight(light);
}

bool VtChartPlot::HasSeriesLegend() const { return painter ? painter->HasSeriesLegend() : true; }

bool VtChartPlot::CanMovePoints() const { return painter && painter->CanMovePoints(); }

bool VtChartPlot::Is3D() const { return painter && painter->Is3D(); }

int VtChartPlot::GetDisplayOption(int raw) const {
  if (raw != 0 || !painter) return displayOption;
  return painter->TranslateDisplayOption(displayOption);
}

float VtChartPlot::NormalizeRotation(float degrees) const {
  float turned = vt_normalize_degrees(degrees);
  const float period = painter ? painter->GetRotationPeriod(this) : 360.0f;
  // A period of 360 or more needs no folding; the negated test also turns away zero, negative and
  // NaN periods before fmod divides by them.
  if (period >= 360.0f || !(period > 0)) return turned;
  // With a period of 90, 300 degrees becomes 120 here, and the next line brings it to 30.
  turned = std::fmod(turned, 2 * period);
  if (turned >= period) turned -= period;
  return turned;
}

int VtChartPlot::SetPainter(VtChart *chart, VtChartPlotPainter *next) {
  // This local reference keeps the old painter alive until Attach has finished with it, although
  // the member already holds the new one. A failed Attach is reported, but next stays in place.
  VtRef<VtChartPlotPainter> previous;
  previous.Assign(painter.Get());
  painter.Assign(next);
  const int status = next != nullptr ? next->Attach(chart, this, previous.Get()) : VT_OK;
  return status;
}

VtChSubPlot *VtChartPlot::GetSubPlot(int index, int *status) {
  *status = VT_OK;
  if (index < 0) {
    *status = VT_OUT_OF_RANGE;
    return nullptr;
  }
  auto *held = static_cast<VtChSubPlot *>(subPlots.GetAt(index));
  if (held != nullptr) return held;
  VtChSubPlot *made = vt_new<VtChSubPlot>(static_cast<float>(GetMargin()));
  if (made == nullptr) {
    *status = VT_NO_MEMORY;
    return nullptr;
  }
  *status = subPlots.SetAt(index, made);
  made->Release();  // the array holds the only reference now
  // After a failed SetAt, the Release above gave up the creation reference, so made must not be
  // handed out.
  return *status == VT_OK ? made : nullptr;
}

// Looking up an index without a record answers the section's current margin and stores nothing, so
// later changes of that margin still show through.
float VtChartPlot::GetSubPlotMargin(int index) const {
  const auto *held = static_cast<const VtChSubPlot *>(subPlots.GetAt(index));
  return held != nullptr ? held->margin : static_cast<float>(GetMargin());
}

VtTextBlock *VtChartPlot::GetSubPlotLabel(int index) const {
  auto *held = static_cast<VtChSubPlot *>(subPlots.GetAt(index));
  return held != nullptr ? &held->label : nullptr;
}

// Creates the record if needed, which fixes the margin for this index from then on. No change
// notification is sent from here.
int VtChartPlot::SetSubPlotMargin(int index, float margin) {
  int status = VT_OK;
  VtChSubPlot *sub = GetSubPlot(index, &status);
  if (sub != nullptr) sub->margin = margin;
  return status;
}

int VtChartPlot::SetSubPlotLabel(int index, const VtTextBlock &label) {
  int status = VT_OK;
  VtChSubPlot *sub = GetSubPlot(index, &status);
  return sub != nullptr ? sub->label.Assign(label) : status;
}
