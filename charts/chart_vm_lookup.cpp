// Finding what a script names: a chart of the active worksheet window, an
// axis or a series of it, and the kinds of the items selected inside it.
#include <iterator>

#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "charts/chart_vm.h"
#include "formula/arg_fetch.h"
#include "objects/object_items.h"
#include "sheet/current_window.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_classes.h"
#include "vt/lib/list.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

// The sheet's kind of each item kind 0 to 14.
constexpr int16_t kHostItemKinds[15] = {0, 1, 2, 3, 5, 4, 8, 9, 8, 6, 0, 7, 0, 0, 0};

// Object names hold at most this many characters.
constexpr int kObjectNameMax = 15;

// Null for a missing object or one of another type, so callers can test any object with this
// alone.
VtChart *object_chart(const DrawObject *object) {
  return object != nullptr && object->type == OBJECT_CHART ? chart_glue_chart(object) : nullptr;
}

// Here n counts from 0, while the public functions count from 1. A negative n gives null, which is
// how selection 0 of a caller ends up as no selection.
const VtChartItemSelection *item_selection(const VtChart *chart, int n) {
  if (chart == nullptr || n < 0) return nullptr;
  return static_cast<const VtChartItemSelection *>(
      vt_cast_check(chart->GetSelectionAt(n), &VtChartItemSelection::classInfo));
}

// A missing selection and one that cannot give its identity both read as kind 0.
int kind_of(const VtChartItemSelection *selection) {
  ChartItemId id;
  if (selection == nullptr || selection->GetItemId(&id) != VT_OK) return 0;
  return id.kind;
}

// Calls `take` with the item identity of every selection of the chart.
template <typename Take>
void for_each_selected_item(VtChart *chart, Take take) {
  // The count is taken once before the walk, so `take` must not add or remove selections.
  // Selections without an identity are skipped, and there is no early exit: a caller wanting the
  // first match has to ignore the later ones itself.
  const int count = chart->GetSelectionCount();
  for (int i = 0; i < count; i++) {
    ChartItemId id;
    const VtChartItemSelection *selection = item_selection(chart, i);
    if (selection != nullptr && selection->GetItemId(&id) == VT_OK) take(id);
  }
}

}  // namespace

WindowRecord *chart_glue_activate_window() {
  SheetView *view = sheet_front_view();
  if (view == nullptr || view->window == nullptr) return nullptr;
  // The switch is made only when another window is current; the lookups below call this first, so
  // they all work on the front view's window.
  if (current_sheet_window != view->window) sheet_set_current(view->window, view);
  return view->window;
}

VtChart *chart_glue_find_chart(int16_t id) {
  WindowRecord *window = chart_glue_activate_window();
  if (window == nullptr) return nullptr;
  if (id == 0) {
    // Selected items that are not objects, and objects that are not charts, are passed over until
    // a chart turns up.
    for (SelectionItem *item = sheetwin_selection(window); item != nullptr; item = item->next) {
      if (item->kind != SEL_ITEM_OBJECT) continue;
      VtChart *chart = object_chart(static_cast<const DrawObject *>(item->object));
      if (chart != nullptr) return chart;
    }
    return nullptr;
  }
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  for (const ObjectItem *item = tail != nullptr ? tail->object_items : nullptr; item != nullptr;
       item = item->next) {
    // An object with the right id that is no chart does not end the search; the walk goes on to
    // the next item.
    if (item->object != nullptr && item->object->id == id && object_chart(item->object) != nullptr)
      return object_chart(item->object);
  }
  return nullptr;
}

VtChart *chart_glue_find_chart_by_name(const LenString *name) {
  WindowRecord *window = chart_glue_activate_window();
  const WorksheetWindowTail *tail = window != nullptr ? sheetwin_tail(window) : nullptr;
  // The first byte of a LenString is its length, so a name of 16 or more characters is turned away
  // before any object is compared.
  if (tail == nullptr || name == nullptr || name[0] > kObjectNameMax) return nullptr;
  for (const ObjectItem *item = tail->object_items; item != nullptr; item = item->next) {
    const DrawObject *object = item->object;
    // The object's own length byte is checked too, before the comparison relies on it.
    if (object_chart(object) != nullptr && object->head_bytes[0] <= kObjectNameMax &&
        pstr_compare_nocase(object->head_bytes, name) == 0)
      return object_chart(object);
  }
  return nullptr;
}

// The fetch calls leave the converted argument in the shared vm_int16_args or vm_text_args, which
// is read at once. Only a failed conversion or another tag falls through to the selected chart: a
// number or name that converts but matches no chart gives null.
VtChart *chart_glue_value_chart(ValueRecord *designator) {
  switch (designator->tag) {
    case VAL_NUMBER:
      if (val_fetch_int16s(designator, 1)) return chart_glue_find_chart(vm_int16_args[0]);
      break;
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT:
      if (val_fetch_strings(designator, 1)) return chart_glue_find_chart_by_name(vm_text_args[0]);
      break;
    default:
      break;
  }
  return chart_glue_find_chart(0);
}

