// The chart's type and its series: the painter of the type, the series
// kept in step with the data grid's series, their plotting positions and
// stacks, and the operations the script uses to find, insert and delete
// series.
#include <algorithm>
#include <cmath>

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "foundation/value.h"
#include "sheet/current_window.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/selection_classes.h"
#include "vt/plot/painter_choice.h"
#include "vt/plot/plot.h"
#include "vt/plot/point_painters.h"
#include "vt/plot/series.h"
#include "vt/plot/stub_plot_painter.h"
#include "vt/plot/surface_plot.h"
#include "vt/plot/xlabel_painter.h"

namespace {

VtSeries *series_at(const VtArray &array, int i) { return static_cast<VtSeries *>(array.GetAt(i)); }

// The array's entries in a block of their own, to be put in another
// order and written back; empty when memory runs out.
class Snapshot {
 public:
  explicit Snapshot(const VtArray &array) : size(array.GetSize()) {
    const size_t slots = static_cast<size_t>(size > 0 ? size : 1);
    items = static_cast<VtObject **>(mem_alloc_zero(sizeof(VtObject *) * slots));
    if (items == nullptr) size = 0;
    for (int k = 0; k < size; k++) items[k] = array.GetAt(k);
  }
  Snapshot(const Snapshot &) = delete;
  Snapshot &operator=(const Snapshot &) = delete;
  ~Snapshot() { mem_free_and_null(&items); }

  bool IsGood() const { return items != nullptr; }
  VtObject **begin() const { return items; }
  VtObject **end() const { return items + size; }
  int GetSize() const { return size; }
  // The n entries from `first` leave.
  void Erase(int first, int n) {
    std::rotate(items + first, items + first + n, items + size);
    size -= n;
  }
  // Only the series, in their sort order.
  void SortSeries() {
    size = static_cast<int>(std::remove(begin(), end(), nullptr) - begin());
    std::sort(begin(), end(), [](const VtObject *a, const VtObject *b) {
      return static_cast<const VtSeries *>(a)->CompareSeries(*static_cast<const VtSeries *>(b)) < 0;
    });
  }
  // Each object is held while the array is rewritten, so none is freed
  // between its old slot and its new one.
  void WriteTo(VtArray &array) const {
    for (VtObject *object : *this)
      if (object != nullptr) object->AddRef();
    for (int k = 0; k < size; k++) array.SetAt(k, items[k]);
    array.SetSize(size);
    for (VtObject *object : *this)
      if (object != nullptr) object->Release();
  }

 private:
  VtObject **items;
  int size;
};

// The script finds a series as its selection object.
void add_found(VtCollection *found, const VtSeries *series) {
  VtPosition at;
  VtObject *selection = series != nullptr ? series->GetSeriesSelection() : nullptr;
  if (selection != nullptr) found->Add(selection, &at);
}

// A new series at the index with the next position, observed by the
// chart, with its method for the chart's type and its name.
int add_series_at(VtChart &chart, int index, int position) {
  VtSeries *series = vt_new<VtSeries>();
  if (series == nullptr) return VT_NO_MEMORY;
  int status = chart.GetSeriesArray()->SetAt(index, series);
  series->Release();
  if (status != VT_OK) return status;
  series->SetChart(&chart, index);
  series->SetDefaults();
  series->SetPosition(position);
  chart.Attach(series);
  status = series->SetChartType(chart.GetChartType());
  series->UpdateLabels(chart.GetDataSource());
  return status;
}

}  // namespace

int VtChart::CreatePainter(int type) {
  chartType = type;
  seriesValid = 0;
  layoutValid = 0;
  AddSelection(nullptr, false);
  VtChartPlot *const chartPlot = plot.Get();
  if (chartPlot != nullptr) {
    VtChartPlotPainter *painter = VtXLabeled2dPlot::CreateForType(type);
    if (painter == nullptr) painter = vt_point_painter_create(type);
    if (painter == nullptr) painter = vt_turned_painter_create(type);
    if (painter == nullptr) painter = VtSurface3dPlot::CreateForType(type);
    if (painter == nullptr) painter = VtStubPlotPainter::CreateForType(type);
    chartPlot->SetPainter(this, painter);
    if (painter != nullptr) painter->Release();
  }
  const bool known = type >= 0 && type < kVtChartTypeCount;
  for (int i = 0; i < seriesArray.GetSize(); i++) {
    VtSeries *series = series_at(seriesArray, i);
    if (series == nullptr) continue;
    // A type outside the tables draws nothing: its series keep no method.
    if (known) {
      series->SetChartType(type);
    } else {
      series->SetMethod(nullptr);
    }
  }
  return UpdateDataSource();
}

