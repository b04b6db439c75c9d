/*
 * Holds a series' defaults, its order among other series, its change events and its tie to a
 * drawing method. Setters built on Change store first and then notify, and the event helpers all
 * end in NotifyEvent. SetSeriesStyle fills a table with one method id per chart type, and
 * SetChartType turns one of those ids into the held method. Range, layout and stacking calls are
 * passed on to the method or the stack, with a fallback answer when there is none. The automatic
 * colour follows the group index, which depends on the held method's column count.
 */
#include "vt/plot/series.h"

#include <algorithm>
#include <iterator>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtSeries)

namespace {

constexpr uint8_t kAutomatic = VtSeries::kAutomaticColor;

// The automatic colour of a series group: hue by a mod 7, intensity by
// a mod 14, tint by a mod 28 (a = group + 1).
VtColor group_color(int group) {
  // Group 0 gives a = 1 and pure red (255, 0, 0); group 7 gives a = 8, the darker (128, 0, 0);
  // group 14 gives a = 15, the tinted (255, 64, 64).
  const int a = group + 1;
  const int h = (a % 14) <= 6 ? 255 : 128;
  const int l = (a % 28) <= 13 ? 0 : 64;
  const auto c = [](int v) { return static_cast<uint8_t>(v & 0xff); };
  switch (a % 7) {
    case 1:
      return VtColor(c(h), c(l), c(l));
    case 2:
      return VtColor(c(l), c(h), c(l));
    case 3:
      return VtColor(c(l), c(l), c(h));
    case 4:
      return VtColor(c(h), c(h), c(l));
    case 5:
      return VtColor(c(l), c(h), c(h));
    case 6:
      return VtColor(c(h), c(l), c(h));
    default:
      // Grey ignores the tint, so it is 191 or 64 and repeats within the 28 steps: groups 6 and 20
      // are both 64.
      return VtColor(c(h - 64), c(h - 64), c(h - 64));
  }
}

}  // namespace

VtColor VtSeries::MakeAutomaticColor(int group) { return group_color(group < 0 ? 0 : group); }

VtSeries::VtSeries() : legendText(50) {
  linePen.colour.SetFlag(kAutomatic);
  pointPen.colour.SetFlag(kAutomatic);
  brush.foreground.SetFlag(kAutomatic);
  statisticPen.colour.SetFlag(kAutomatic);
  statisticPen.backColour.SetFlag(kAutomatic);
  statisticPen.width = 20.0f;
}

VtSeries::~VtSeries() {
  // The blocks may show the name, an embedded string.
  seriesLabel.SetText(nullptr);
  legendText.SetText(nullptr);
}

// Equality concerns place alone: two series with the same position, stack level and index are
// equal even when their looks differ.
bool VtSeries::IsEqual(const VtObject *other) const { return Compare(other) == 0; }

int VtSeries::Compare(const VtObject *other) const {
  // The exact class is required here, whereas CopyFrom also accepts classes derived from VtSeries.
  if (other == nullptr || other->GetClassInfo() != GetClassInfo()) return VtObject::Compare(other);
  return CompareSeries(*static_cast<const VtSeries *>(other));
}

int VtSeries::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  return CopyAttributes(*static_cast<const VtSeries *>(source));
}

void VtSeries::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  VtObserverLink::Notify(what, data, sender != nullptr ? sender : &classInfo);
}

void VtSeries::NotifyEvent(int event, int kind, int n, bool withPoint) {
  // The record lives in this stack frame, so an observer must copy what it wants to keep after the
  // call. For events without a point, the second entry repeats the kind.
  int16_t record[3] = {static_cast<int16_t>(index), static_cast<int16_t>(withPoint ? n : kind),
                       static_cast<int16_t>(kind)};
  // A layout change (kind 16) of the series (event 0x24) is sent as 0x1024.
  Notify((kind << 8) | event, reinterpret_cast<intptr_t>(record), nullptr);
}

void VtSeries::NotifyChanged(int kind) { NotifyEvent(VT_SERIES_CHANGED, kind, 0, false); }

void VtSeries::NotifyPointChanged(int n, int kind) {
  NotifyEvent(VT_SERIES_POINT_CHANGED, kind, n, true);
}

void VtSeries::NotifyPointLabelChanged(int n, int kind) {
  NotifyEvent(VT_SERIES_POINT_LABEL_CHANGED, kind, n, true);
}

void VtSeries::NotifyLabelChanged(int kind) {
  NotifyEvent(VT_SERIES_LABEL_CHANGED, kind, 0, false);
}

void VtSeries::Change(int32_t &field, int value, int kind) {
  // Setting the same value again is silent, which spares observers a needless update.
  if (field == value) return;
  field = value;
  NotifyChanged(kind);
}

int VtSeries::CompareSeries(const VtSeries &other) const {
  if (position != other.position) return position - other.position;
  if (stacked != other.stacked) return stacked - other.stacked;
  return index - other.index;
}

int VtSeries::SetDefaults() {
  SetDefaultLooks();
  SetDefaultPlace();
  // Resolved last, so a notification about new ids finds looks and place already at their
  // defaults. The held method stays until SetChartType is called.
  SetSeriesStyle(-1);
  return VT_OK;
}