VtAxis *chart_glue_find_axis(VtChart *chart, int16_t n) {
  if (chart == nullptr) return nullptr;
  // A number from 1 to 4 never falls back to the selection: without a plot the answer is null.
  // Numbers such as 0 or 7 go on to the selected axis.
  if (n >= 1 && n <= 4) return chart->GetPlot() != nullptr ? chart->GetPlot()->GetAxis(n) : nullptr;
  VtAxis *found = nullptr;
  for_each_selected_item(chart, [&](const ChartItemId &id) {
    // `found` stays null when an axis selection does not resolve, so the next axis selection gets
    // its chance.
    if (found == nullptr && id.kind == VT_ITEM_AXIS) found = vt_axis_for_index(chart, id.index[0]);
  });
  return found;
}

VtSeries *chart_glue_find_series(VtChart *chart, int16_t n) {
  if (chart == nullptr) return nullptr;
  // Script numbers count from 1 and the ordered list from 0, so series 3 is element 2. This is the
  // chart's ordered list, not the array that the stacked test walks.
  if (n != 0) {
    const VtArray &ordered = chart->GetSeriesList();
    return static_cast<VtSeries *>(vt_cast_check(ordered.GetAt(n - 1), &VtSeries::classInfo));
  }
  VtSeries *found = nullptr;
  for_each_selected_item(chart, [&](const ChartItemId &id) {
    // A selected data point stands for its series, since index[0] is used as the series index for
    // both kinds.
    if (found == nullptr && (id.kind == VT_ITEM_SERIES || id.kind == VT_ITEM_POINT))
      found = vt_chart_series_at(chart, id.index[0]);
  });
  return found;
}

// The list is emptied before the chart is tested, so a null chart leaves an empty list and not the
// previous contents.
void chart_glue_collect_selected_axes(VtList *list, VtChart *chart) {
  list->RemoveAll();
  if (chart == nullptr) return;
  for_each_selected_item(chart, [&](const ChartItemId &id) {
    VtAxis *axis = id.kind == VT_ITEM_AXIS ? vt_axis_for_index(chart, id.index[0]) : nullptr;
    VtPosition added = nullptr;  // AddTail writes the new node's place
    if (axis != nullptr) list->AddTail(axis, &added);
  });
}

void chart_glue_collect_selected_series(VtList *list, VtChart *chart) {
  list->RemoveAll();
  if (chart == nullptr) return;
  // Duplicates are kept: with two points of one series selected, that series is added twice.
  for_each_selected_item(chart, [&](const ChartItemId &id) {
    const bool series_kind = id.kind == VT_ITEM_SERIES || id.kind == VT_ITEM_POINT;
    VtSeries *series = series_kind ? vt_chart_series_at(chart, id.index[0]) : nullptr;
    VtPosition added = nullptr;
    if (series != nullptr) list->AddTail(series, &added);
  });
}

// A null chart or a chart without a series array gives 0, and the walk stops at the first stacked
// series.
int chart_glue_any_series_stacked(VtChart *chart) {
  VtArray *all = chart != nullptr ? chart->GetSeriesArray() : nullptr;
  for (int i = 0; all != nullptr && i < all->GetSize(); i++) {
    const auto *series =
        static_cast<VtSeries *>(vt_cast_check(all->GetAt(i), &VtSeries::classInfo));
    if (series != nullptr && series->IsStacked() != 0) return 1;
  }
  return 0;
}

int chart_glue_selected_kind_raw(const VtChart *chart) { return kind_of(item_selection(chart, 0)); }

// Selections count from 1 here, so n = 1 gives the same answer as chart_glue_selected_kind_raw,
// and n = 0 gives kind 0.
int chart_glue_selected_kind_raw_at(const VtChart *chart, int n) {
  return kind_of(item_selection(chart, n - 1));
}

// The table is not in order: raw 4 gives 5 (plot), raw 5 gives 4 (series), and raw 6 and 8 both
// give 8 (a label). The range test keeps any raw number outside 0 to 14 from indexing past the
// table.
int chart_glue_host_item_kind(int raw) {
  return raw >= 0 && raw < static_cast<int>(std::size(kHostItemKinds)) ? kHostItemKinds[raw] : 0;
}

int chart_glue_selected_item_kind(const VtChart *chart) {
  return chart_glue_host_item_kind(chart_glue_selected_kind_raw(chart));
}

int chart_glue_selected_item_kind_at(const VtChart *chart, int n) {
  return chart_glue_host_item_kind(chart_glue_selected_kind_raw_at(chart, n));
}
