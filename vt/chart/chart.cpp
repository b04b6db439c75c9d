/*
 * Builds, resets, copies and takes down a chart made of a title, footnote, legend and plot, a data
 * grid and its series. Initialize creates the parts and starts observing the sections;
 * AttachDataGrid runs it, then ResetToDefaults, then sets the grid. Copying clears the chart,
 * takes that same path and lays the other chart's settings over the defaults. Steps that can fail
 * pass a status along, and the steps that need them run only on VT_OK. Observed objects have to be
 * detached before their references are dropped, which Clear and RemoveAllSeries see to.
 */
#include "vt/chart/chart.h"

#include "foundation/hooks.h"
#include "sheet/current_window.h"
#include "sheet/repaint.h"
#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/view3.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

VT_CONCRETE(VtChart)

namespace {

// A new section of class T in `holder` unless it has one.
template <typename T>
int make_section(VtRef<T> *holder) {
  if (holder->Get() == nullptr) holder->Adopt(vt_new<T>());
  return holder->Get() != nullptr ? VT_OK : VT_NO_MEMORY;
}

// `to` takes `from`'s settings when both exist.
int copy_section(VtChartSection *to, const VtChartSection *from) {
  return to != nullptr && from != nullptr ? to->CopyFrom(from) : VT_OK;
}

}  // namespace

VtChart::VtChart() : backdrop(VtBackdrop::Default) {
  SetMouseManager(GetDefaultMouseManager());
  SetHostView(current_view);
}

// A chart going away draws nothing: its window may be gone before it.
VtChart::~VtChart() {
  SetHostView(nullptr);
  Clear();
}

VtChartPlot *VtChart::GetPlot() const { return plot.Get(); }

// Entries are null until MakeSections has run and after Clear, so callers must allow for that.
void VtChart::GetSections(VtChartSection *out[4]) const {
  out[0] = title.Get();
  out[1] = footnote.Get();
  out[2] = legend.Get();
  out[3] = plot.Get();
}

void VtChart::Observe(VtObserverLink *subject) {
  if (subject == nullptr) return;
  // Detaching first keeps a subject from being attached twice when Initialize runs again on the
  // same sections.
  Detach(subject);
  Attach(subject);
}

void VtChart::StopObserving(VtObserverLink *subject) {
  if (subject != nullptr) Detach(subject);
}

void VtChart::RemoveAllSeries() {
  // A damaged archive may have left other objects in the array.
  for (int i = 0; i < seriesArray.GetSize(); i++)
    StopObserving(
        static_cast<VtSeries *>(vt_cast_check(seriesArray.GetAt(i), &VtSeries::classInfo)));
  seriesArray.RemoveAll();
  orderedSeries.RemoveAll();
  // Reset with the arrays, as it would otherwise still name a series that has been removed.
  lastMovedSeries = nullptr;
}

int VtChart::MakeSections() {
  int status = make_section(&title);
  if (status == VT_OK) status = make_section(&footnote);
  if (status == VT_OK) status = make_section(&legend);
  if (status == VT_OK) status = make_section(&plot);
  return status;
}

int VtChart::Initialize() {
  SetHostView(current_view);
  int status = CreateDrivers();
  // Nothing is attached yet, so this can return at once. Failures after AttachDrivers fall through
  // to DetachDrivers at the end instead.
  if (status != VT_OK) return status;
  InvalidateAll();
  status = AttachDrivers();
  if (status == VT_OK) status = MakeSections();
  if (status == VT_OK) status = AttachSelections();
  // The plot is known to exist here, because MakeSections reports VT_OK only when all four
  // sections do.
  if (status == VT_OK) status = GetPlot()->AttachToChart(this);
  if (status == VT_OK) status = UpdateDataSource();
  if (status == VT_OK) {
    VtChartSection *sections[4];
    GetSections(sections);
    for (VtChartSection *section : sections) Observe(section);
    for (int i = 0; i < seriesArray.GetSize(); i++) {
      auto *series = static_cast<VtSeries *>(seriesArray.GetAt(i));
      if (series != nullptr) series->SetChart(this, i);
    }
  }
  DetachDrivers();
  return status;
}