void VtSeries::SetDefaultLooks() {
  pointPen.colour.SetFlag(kAutomatic);
  risingColor.SetFlag(kAutomatic);
  fallingColor.SetFlag(kAutomatic);
  const VtColor c = MakeAutomaticColor(GetGroupIndex());
  // A line colour whose flag is 0 is kept. The line pen goes first because the automatic colours
  // applied next follow it.
  if (linePen.colour.GetFlag() != 0) linePen.colour.Assign(c);
  ApplyAutomaticColors(c);
  brush.pattern = 1;
  for (VtPen *pen : {&linePen, &pointPen}) {
    pen->style = 9;
    pen->join = pen->cap = 0;
  }
  linePen.width = 40.0f;
  pointPen.width = 5.0f;
  picture.Reset();
  points.RemoveAll();
  std::fill(std::begin(guideLines), std::end(guideLines), 0);
  edgePen = VtPen::Solid(VtColor::Black);
  showLine = -1;
  smoothingKind = 0;
  smoothingSegments = 12;
  statisticLines = 0;
  const int32_t styles[] = {2, 4, 3, 1, 5};
  std::copy(std::begin(styles), std::end(styles), statisticStyles);
  marker = VtMarker();
  secondAxis = automaticMarker = 0;
  seriesOption = -1;
  barSides = 4;
  barTaper = 1.0f;
}

void VtSeries::SetDefaultPlace() {
  legendHidden = hidden = methodOption = 0;
  // The index must be set before the defaults are taken, as all three places start from it.
  slot = clusterIndex = position = index;
  stacked = 0;
  labelLocation = 0;
  labelLeader = 1;
  labelParameter = 0;
  labelAnchor = labelOffset = VtPoint2i();
  seriesLabel.SetAnchor(2);
  ShowName(&seriesLabel);
  legendText.SetJustification(0);
  ShowName(&legendText);
  pointLabelLocation = 0;
  pointLabelContents = 4;
  pointLabelLeader = 0;
  layoutFlags = 0;
  stack.Reset();
}

int VtSeries::GetMethodId(int chartType) const {
  // The count itself, one past the last type, asks for the held method's id instead of a table
  // entry.
  if (chartType == kVtChartTypeCount) return method ? method->GetMethodId() : -1;
  if (chartType < 0 || chartType > kVtChartTypeCount) return -1;
  return methodIds[chartType];
}

int VtSeries::SetChartType(int chartType) {
  if (chartType < 0 || chartType >= kVtChartTypeCount) return VT_OUT_OF_RANGE;
  const int id = methodIds[chartType];
  if (method && method->GetMethodId() == id) return VT_OK;
  const VtChartMethodSet *set = method_table_get(chartType);
  VtChartMethod *next = set != nullptr ? set->chart_method_create(id) : nullptr;
  // Without memory the series keeps no method rather than another type's.
  method.Adopt(next);
  // A null method is a failure only when the type has a set; a type without one drops the old
  // method and still answers VT_OK.
  return set != nullptr && next == nullptr ? VT_NO_MEMORY : VT_OK;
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
  // One notification after the loop, however many ids changed, so observers see the whole table
  // updated.
  if (changed) NotifyChanged(kVtSeriesLayout);
}

int VtSeries::AddToAxisRanges(VtChartPlot *plot, VtChartDataSource *source) {
  if (!method) return VT_MISSING_PART;
  return method->ComputeSeries(plot, this, source, AbsoluteFlag());
}

void VtSeries::PrepareLayout(VtChartPlot *plot) {
  if (method) method->PrepareSeries(this, plot);
}

// Values count by their size only in a stack whose methods disagree.
int VtSeries::AbsoluteFlag() const { return HasLayoutFlagA() == 0 ? -1 : 0; }

int VtSeries::GetGroupIndex() const {
  const int columns = GetMethodColumns();
  // The test also keeps a missing method, which reports 0 columns, from dividing by zero. With 2
  // columns per group, index 5 is in group 2.
  return columns > 0 ? index / columns : index;
}

int VtSeries::GetValueColumn() const {
  // With X values and 2 columns, the series at index 2 holds X there and shows its values from
  // column 3.
  return method && method->HasXValues() && method->columnCount > 1 ? index + 1 : index;
}

void VtSeries::SetPosition(int value) { Change(position, value, kVtSeriesLayout); }

void VtSeries::SetStacked(int level) { Change(stacked, level, kVtSeriesLayout); }

bool VtSeries::IsMethodOptionSet() const {
  return methodOption != 0 || (method && method->IsAuxiliarySeries());
}

void VtSeries::SetMethodOption(int n) {
  // The stored option is left untouched, so it counts again once a method that is not auxiliary is
  // held.
  if (method && method->IsAuxiliarySeries()) return;
  Change(methodOption, n, kVtSeriesLayout);
}

void VtSeries::SetHidden(int value) { Change(hidden, value, kVtSeriesHidden); }

void VtSeries::SetLegendHidden(int value) { Change(legendHidden, value, kVtSeriesLegend); }

// The flag is stored even while the method has no second axis, and takes effect when a method that
// supports one is held.
bool VtSeries::UsesSecondAxis() const { return secondAxis != 0 && MethodSupportsSecondAxis(); }

void VtSeries::SetSecondAxis(int flag) { Change(secondAxis, flag, kVtSeriesLayout); }

void VtSeries::SetSeriesOption(int n) { Change(seriesOption, n, kVtSeriesRedraw); }

int VtSeries::ResetStack(int points) { return stack ? stack->Reset(points) : 0; }

double VtSeries::AccumulateValue(int point, double value) {
  // The stack writes its running total into the local copy, which is then returned.
  if (stack) stack->AccumulateTotal(point, &value);
  return value;
}