void VtChart::SetChartType(int type) {
  if (type == chartType || type < 0 || type >= kVtChartTypeCount) return;
  CreatePainter(type);
  for (int i = 0; i < seriesArray.GetSize(); i++) {
    VtSeries *series = series_at(seriesArray, i);
    if (series != nullptr) series->ResetLabelOffsets();
  }
  UpdateSelf(VT_UPDATE_TYPE_CHANGED);
}

void VtChart::SetDataGrid(VtDataGrid *grid) {
  if (dataGrid.Get() != nullptr) Detach(dataGrid.Get());
  dataGrid.Assign(grid);
  dataSource.Reset();
  UpdateDataSource();
  if (grid != nullptr) Attach(grid);
  NotifyDataChanged();
}

int VtChart::SetSeriesOrientation(int orientation) {
  if (orientation == seriesOrientation) return VT_OK;
  seriesOrientation = orientation;
  if (dataGrid.Get() != nullptr) dataGrid->ForgetOrientation();
  return UpdateDataSource();
}

int VtChart::UpdateDataSource() {
  if (dataGrid.Get() == nullptr) return VT_OK;
  if (dataSource.Get() == nullptr) {
    dataSource.Adopt(vt_new<VtChartDataSource>(dataGrid.Get()));
    if (dataSource.Get() == nullptr) return VT_NO_MEMORY;
  }
  int status = VT_OK;
  const VtChartPlot *const chartPlot = plot.Get();
  if (chartPlot == nullptr || chartPlot->HasSeriesLegend()) {
    // 2 (old charts by rows) and 4 (the series-by-rows option) give a
    // series per row; 0, 1 (the chart types whose series read X or
    // angle values from a column) and 3 a series per column. The data
    // source's flag 0 gives the grid a series per column.
    const bool inRows = seriesOrientation == 2 || seriesOrientation == 4;
    status = dataSource->SetGridOrientation(inRows ? -1 : 0);
  }
  if (status == VT_OK) NotifyDataChanged();
  return status;
}

int VtChart::SyncSeries() {
  if (dataSource.Get() == nullptr || plot.Get() == nullptr || legend.Get() == nullptr) return VT_OK;
  const int count = dataSource->GetSeriesCount();
  SetHostView(current_view);
  int highest = -1;
  for (int i = 0; i < seriesArray.GetSize(); i++) {
    VtSeries *series = series_at(seriesArray, i);
    if (series == nullptr) continue;
    series->SetMethodOption(0);
    series->SetPointFlag(0);
    series->UnlinkLabels();
    if (series->GetPosition() > highest) highest = series->GetPosition();
    series->UpdateLabels(dataSource.Get());
  }
  if (seriesArray.GetCount() == count) return VT_OK;
  for (int i = count; i < seriesArray.GetSize(); i++) Forget(series_at(seriesArray, i));
  seriesValid = 0;
  int status = seriesArray.SetSize(count);
  for (int i = 0; i < count && status == VT_OK; i++) {
    if (seriesArray.GetAt(i) != nullptr) continue;
    status = add_series_at(*this, i, ++highest);
  }
  return status;
}

// A series leaving the array is heard no more and is no longer the one
// last moved.
void VtChart::Forget(VtSeries *series) {
  if (series == nullptr) return;
  Detach(series);
  if (series == lastMovedSeries) lastMovedSeries = nullptr;
}

void VtChart::UpdateSeriesLabels() {
  if (dataSource.Get() == nullptr || plot.Get() == nullptr || legend.Get() == nullptr) return;
  for (int i = 0; i < seriesArray.GetSize(); i++) {
    VtSeries *series = series_at(seriesArray, i);
    if (series != nullptr) series->UpdateLabels(dataSource.Get());
  }
}