// Selections go first and drivers last. Sections and grid are detached while their references
// still hold them, since after Reset there would be no pointer left to detach.
void VtChart::Clear() {
  ClearSelections();
  dataSource.Reset();
  RemoveAllSeries();
  elementList.RemoveAll();
  auxiliaryObjects.RemoveAll();
  VtChartSection *sections[4];
  GetSections(sections);
  for (VtChartSection *section : sections) StopObserving(section);
  title.Reset();
  footnote.Reset();
  legend.Reset();
  plot.Reset();
  StopObserving(dataGrid.Get());
  dataGrid.Reset();
  chartSelection.Reset();
  pickedSelection = nullptr;
  DeleteDrivers();
}

int VtChart::ResetToDefaults() {
  layoutOption = 1;
  // A failure here does not stop the view and backdrop from being reset; it only skips the series
  // and sections below. The change is notified either way.
  int status = CreatePainter(1);
  VtChartPlot *chartPlot = GetPlot();
  if (chartPlot != nullptr) chartPlot->SetDisplayOption(0);
  SetRotation(30);
  SetElevation(30);
  if (dataGrid.Get() != nullptr) SetSeriesOrientation(0);
  if (chartPlot != nullptr) {
    // A freshly built view supplies the default view point and distance; nothing else is taken
    // from it.
    const VtView3 standard;
    chartPlot->GetView().SetViewPoint(standard.GetViewPoint());
    chartPlot->GetView().SetDistance(standard.GetDistance());
  }
  seriesValid = 0;
  layoutValid = 0;
  backdrop.Assign(VtBackdrop::Default);
  if (status == VT_OK) {
    RemoveAllSeries();
    auxiliaryObjects.RemoveAll();
    VtChartSection *sections[4];
    GetSections(sections);
    // Stops at the first section that fails, leaving the later ones with their old settings.
    for (int i = 0; i < 4 && status == VT_OK; i++)
      if (sections[i] != nullptr) status = sections[i]->SetDefaults();
  }
  if (status == VT_OK) status = SyncSeries();
  NotifyChanged(VT_UPDATE_ALL);
  return status;
}

int VtChart::AttachDataGrid(VtDataGrid *grid) {
  int status = Initialize();
  if (status == VT_OK) status = ResetToDefaults();
  // The grid is set last, so on a chart without one ResetToDefaults skips the series orientation.
  if (status == VT_OK) SetDataGrid(grid);
  return status;
}

int VtChart::GridForCopy(const VtChart &other, VtRef<VtDataGrid> *grid) const {
  VtDataGrid *source = other.dataGrid.Get();
  WorksheetDocument *document = vt_host_hooks.current_window_document();
  // Within the current document the two charts share one grid. A grid of another document is
  // cloned and the clone moved to the current one. A source without a grid succeeds with a null
  // reference.
  if (source == nullptr || source->GetDocument() == document) {
    grid->Assign(source);
    return VT_OK;
  }
  auto *clone = static_cast<VtDataGrid *>(source->DeepClone());
  if (clone == nullptr) return VT_INCOMPATIBLE;
  clone->SetDocument(document);
  grid->Adopt(clone);
  return VT_OK;
}

// The window part brings origin and extent; the host view stays.
int VtChart::CopySections(const VtChart &other) {
  SheetView *host = GetHostView();
  int status = VtWindow::CopyFrom(&other);
  // Put back even when the window copy failed, so that the chart never ends up on the other
  // chart's view.
  SetHostView(host);
  if (status == VT_OK) status = copy_section(GetFootnote(), other.GetFootnote());
  if (status == VT_OK) status = copy_section(GetLegend(), other.GetLegend());
  if (status == VT_OK) status = copy_section(GetTitle(), other.GetTitle());
  if (status == VT_OK) status = copy_section(GetPlot(), other.GetPlot());
  if (status == VT_OK) backdrop.Assign(other.backdrop);
  if (status == VT_OK) status = auxiliaryObjects.CopyFrom(&other.auxiliaryObjects);
  return status;
}

