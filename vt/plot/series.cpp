#include "vt/plot/series.h"

#include <algorithm>
#include <iterator>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtSeries)

bool VtSeries::IsEqual(const VtObject *other) const { return Compare(other) == 0; }

int VtSeries::Compare(const VtObject *other) const {
  if (other == nullptr || other->GetClassInfo() != GetClassInfo()) return VtObject::Compare(other);
  return CompareSeries(*static_cast<const VtSeries *>(other));
}

int VtSeries::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  CopyAttributes(*static_cast<const VtSeries *>(source));
  return VT_OK;
}

void VtSeries::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  VtObserverLink::Notify(what, data, sender != nullptr ? sender : &classInfo);
}

int VtSeries::CompareSeries(const VtSeries &other) const {
  if (position != other.position) return position - other.position;
  if (stacked != other.stacked) return stacked - other.stacked;
  return index - other.index;
}

int VtSeries::SetDefaults() {
  brush.pattern = 1;
  linePen.style = 9;
  linePen.width = 40.0f;
  pointPen.style = 9;
  pointPen.width = 5.0f;
  legendHidden = hidden = methodOption = 0;
  stackIndex = clusterIndex = position = index;
  stacked = 0;
  labelLocation = 0;
  labelLeader = 1;
  labelOffset = VtPoint2i();
  legendText.SetJustification(0);
  pointLabelLocation = pointLabelLeader = 0;
  secondAxis = 0;
  layoutFlags = 0;
  stack.Reset();
  SetKeptDefaults();
  SetSeriesStyle(-1);
  return VT_OK;
}

void VtSeries::SetKeptDefaults() {
  edgePen = VtPen::Solid(VtColor::Black);
  showLine = -1;
  std::fill(std::begin(guideLines), std::end(guideLines), 0);
  smoothingKind = 0;
  smoothingSegments = 12;
  statisticLines = 0;
  const int32_t styles[] = {2, 4, 3, 1, 5};
  std::copy(std::begin(styles), std::end(styles), statisticStyles);
  labelParameter = 0;
  labelAnchor = VtPoint2i();
  seriesLabel.SetAnchor(2);
  pointLabelContents = 4;
  automaticMarker = 0;
  seriesOption = -1;
}

void VtSeries::CopyAttributes(const VtSeries &other) {
  for (int type = 0; type < kVtChartTypeCount; ++type) methodIds[type] = other.methodIds[type];
  position = other.position;
  stacked = other.stacked;
  methodOption = other.methodOption;
  hidden = other.hidden;
  legendHidden = other.legendHidden;
  secondAxis = other.secondAxis;
  labelLocation = other.labelLocation;
  labelLeader = other.labelLeader;
  labelOffset = other.labelOffset;
  brush = other.brush;
  linePen = other.linePen;
  pointPen = other.pointPen;
  pointLabelLocation = other.pointLabelLocation;
  pointLabelLeader = other.pointLabelLeader;
  edgePen = other.edgePen;
  showLine = other.showLine;
  std::copy(std::begin(other.guideLines), std::end(other.guideLines), guideLines);
  smoothingKind = other.smoothingKind;
  smoothingSegments = other.smoothingSegments;
  statisticLines = other.statisticLines;
  std::copy(std::begin(other.statisticStyles), std::end(other.statisticStyles), statisticStyles);
  labelParameter = other.labelParameter;
  labelAnchor = other.labelAnchor;
  pointLabelContents = other.pointLabelContents;
  automaticMarker = other.automaticMarker;
  pointMarker = other.pointMarker;
  seriesOption = other.seriesOption;
  barSides = other.barSides;
  barTaper = other.barTaper;
  risingColor = other.risingColor;
  fallingColor = other.fallingColor;
}

int VtSeries::GetMethodId(int chartType) const {
  if (chartType < 0 || chartType >= kVtChartTypeCount) return -1;
  return methodIds[chartType];
}

int VtSeries::SetChartType(int chartType) {
  if (chartType < 0 || chartType >= kVtChartTypeCount) return VT_OUT_OF_RANGE;
  const int id = methodIds[chartType];
  if (method && method->GetMethodId() == id) return VT_OK;
  const VtChartMethodSet *set = method_table_get(chartType);
  VtChartMethod *next = set != nullptr ? set->chart_method_create(id) : nullptr;
  if (set != nullptr && next == nullptr) return VT_NO_MEMORY;
  method.Adopt(next);
  return VT_OK;
}