// In sort order: a stackable series with the previous one's stored
// position joins its stack (one position further on the other value
// axis); any other starts the next position.
VtArray *VtChart::AssignSeriesSlots() {
  VtChartPlot *const chartPlot = plot.Get();
  int current = -1;
  int step = 1;
  int lastStored = -1;
  bool lastAxis = false;
  int firstLevel = 0;
  int secondLevel = 0;
  bool previousStackable = false;
  Snapshot sorted(seriesArray);
  sorted.SortSeries();
  for (VtObject *entry : sorted) {
    auto *series = static_cast<VtSeries *>(entry);
    if (chartPlot != nullptr) series->SetChartType(chartType);
    const bool stackable = series->GetMethod() != nullptr && series->GetMethod()->IsStackable();
    const bool axis = series->UsesSecondAxis();
    if (series->GetPosition() == lastStored && stackable && previousStackable) {
      int &level = axis == lastAxis ? firstLevel : secondLevel;
      if (axis != lastAxis) step = 2;
      series->SetPosition(axis == lastAxis ? current : current + 1);
      series->SetStacked(++level);
    } else {
      lastStored = series->GetPosition();
      current += step;
      series->SetPosition(current);
      firstLevel = secondLevel = 0;
      series->SetStacked(0);
      step = 1;
      lastAxis = axis;
    }
    previousStackable = stackable;
  }
  return &seriesArray;
}

int VtChart::UpdateSeries() {
  VtChartPlot *const chartPlot = plot.Get();
  if (seriesValid != 0 || dataSource.Get() == nullptr || chartPlot == nullptr) return VT_OK;
  AssignSeriesSlots();
  const int status = chartPlot->UpdateSeries(dataSource.Get(), &seriesArray, &orderedSeries,
                                             &stackCount, &secondAxisStackCount);
  seriesValid = -1;
  return status;
}

const VtArray &VtChart::GetSeriesList() {
  UpdateSeries();
  return orderedSeries;
}

int VtChart::GetSeriesCount() { return GetSeriesList().GetCount(); }

int VtChart::GetStackCount() {
  UpdateSeries();
  return stackCount;
}

int VtChart::GetSecondAxisStackCount() {
  UpdateSeries();
  return secondAxisStackCount;
}

// A number picks series trunc(v - 1) (0.5 the first, 2.7 the second),
// 0 or less every series; a text the first series of that name in any
// case.
void VtChart::FindSeries(VtCollection *found, const ValueRecord &key) {
  const int count = GetSeriesList().GetSize();
  if (key.tag == 0) {
    const double v = key.number;
    if (!(v > 0)) {
      for (int i = 0; i < count; i++) add_found(found, series_at(orderedSeries, i));
    } else if (v <= count) {
      add_found(found, series_at(orderedSeries, static_cast<int>(std::trunc(v - 1))));
    }
    return;
  }
  const LenString *text = val_text(&key);
  if (text == nullptr) return;
  char wanted[PSTR_MAX_LEN + 2];
  pstr_to_c_buf(text, wanted);
  for (int i = 0; i < count; i++) {
    VtSeries *series = series_at(orderedSeries, i);
    if (series != nullptr && str_compare_nocase(series->GetName().GetText(), wanted) == 0) {
      add_found(found, series);
      return;
    }
  }
}

// The last c series of the array (the ones the script just added) go
// after the given series' group, as copies of it one group further on.
int VtChart::InsertSeriesAfter(VtSeries *after) {
  if (after == nullptr) return VT_OUT_OF_RANGE;
  const int c = after->GetMethodColumns() > 0 ? after->GetMethodColumns() : 1;
  int i = -1;
  for (int k = 0; k < seriesArray.GetSize(); k++)
    if (seriesArray.GetAt(k) == after) i = k;
  const int size = seriesArray.GetSize();
  if (i < 0 || size < c || i + c > size - c) return VT_OUT_OF_RANGE;
  Snapshot order(seriesArray);
  if (!order.IsGood()) return VT_NO_MEMORY;
  std::rotate(order.begin() + i + c, order.end() - c, order.end());
  order.WriteTo(seriesArray);
  VtSeries *first = series_at(seriesArray, i + c);
  if (first == nullptr) return VT_OUT_OF_RANGE;
  lastMovedSeries = first;
  first->CopyAttributes(*after);
  first->SetSlot(after->GetSlot() + c);
  first->SetSecondStackIndex(after->GetSecondStackIndex() + c);
  first->SetPosition(after->GetPosition() + c);
  first->SetIndex(after->GetIndex() + c);
  first->SetStacked(after->IsStacked());
  for (int k = i + 2 * c; k < size; k += c) {
    VtSeries *later = series_at(seriesArray, k);
    if (later == nullptr) continue;
    later->SetPosition(k + 1);
    later->SetIndex(k);
  }
  seriesValid = 0;
  return VT_OK;
}

