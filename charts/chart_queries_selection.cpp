// What the selection functions and the object commands ask of a selected
// chart: the value of an item selected inside it, and its manual-layout
// mode.
#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "charts/chart_vm.h"
#include "formula/arg_fetch.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"
#include "sheet/sheets.h"
#include "sheetwin/selection.h"
#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_classes.h"
#include "vt/plot/series.h"

namespace {

// The result can be null, and callers test it before use.
const VtChartItemSelection *selection_at(VtChart *chart, int index) {
  return static_cast<const VtChartItemSelection *>(
      vt_cast_check(chart->GetSelectionAt(index), &VtChartItemSelection::classInfo));
}

// {series, point} of a data point or its label; error 21 when the array
// cannot be made.
void point_value(ValueRecord *value, int series, int point) {
  const uint16_t extent[1] = {2};
  const double numbers[2] = {static_cast<double>(series), static_cast<double>(point)};
  bool made = val_make_array(value, 1, extent) != 0;
  // Stops at the first element that fails, leaving `made` false for the cleanup below.
  for (uint16_t i = 0; made && i < 2; i++) made = val_array_set_number(value, &i, &numbers[i]) != 0;
  if (made) return;
  // A partly filled array is cleared before the error takes its place in the same record.
  val_clear(value);
  val_set_error(value, CHART_ERR_NO_ARRAY);
}

}  // namespace

void chart_glue_selected_item_value(const VtChart *chart_object, ValueRecord *value) {
  auto *chart = const_cast<VtChart *>(chart_object);
  // `value` is both input and output: on entry a number picks the selected item, counted from 1.
  // Anything but a number gives 0, hence index -1 below.
  const int n = value->tag == VAL_NUMBER ? static_cast<int>(value->number) : 0;
  const VtChartItemSelection *selection = chart != nullptr ? selection_at(chart, n - 1) : nullptr;
  // An item number that finds nothing falls back to the first selection: 3 asks for index 2, then
  // index 0.
  if (selection == nullptr && chart != nullptr) selection = selection_at(chart, 0);
  ChartItemId id;
  if (selection == nullptr || selection->GetItemId(&id) != VT_OK) {
    val_set_error(value, CHART_ERR_SELECTOR);
    return;
  }
  const VtSeries *series = id.index[0] >= 0 ? vt_chart_series_at(chart, id.index[0]) : nullptr;
  switch (id.kind) {
    case VT_ITEM_SERIES:
      if (series == nullptr) break;
      // With any series stacked the answer comes from the series index, otherwise from its slot,
      // each counted from 1.
      val_set_int(value, (chart_glue_any_series_stacked(chart) != 0 ? series->GetSeriesIndex()
                                                                    : series->GetSlot()) +
                             1);
      return;
    case VT_ITEM_POINT:
    case VT_ITEM_POINT_LABEL:
      if (series == nullptr) break;
      // Uses the series index whether stacked or not: series 0, point 4 gives {1, 5}.
      return point_value(value, series->GetSeriesIndex() + 1, id.index[1] + 1);
    case VT_ITEM_AXIS:
    case VT_ITEM_AXIS_TITLE: {
      const VtAxis *axis = vt_axis_for_index(chart, id.index[0]);
      if (axis == nullptr) break;
      val_set_int(value, axis->GetId());
      return;
    }
    default:
      break;
  }
  // Reached for other item kinds and for a series or axis that was not found; these read 0, not an
  // error.
  val_set_int(value, 0);
}

int chart_glue_is_manual_layout(const VtChart *chart) {
  return chart != nullptr && chart->IsManualLayout() != 0 ? 1 : 0;
}