void VtSeries::SetSeriesStyle(int style) {
  bool changed = false;
  for (int type = 0; type < kVtChartTypeCount; ++type) {
    int id = methodIds[type];
    const VtChartMethodSet *set = method_table_get(type);
    if (set != nullptr) {
      set->ResolveMethodId(style, id);
    } else {
      id = -1;
    }
    changed = changed || id != methodIds[type];
    methodIds[type] = id;
  }
  if (changed) Notify(VT_SERIES_CHANGED, 0, nullptr);
}

int VtSeries::Compute(VtChartPlot *plot, VtChartDataSource *source) {
  if (!method) return VT_WRONG_DIRECTION;
  return method->ComputeSeries(plot, this, source, AbsoluteFlag());
}

void VtSeries::Draw(VtRenderDriverBase &driver, VtChartPlot *plot, VtChart *chart) {
  if (method) method->LayoutSeries(&driver, plot, chart, this, AbsoluteFlag());
}

// Values count by their size only in a stack whose methods disagree.
int VtSeries::AbsoluteFlag() const { return HasLayoutFlagA() == 0 ? -1 : 0; }

int VtSeries::GetGroupIndex() const {
  const int columns = GetMethodColumns();
  return columns > 0 ? index / columns : index;
}

void VtSeries::Change(int32_t &field, int value) {
  if (field == value) return;
  field = value;
  Notify(VT_SERIES_CHANGED, 0, nullptr);
}

void VtSeries::SetPosition(int value) { Change(position, value); }

void VtSeries::SetStacked(int level) { Change(stacked, level); }

bool VtSeries::IsExcluded() const {
  return methodOption != 0 || (method && method->IsAuxiliarySeries());
}

int VtSeries::SetMethodOption(int value) {
  if (method && method->IsAuxiliarySeries()) return VT_NOT_SUPPORTED;
  Change(methodOption, value);
  return VT_OK;
}

void VtSeries::SetHidden(int value) { Change(hidden, value); }

void VtSeries::SetLegendHidden(int value) { Change(legendHidden, value); }

bool VtSeries::UsesSecondAxis() const {
  return secondAxis != 0 && method && method->SupportsSecondAxis();
}

void VtSeries::SetSecondAxis(int value) { Change(secondAxis, value); }

int VtSeries::ResetStackData(int points) { return stack ? stack->Reset(points) : VT_OK; }

double VtSeries::AccumulateValue(int point, double value) {
  if (!stack) return value;
  double start = 0;
  double end = value;
  stack->StackValue(point, value, start, end);
  return end;
}

void VtSeries::SetBrush(const VtBrush &next) {
  if (brush.IsSame(next)) return;
  brush = next;
  Notify(VT_SERIES_CHANGED, 0, nullptr);
}

void VtSeries::SetLinePen(const VtPen &next) {
  if (linePen.IsSame(next)) return;
  linePen = next;
  Notify(VT_SERIES_CHANGED, 0, nullptr);
}

void VtSeries::SetPointPen(const VtPen &next) {
  if (pointPen.IsSame(next)) return;
  pointPen = next;
  Notify(VT_SERIES_CHANGED, 0, nullptr);
}

void VtSeries::SetLabelLocation(int value) { Change(labelLocation, value); }

void VtSeries::SetLabelOffset(int x, int y) {
  if (labelOffset.x == x && labelOffset.y == y) return;
  labelOffset = VtPoint2i(x, y);
  Notify(VT_SERIES_CHANGED, 0, nullptr);
}

int VtSeries::GetPointLabelLocation(int) const { return pointLabelLocation; }

void VtSeries::SetPointLabelLocation(int value) { Change(pointLabelLocation, value); }

VtPoint2i VtSeries::GetPointLabelOffset(int) const { return VtPoint2i(); }

int VtSeries::GetPointLabelLeader(int) const { return pointLabelLeader; }

void VtSeries::ResetLabelOffsets() { SetLabelOffset(0, 0); }