// The group's series leave the array and its grid ranges the grid; the
// later series close the gap in index and position.
int VtChart::DeleteSeries(int group) {
  VtSeries *doomed = series_at(seriesArray, group);
  if (doomed == nullptr) return VT_OUT_OF_RANGE;
  const int c = doomed->GetMethodColumns() > 0 ? doomed->GetMethodColumns() : 1;
  const int first = group * c;
  const int size = seriesArray.GetSize();
  if (first + c > size) return VT_OUT_OF_RANGE;
  const int index = doomed->GetIndex();
  const int position = doomed->GetPosition();
  Snapshot order(seriesArray);
  if (!order.IsGood()) return VT_NO_MEMORY;
  for (int k = first; k < first + c; k++) Forget(series_at(seriesArray, k));
  seriesValid = 0;
  order.Erase(first, c);
  order.WriteTo(seriesArray);
  for (int k = first; k < size - c; k += c) {
    VtSeries *later = series_at(seriesArray, k);
    if (later == nullptr) continue;
    if (later->GetIndex() > index) later->SetIndex(later->GetIndex() - c);
    if (later->GetPosition() > position) {
      later->SetPosition(later->GetPosition() - c);
      later->UpdateLabels(dataSource.Get());
    }
  }
  if (dataGrid.Get() != nullptr) dataGrid->RemoveSeries(first, c);
  return VT_OK;
}

float VtChart::GetRotation() const {
  const VtChartPlot *const chartPlot = plot.Get();
  return chartPlot != nullptr ? chartPlot->GetView().GetRotation() + rotationBase : rotationBase;
}

// Whole quadrants stay with the chart, the rest goes to the view:
// 135.5 gives the view 45 and the chart 90.5. An angle that is not a
// number or endless is refused (1101).
int VtChart::SetRotation(float degrees) {
  if (!std::isfinite(degrees)) return VT_OUT_OF_RANGE;
  VtChartPlot *const chartPlot = plot.Get();
  if (chartPlot == nullptr) return VT_MISSING_PART;
  const float r = chartPlot->NormalizeRotation(degrees);
  const float m = static_cast<float>(static_cast<long>(std::trunc(r)) % 90);
  const bool turnedQuadrant = rotationBase != r - m;
  rotationBase = r - m;
  // A whole quadrant more leaves the view's part as it was, yet the axes
  // move to other edges: the plot's view changed all the same.
  if (turnedQuadrant && chartPlot->GetView().GetRotation() == m) {
    chartPlot->NotifyChanged(VT_PLOT_VIEW_CHANGED);
  }
  chartPlot->SetRotation(m);
  return VT_OK;
}

float VtChart::GetElevation() const {
  const VtChartPlot *const chartPlot = plot.Get();
  return chartPlot != nullptr ? chartPlot->GetView().GetElevation() : 0;
}

// Clamped to 0..90; an angle that is not a number is refused (1101).
int VtChart::SetElevation(float degrees) {
  if (std::isnan(degrees)) return VT_OUT_OF_RANGE;
  VtChartPlot *const chartPlot = plot.Get();
  if (chartPlot == nullptr) return VT_MISSING_PART;
  chartPlot->SetElevation(std::clamp(degrees, 0.0f, 90.0f));
  return VT_OK;
}

int VtChart::GetPlotDisplayOption() const {
  const VtChartPlot *const chartPlot = plot.Get();
  return chartPlot != nullptr ? chartPlot->GetDisplayOption(-1) : 0;
}

void VtChart::SetPlotDisplayOption(int value) {
  VtChartPlot *const chartPlot = plot.Get();
  if (chartPlot != nullptr) chartPlot->SetDisplayOption(value);
}