void VtChart::CopySettings(const VtChart &other) {
  bounds = other.bounds;
  layoutOption = other.layoutOption;
  rotationBase = other.rotationBase;
  invalidateEnabled = other.invalidateEnabled;
  notificationsEnabled = other.notificationsEnabled;
  rotationEnabled = other.rotationEnabled;
  selectionEnabled = other.selectionEnabled;
  seriesFirst = other.seriesFirst;
  layoutEditing = other.layoutEditing;
  labelTextOption = other.labelTextOption;
  useBitmap = other.useBitmap;
  for (int id = 0; id < kVtChartEventCount; id++) eventTable[id] = other.eventTable[id];
  // Series pair up by index, and a pair with a null on either side is skipped.
  for (int i = 0; i < seriesArray.GetSize(); i++) {
    auto *mine = static_cast<VtSeries *>(seriesArray.GetAt(i));
    const auto *theirs = static_cast<const VtSeries *>(other.seriesArray.GetAt(i));
    if (mine != nullptr && theirs != nullptr) mine->CopyAttributes(*theirs);
  }
}

int VtChart::CopyContents(const VtChart &other) {
  // Clear below would empty the source as well if a chart were copied onto itself.
  if (&other == this) return VT_OK;
  // CopySections brings the other window's extent, so the chart's own is kept here and restored at
  // the end, after a failure too.
  const VtPoint2i keptExtent = GetExtent();
  Clear();
  chartType = other.chartType;
  // Set after Clear has dropped the old grid: ResetToDefaults returns the orientation to 0 only
  // when a grid is present, so the copied one outlasts it.
  seriesOrientation = other.seriesOrientation;
  SetHostView(current_view);
  VtRef<VtDataGrid> grid;
  int status = GridForCopy(other, &grid);
  if (status == VT_OK) status = AttachDataGrid(grid.Get());
  if (status == VT_OK) status = CopySections(other);
  if (status == VT_OK) CopySettings(other);
  if (status == VT_OK) status = UpdateSeries();
  if (status == VT_OK) SetChartType(other.chartType);
  SetExtent(keptExtent);
  return status;
}

int VtChart::CopyFrom(const VtObject *source) {
  // The source is tested against this object's own class, so a derived chart does not accept a
  // plain one.
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  return CopyContents(*static_cast<const VtChart *>(source));
}

int VtChart::CloneElements() {
  if (dataGrid.Get() == nullptr) return VT_OK;
  VtRef<VtDataGrid> clone;
  clone.Adopt(dataGrid->DeepClone());
  if (clone.Get() == nullptr) return VT_INCOMPATIBLE;
  SetDataGrid(clone.Get());
  return VT_OK;
}

bool VtChart::IsEqual(const VtObject *other) const {
  return other != nullptr && GetClassInfo() == other->GetClassInfo() && CompareContents(other) == 0;
}

int VtChart::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(other);
}

int VtChart::CompareContents(const VtObject *) const { return 0; }

void VtChart::KeyDown(int key) {
  if (key == VT_KEY_ESCAPE && selectionEnabled == 0) return;
  VtWindow::KeyDown(key);
}

int VtChart::SetBackdrop(const VtBackdrop &next) {
  // An equal backdrop returns before the update, so setting it again causes no redraw.
  if (backdrop.IsEqual(&next)) return VT_OK;
  backdrop.Assign(next);
  UpdateSelf(VT_UPDATE_ALL);
  return VT_OK;
}

int VtChart::GetClusterCount() { return GetSecondAxisStackCount(); }

void VtChart::SetLayoutOption(int value) {
  layoutOption = value;
  UpdateSelf(VT_UPDATE_REARRANGE);
}

void VtChart::SetLabelTextOption(int value) {
  labelTextOption = value;
  NotifyChanged(0);
}

void VtChart::SetUseBitmap(int value) {
  useBitmap = value;
  NotifyChanged(0);
}

bool VtChart::IsScreenUpdating() { return screen_updating[0] != 0; }

bool VtChart::IsInterrupted() {
  // Polling comes first; the pending flag is asked for only when the poll finds nothing.
  return foundation_hooks.poll_interrupt() || foundation_hooks.interrupt_pending();
}
